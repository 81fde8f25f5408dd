#pragma once
#include <thread>

// Loads the font configuration and the system family's fonts (regular and bold) into a font map on a thread
// of its own while the app launches. The thread that started it takes that map as its default font map
// before its first text layout (takeWarmedFonts waits for the loading to end), so the measurer and the
// renderer find the fonts loaded instead of loading them a second time.
class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the thread; a map nobody took is dropped.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // On the thread that started a warm-up still untaken: waits for it and makes its map this thread's
    // default. Elsewhere, or once taken, does nothing.
    static void takeWarmedFonts();

private:
    std::thread thread_;
};
