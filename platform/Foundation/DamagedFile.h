#pragma once
#include <optional>
#include <string>

// Stored data that is there but cannot be read as what it should be (garbage, cut short, a folder in
// its place) is moved aside to <path>.damaged, replacing an older one, never deleted: the next write can
// then take its place, and the data stays for a person to look at. The log (NSLog) hears one line
// naming `what` it is and both paths. Returns the new path, or nothing when it could not be moved
// (the log hears that too).
std::optional<std::string> moveDamagedFileAside(const std::string& path, const std::string& what);
// Creates the folder (and its parents, mode 0700) when it is missing; anything else in its place is
// moved aside first. False when there is no folder afterwards.
bool createFolderMovingAsideWhatIsInTheWay(const std::string& path, const std::string& what);
