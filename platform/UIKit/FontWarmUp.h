#pragma once
#include <thread>

// Loads the font configuration and the system family's regular font into a font map on a thread of its own
// while the app launches. The thread that started it takes that map as its default font map before its first
// text layout (takeWarmedFonts waits for the loading to end), so the measurer and the renderer find the font
// loaded instead of loading it a second time. The bold font is loaded next, into a map of its own, while that
// thread lays its first screen out; what it leaves in the process's font caches makes the first bold text cheap.
//
// The colour emoji font, which text finds through fontconfig's fallback, is large and slow to open: it is not
// among them, so that the first screen never waits for it. warmFallbackFonts loads it later, on a thread of
// lower priority, into a font map of its own; what that leaves in the process's font caches (the open face, its
// measured glyphs) makes the first emoji the app lays out cost little.
class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the threads; a map nobody took is dropped.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // On the thread that started a warm-up still untaken: waits for it and makes its map this thread's
    // default. Elsewhere, or once taken, does nothing.
    static void takeWarmedFonts();

    // Starts loading the fallback fonts (emoji) on their own thread, once.
    void warmFallbackFonts();

private:
    std::thread thread_;
    std::thread fallback_;
};
