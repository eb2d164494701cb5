#pragma once
// The driver's floor for a frame the renderer drew: the same triangles (every mesh the frame plan
// draws, in the cut it draws, and the lines and particles) moved into world space once and drawn
// in one plain indexed draw with one shader (position and colour: no light, fog, texture or
// blending) after a clear of colour and depth, then shown. No UI. Nothing below it is ours, so a
// frame of the renderer can only come close to it.

#include <cstdint>

#include "engine/Math.h"
#include "render/FramePlan.h"
#include "render/Window.h"

namespace bench {

class Floor {
 public:
  // Needs the window's GL context current (the renderer attached to it).
  Floor(const engine::FramePlan& plan, const engine::Matrix4& viewProjection);
  ~Floor();
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // One frame: clear, the draw, swap.
  void Frame(engine::Window& window);
  int triangles() const { return static_cast<int>(m_IndexCount / 3); }
  // Mean milliseconds per frame so far: up to the swap (the GL calls), and the swap.
  double drawMs() const { return m_Frames ? m_DrawMs / m_Frames : 0.0; }
  double presentMs() const { return m_Frames ? m_PresentMs / m_Frames : 0.0; }

 private:
  unsigned m_Program = 0, m_Vao = 0, m_Vbo = 0, m_Ebo = 0;
  int m_Location = -1;
  std::int64_t m_IndexCount = 0;
  engine::Matrix4 m_ViewProjection{1.0f};
  double m_DrawMs = 0.0, m_PresentMs = 0.0;
  int m_Frames = 0;
};

}  // namespace bench
