#pragma once
#include <functional>
#include <optional>
#include <string>

// Stored data that is there but cannot be read as what it should be (garbage, cut short, a folder, a FIFO,
// a device or a symbolic link in its place) is moved aside to <path>.damaged, replacing an older one, never
// deleted and never followed: the next write can then take its place, and the data stays for a person to
// look at. `say` (NSLog unless given) hears one line naming `what` it is and both paths. Returns the new
// path, or nothing when it could not be moved (`say` hears that too).
std::optional<std::string> moveDamagedFileAside(const std::string& path, const std::string& what,
                                                const std::function<void(const std::string&)>& say = {});
// Creates the folder (and its parents, mode 0700) when it is missing; anything else in its place, a link
// to a folder included, is moved aside first. False when there is no folder afterwards.
bool createFolderMovingAsideWhatIsInTheWay(const std::string& path, const std::string& what);
