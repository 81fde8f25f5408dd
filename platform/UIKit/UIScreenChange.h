#pragma once
#include <cstdint>

// Changes of what a person sees: a screen pushed, popped, presented or dismissed (animated or not), another
// tab chosen, an alert or a sheet shown or taken away, and what the app lays over a screen and notes here
// itself (a toast or a loading box shown or taken away). Each one is counted as it begins; input compares
// the counts before and after something a person did to tell whether it changed the screen. What the screen
// does by itself when a time is up (a toast going after its time) is not noted: it is no one's doing, and a
// press made just after it must not be taken for the second half of a double click. Main thread only.
class UIScreenChange {
public:
    static void noteBegan();
    // How many changes have begun in this process.
    static uint64_t count();
};
