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
  // The page keeps count of the frames and, when it asks (Module.vorningFrameTimes, an array),
  // how long each took in milliseconds: the browser tests and the benchmarks read them.
  const double start = emscripten_get_now();
  const bool more = Frame()();
  EM_ASM(
      {
        Module["vorningFrames"] = (Module["vorningFrames"] || 0) + 1;
        if (Module["vorningFrames"] == 1) Module["vorningFirstFrameAt"] = performance.now();
        if (Module["vorningFrameTimes"]) Module["vorningFrameTimes"].push($0);
      },
      emscripten_get_now() - start);
  if (!more) {
    emscripten_cancel_main_loop();
    EM_ASM({ Module["vorningRunEnded"] = true; });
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
