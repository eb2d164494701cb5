#pragma once
// The browser build's frame loop: a page may not loop on its own (the browser draws and delivers
// input only between calls), so the browser calls the frame once per display frame
// (emscripten_set_main_loop). RunBrowserFrames does not return: the page runs until it is closed,
// or until frame() returns false, when the loop stops.

#include <functional>

namespace engine {

#if defined(__EMSCRIPTEN__)
[[noreturn]] void RunBrowserFrames(std::function<bool()> frame);
#endif

}  // namespace engine
