#pragma once
#include <string>

// SDL is opened when the window is about to be needed, not when the program starts: its dozens of
// libraries (audio, X11, Wayland...) then load beside the app's launch instead of before it. The SDL
// functions the window uses are defined in SDLLibrary.cpp and call into the opened library.
class SDLLibrary {
public:
    // Opens the library (once; later calls wait for the first and return its result). False, with the
    // reason, when it cannot be opened. Any thread may call it.
    static bool load(std::string* error = nullptr);
};
