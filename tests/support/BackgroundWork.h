#pragma once

// Runs the main loop until no transfer is running, the background and picture decode queues are idle
// and what they posted to the main queue has run (which may start more: a cache read that misses starts
// a download). False when the wall time ran out first. A test that checks that something did not happen
// waits for this: whatever was on its way has arrived by then.
bool waitForBackgroundWork(double wallSeconds = 10);
