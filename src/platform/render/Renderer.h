#pragma once
// Draws the world into the window in step 9 of every frame: the sky gradient, the mesh renderers
// seen by the main camera (lit by one directional light and the ambient light, fogged towards the
// horizon), then lines and particles, then the overlay passes (the UI) on top. It only reads the
// scene. Created through world.System<Renderer>() and attached to an open Window; a world without
// an attached renderer (headless runs, tests) never draws.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "render/DrawKeys.h"
#include "render/RgbaImage.h"

namespace engine {

struct ViewSetup;

class Window;

class Renderer : public Subsystem {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;

  // Draws into `window` (its GL context current) from now on and turns on the world's rendering
  // step. Throws std::runtime_error when the shaders cannot be built on this GL.
  void Attach(Window& window);
  // Stops drawing; call before the window closes.
  void Detach();
  bool attached() const { return m_Window != nullptr; }

  // Step 9: draw, write requested screenshots, show the frame.
  void Render() override;

  // Written as PNG right after the next frame is drawn. Errors are logged.
  void RequestScreenshot(std::string path);
  // Draws the scene as it stands now (without showing it) and writes it as PNG.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
  // Draws the scene as it stands now and reads it back.
  RgbaImage Capture();

  // Whether Render() shows each frame (on by default; benchmarks turn it off).
  void SetPresent(bool on) { m_Present = on; }

  // The driver is handed the frame's draws (glFlush) every time about this many triangles have
  // gone since the last time; 0 hands the frame over in one piece, at the swap. Attach chooses it
  // by the driver: kSoftwareHandOverTriangles on llvmpipe, whose rasteriser threads then work on
  // one part of the frame while the next is sent, else 0. It changes no pixel.
  static constexpr int kSoftwareHandOverTriangles = 6000;
  void SetHandOverTriangles(int triangles);

  // A pass drawn after the scene each frame, in the order added (the UI); it gets the drawable
  // size in pixels. Passes run with the GL context current and the viewport set.
  using OverlayPass = std::function<void(int width, int height)>;
  void AddOverlay(OverlayPass pass) { m_Overlays.push_back(std::move(pass)); }

  // The warm-up: a software GL driver makes its code for each draw state (DrawKeys.h) the first
  // time a draw meets it, tens of milliseconds each when its shader cache is cold. Each of these
  // keys is drawn once, invisibly (one empty triangle each, scissored away), in the frames from
  // now on: as many a frame as fit in warmUpBudgetMs (at least one), skipping the keys already
  // drawn since Attach. Keys asked for again are not queued twice.
  void WarmUp(const std::vector<DrawKey>& keys);
  // The keys queued when the world asks for its warm-up (Graphics::RequestWarmUp); the renderer
  // tells the world what is left of it after each frame (Graphics::warmUpLeft).
  void SetWarmUpList(std::vector<DrawKey> keys) { m_WarmUpList = std::move(keys); }
  const std::vector<DrawKey>& warmUpList() const { return m_WarmUpList; }
  // Keys still queued (0 when no window is attached).
  std::size_t warmUpLeft() const;
  double warmUpBudgetMs = 8.0;
  // Every key the frames draw from now on (warm-up draws aside) is added to `keys` (nullptr
  // stops); the set must outlive the recording.
  void RecordDrawKeys(DrawKeySet* keys);

  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    int transparent = 0;
    int triangles = 0;
    // Wall time of the parts of the last Render(), in milliseconds.
    double planMs = 0.0;     // working out what to draw
    double uiMs = 0.0;       // building the UI's meshes
    double drawMs = 0.0;     // issuing the GL calls
    double presentMs = 0.0;  // showing the frame (software GL finishes drawing here)
    int warmedUp = 0;        // warm-up keys drawn
    double warmUpMs = 0.0;   // of drawMs, the warm-up's
  };
  const Stats& lastFrame() const { return m_Stats; }

 private:
  struct Gpu;
  void Draw();
  // The 3D scene seen through `view` into the current viewport (depth and colour already cleared).
  void DrawScene(const ViewSetup& view);
  RgbaImage ReadBack() const;
  World& m_World;
  Window* m_Window = nullptr;
  std::unique_ptr<Gpu> m_Gpu;
  std::vector<std::string> m_PendingShots;
  std::vector<OverlayPass> m_Overlays;
  bool m_Present = true;
  DrawKeySet* m_Recording = nullptr;
  std::vector<DrawKey> m_WarmUpList;
  Stats m_Stats;
  std::int64_t m_ViewsDrawn = 0;
  std::int64_t m_FramesDrawn = 0;
};

}  // namespace engine
