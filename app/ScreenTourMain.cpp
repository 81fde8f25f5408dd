#include <cstdio>

#include "Foundation/StopSignals.h"
#include "MainStoryboard.h"
#include "ScreenTour.h"

// carivo-tour DIR: the screen tour, written as pictures into DIR; needs no display.
int main(int argc, char** argv) {
    const StopSignals stopSignals;  // SIGTERM and SIGINT end the tour at its next screen
    if (argc != 2) {
        std::fprintf(stderr, "usage: carivo-tour DIR   a tour of the screens written as pictures into DIR\n");
        return 2;
    }
    registerMainStoryboard();
    return runScreenTour(argv[1]);
}
