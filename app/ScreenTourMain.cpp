#include <cstdio>

#include "MainStoryboard.h"
#include "ScreenTour.h"

// carivo-tour DIR: the screen tour, written as pictures into DIR; needs no display.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: carivo-tour DIR   a tour of the screens written as pictures into DIR\n");
        return 2;
    }
    registerMainStoryboard();
    return runScreenTour(argv[1]);
}
