#pragma once
// What one frame of the 3D scene draws, worked out from the world's graphics without touching
// OpenGL: the view of the main camera, the mesh renderers inside it grouped into instanced batches
// (same mesh, texture and draw state), transparent things ordered far to near, and the camera-
// facing geometry of lines and particles. The GL side only uploads and draws this.

#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "graphics/Material.h"

namespace engine {

class Camera;
class Graphics;
class LineRenderer;
class Mesh;
class ParticleSystem;
class Texture;
struct RenderSettings;

// The fixed-function state a batch is drawn with (from its material's settings and integers).
struct DrawState {
  int queue = 2000;
  Shading shading = Shading::Lit;
  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;
  int stencilComp = 0;  // CompareFunction; 0 is no stencil test
  int stencilRef = 0;
  int stencilOp = 0;  // StencilOp
  int stencilReadMask = 255;
  int stencilWriteMask = 255;
  int colorMask = 15;
  // Drawn through a transform that mirrors it (a negative scale on one or three axes): its
  // triangles wind the other way on screen, so the front faces are the ones that turn
  // counter-clockwise. Set per thing, not by the material.
  bool mirrored = false;
  static DrawState Of(const Material* material);
  auto Tie() const {
    return std::tie(queue, shading, blend, doubleSided, stencilComp, stencilRef, stencilOp, stencilReadMask,
                    stencilWriteMask, colorMask, mirrored);
  }
  friend bool operator==(const DrawState& a, const DrawState& b) { return a.Tie() == b.Tie(); }
  friend bool operator<(const DrawState& a, const DrawState& b) { return a.Tie() < b.Tie(); }
};

struct ViewSetup {
  bool hasCamera = false;
  Matrix4 view{1.0f};
  Matrix4 projection{1.0f};
  Matrix4 viewProjection{1.0f};
  Vector3 position{0.0f};
  Vector3 right{1.0f, 0.0f, 0.0f};  // camera axes in world space
  Vector3 up{0.0f, 1.0f, 0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  bool skyBackground = true;
  Color background = Colors::black;
  // Pixels a one-metre thing covers at one metre from the camera (picks the cut of a mesh).
  float pixelsPerMetre = 831.0f;
  // The view of `camera` for a surface of width x height pixels.
  static ViewSetup For(const Camera* camera, int width, int height);
};

// One mesh renderer's per-instance data, laid out as the GL side uploads it.
struct InstanceData {
  // The top three rows of the model matrix: world = (dot(row0, p), dot(row1, p), dot(row2, p)).
  Vector4 row0{1, 0, 0, 0};
  Vector4 row1{0, 1, 0, 0};
  Vector4 row2{0, 0, 1, 0};
  // Normals go to world space as model3x3 * (normalScale * n): with one over the squared scale
  // per axis this is the inverse transpose for any rotation and scale.
  Vector4 normalScale{1, 1, 1, 0};
  Vector4 color{1.0f};
  Vector4 texST{1, 1, 0, 0};  // uv * st.xy + st.zw
  Vector3 position() const { return {row0.w, row1.w, row2.w}; }
};

struct MeshBatch {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Texture> texture;  // nullptr: plain white
  DrawState state;
  int firstInstance = 0;
  int instanceCount = 0;
  float distance = 0.0f;  // of its nearest object from the camera
  // The fog share is the same linear function of position over each of its triangles (every
  // instance small against the fog's span, or wholly before or beyond it), so working it out per
  // vertex gives the picture of working it out per pixel.
  bool vertexFog = false;
};

// Lines and particles: triangles of camera-facing quads in world space.
struct SimpleVertex {
  Vector3 position{0.0f};
  Vector2 uv{0.0f};
  Vector4 color{1.0f};
};

// Triangles of `vertices`: a line or a particle system.
struct SimpleBatch {
  std::shared_ptr<const Texture> texture;  // nullptr: plain white
  DrawState state;
  Vector4 texST{1, 1, 0, 0};
  int firstVertex = 0;
  int vertexCount = 0;
  float distance = 0.0f;
};

// A transparent draw, in far-to-near order.
struct TransparentDraw {
  enum class Kind { Instanced, Simple };
  Kind kind = Kind::Instanced;
  int index = 0;  // into transparentInstanced or simple
  float distance = 0.0f;
};

// What renderers without a material of their own draw with.
const Material& DefaultMeshMaterial();      // lit white
const Material& DefaultLineMaterial();      // unlit, alpha blended
const Material& DefaultParticleMaterial();  // unlit, alpha blended soft dot

class FramePlan {
 public:
  // A mesh whose box spans fewer pixels on screen than the first of these is drawn with its next
  // coarser cut, below the second with the one after, and so on.
  static constexpr float kCutPixels[] = {64.0f, 24.0f, 10.0f};
  // Replaces the plan with the one for `graphics` seen through `view`.
  void Build(const Graphics& graphics, const ViewSetup& view);

  std::vector<InstanceData> instances;
  std::vector<MeshBatch> instanced;             // opaque, near first within their queue
  std::vector<MeshBatch> transparentInstanced;  // one instance each
  std::vector<SimpleVertex> vertices;           // of lines and particles
  std::vector<SimpleBatch> simple;
  std::vector<TransparentDraw> transparent;  // far to near within their queue
  int culled = 0;                            // mesh renderers outside the view
  int objects = 0;                           // mesh renderers drawn

  // The cells of a `columns` x `rows` grid over the screen (row by row from the bottom, cell
  // index = row * columns + column) where the sky shows above the horizon: some corner of the
  // cell looks upwards. Below the horizon the sky is its horizon colour, which the colour clear
  // already gives. Runs of consecutive cells as (first cell, count).
  struct CellRun {
    int first = 0;
    int count = 0;
  };
  static std::vector<CellRun> SkyCells(const ViewSetup& view, int columns, int rows);

  // The band of a line (two triangles per segment), facing `cameraPosition`.
  static void AppendLine(const LineRenderer& line, const Vector3& cameraPosition,
                         std::vector<SimpleVertex>& out);
  // One quad per particle, turned to face the camera (axes `right` and `up`).
  static void AppendParticles(const ParticleSystem& ps, const Vector3& right, const Vector3& up,
                              const Color& tint, std::vector<SimpleVertex>& out);
};

}  // namespace engine
