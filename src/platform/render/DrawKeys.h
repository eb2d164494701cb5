#pragma once
// The draw states the renderer issues, as keys: the program (which draw path, with which compiled
// features) and the fixed-function state a draw runs with (blending, depth test and writes,
// colour mask, stencil), plus the kind of texture a textured program samples (power-of-two sides,
// mip levels, wrap). A software GL driver makes its code for each such combination the first time
// a draw meets it, which takes milliseconds each (tens with no shader cache on disk), so the
// renderer can warm up a list of keys before the frames that need them. No OpenGL here: the keys
// of a frame can be worked out headless, from the same plan and UI list the renderer draws.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "graphics/Material.h"
#include "render/FramePlan.h"

namespace engine {

class Camera;
class Graphics;
class Texture;
class World;
struct UiCanvasDraw;

// The features a surface program (meshes, lines and particles) is compiled with.
// kVertexFog: fog worked out per vertex, for untextured meshes only (with a texture the fog has
// to be mixed in after it, per pixel).
enum Feature : unsigned {
  kLit = 1,
  kTextured = 2,
  kFog = 4,
  kTwoSided = 8,
  kVertexFog = 16,
  kFeatureCombinations = 32
};

bool MeshFeaturesValid(unsigned features);

// The sky's grid over the screen (columns x rows of cells).
inline constexpr int kSkyGridColumns = 4;
inline constexpr int kSkyGridRows = 32;

// How a texture is sampled, as far as the driver's code for it differs.
struct TextureKind {
  bool powerOfTwoWidth = true;
  bool powerOfTwoHeight = true;
  bool mipmapped = false;  // linear filter over mip levels; else nearest, one level
  bool repeat = true;      // else clamped to the edge
  static TextureKind Of(const Texture& texture);
  auto Tie() const { return std::tie(powerOfTwoWidth, powerOfTwoHeight, mipmapped, repeat); }
  friend bool operator==(const TextureKind& a, const TextureKind& b) { return a.Tie() == b.Tie(); }
  friend bool operator<(const TextureKind& a, const TextureKind& b) { return a.Tie() < b.Tie(); }
};

// Where a draw comes from: each path has its own program family and vertex layout.
enum class DrawPath : std::uint8_t { Mesh, Simple, Ui, Sky };

struct DrawKey {
  DrawPath path = DrawPath::Mesh;
  unsigned features = 0;  // Feature bits (Mesh, Simple); kTextured alone for the UI; 0 for the sky
  BlendMode blend = BlendMode::Opaque;
  bool depthTest = true;
  bool depthWrite = true;
  int colorMask = 15;
  int stencilComp = 0;  // 0: no stencil test; the rest only counts with a test
  int stencilOp = 0;
  int stencilReadMask = 255;
  int stencilWriteMask = 255;
  TextureKind texture;  // counts only with kTextured

  bool textured() const { return (features & kTextured) != 0; }
  // The same key with what the state leaves unused set to its default (the stencil settings
  // without a stencil test, the texture kind of an untextured program).
  DrawKey Normalized() const;

  // One line, e.g. "mesh lit+fog opaque depth=test+write mask=15" (see DrawKeys.cpp), and back.
  std::string ToString() const;
  static std::optional<DrawKey> Parse(std::string_view text);

  auto Tie() const {
    return std::tie(path, features, blend, depthTest, depthWrite, colorMask, stencilComp, stencilOp,
                    stencilReadMask, stencilWriteMask, texture);
  }
  friend bool operator==(const DrawKey& a, const DrawKey& b) { return a.Tie() == b.Tie(); }
  friend bool operator<(const DrawKey& a, const DrawKey& b) { return a.Tie() < b.Tie(); }
};

// The keys of the renderer's draw paths, from what each draw is made of.
DrawKey MeshDrawKey(const MeshBatch& batch, bool fogOn);
DrawKey SimpleDrawKey(const SimpleBatch& batch, bool fogOn);
DrawKey UiDrawKey(const DrawState& state, const Texture* texture, bool inWorld);
DrawKey SkyDrawKey();

// The mesh program features of a batch (what MeshDrawKey puts in its key).
unsigned MeshFeatures(const MeshBatch& batch, bool fogOn);

// One canvas's commands as the renderer draws them: runs of the same texture, draw state and
// material colour, each one draw.
struct UiRun {
  std::shared_ptr<const Texture> texture;
  DrawState state;
  Vector4 tint{1.0f};
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
};
// Fills `vertices` and `indices` with the canvas's geometry and returns its runs.
std::vector<UiRun> BuildUiRuns(const UiCanvasDraw& canvas, std::vector<SimpleVertex>& vertices,
                               std::vector<std::uint32_t>& indices);

// A sorted set of keys without repeats.
class DrawKeySet {
 public:
  // True when the key was not in the set yet.
  bool Add(const DrawKey& key);
  bool Contains(const DrawKey& key) const;
  const std::vector<DrawKey>& keys() const { return m_Keys; }
  std::size_t size() const { return m_Keys.size(); }
  bool empty() const { return m_Keys.empty(); }
  void Clear() { m_Keys.clear(); }

 private:
  std::vector<DrawKey> m_Keys;
};

// Keys waiting to be drawn once each, a few per frame: a frame's step draws keys while the time it
// has spent on them is under its budget, and always at least one, so a long list spreads over
// frames and every frame still gets shown.
class DrawKeyQueue {
 public:
  // Queues the keys not queued yet that `done` does not hold.
  void Add(const std::vector<DrawKey>& keys, const DrawKeySet& done);
  // One frame's step: takes keys off the front and draws each that `done` does not hold yet
  // (skipping the others costs nothing), until `spentMs()` (the time since the step began) reaches
  // `budgetMs` after a draw. Returns the keys drawn.
  int Step(double budgetMs, const std::function<double()>& spentMs, const DrawKeySet& done,
           const std::function<void(const DrawKey&)>& draw);
  std::size_t size() const { return m_Keys.size(); }
  bool empty() const { return m_Keys.empty(); }

 private:
  std::deque<DrawKey> m_Keys;
};

// A list of keys, one a line; empty lines and lines from '#' on are skipped. Fails (nullopt and
// `error`, naming the line) on a line that is not a key.
std::optional<std::vector<DrawKey>> ParseDrawKeys(std::string_view text, std::string* error = nullptr);
std::string FormatDrawKeys(const std::vector<DrawKey>& keys);

// The keys the renderer would issue for one frame of `world` at width x height pixels (its main
// camera's view and the inset cameras', the sky, lines and particles, the UI's canvases), worked
// out without drawing; headless runs and tests use it.
// The camera a frame is drawn from: the world's main camera, else its first live one (not an inset).
Camera* FrameCamera(Graphics& graphics);
void AddFrameDrawKeys(World& world, int width, int height, DrawKeySet& keys);

}  // namespace engine
