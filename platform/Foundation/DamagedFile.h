#pragma once
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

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
// Opens the regular file at the path with `flags` (plus close-on-exec; `mode` for O_CREAT), never waiting and
// never following a symbolic link at the last step. Anything else in its place (a link, a FIFO, a device, a
// socket or a folder, all moved without ever being opened, or a file `isOwn` refuses) is moved aside once as
// above, `say` hearing it, and the open tried again. The descriptor, or -1 with errno set (EINVAL for
// something that still stands in the way).
int openRegularFileMovingAsideWhatIsInTheWay(const std::string& path, int flags, mode_t mode, const std::string& what,
                                             const std::function<bool(const struct stat&)>& isOwn = {},
                                             const std::function<void(const std::string&)>& say = {});
