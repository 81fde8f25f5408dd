#pragma once

// The device's system version compared field by field (major, minor, patch); a missing or unreadable
// field counts as 0, so "9" is 9.0.0 and "8.10" comes after "8.4.1".
bool systemVersionAtLeast(long major, long minor = 0, long patch = 0);

// Views have layout margins on systems 8.0 and later.
bool systemHasLayoutMargins();
