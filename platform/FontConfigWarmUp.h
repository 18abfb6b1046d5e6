#pragma once

#include <thread>

namespace platform {

// Reads fontconfig's configuration (some sixty files, 15 to 30 ms) on a thread of its own while
// the application object connects to the display, so the window's first font does not wait for
// it on the main thread. fontconfig hands every thread the one configuration that was made
// first. Lives as long as main(); its end waits for the thread.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread m_thread;
};

}  // namespace platform
