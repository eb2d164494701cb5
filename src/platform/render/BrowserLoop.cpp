#include "render/BrowserLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace engine {
namespace {

std::function<bool()>& Frame() {
  static std::function<bool()> frame;
  return frame;
}

void OneFrame() {
  if (!Frame()()) {
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module["vorningEnded"]) Module["vorningEnded"](); });
  }
}

}  // namespace

void RunBrowserFrames(std::function<bool()> frame) {
  Frame() = std::move(frame);
  // 0: at the display's rate (requestAnimationFrame); 1: the caller's stack is left as it is, and
  // this call does not return.
  emscripten_set_main_loop(OneFrame, 0, 1);
  std::abort();  // not reached
}

}  // namespace engine
#endif
