/*
 * Turns the draws of a frame into DrawKeys, plain values holding the path, features, blend, depth,
 * stencil and texture traits a draw is issued with, and converts such keys to and from text. The
 * per-path functions build a key from a batch or UI state, and AddFrameDrawKeys walks a whole
 * world through them, collecting the distinct keys in a DrawKeySet. A DrawKeyQueue then hands keys
 * to a draw callback a few at a time within a time budget, passing over those already done.
 * ToString and Parse share the name tables below, so the written form and the accepted form have
 * to change together.
 */
#include "render/DrawKeys.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Texture.h"
#include "ui/UiDrawList.h"

namespace engine {

namespace {

// n & (n - 1) clears the lowest set bit: 8 & 7 is 0, while 6 & 5 leaves 4. The n > 0 test is
// needed because 0 would pass the bit test too.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Indexed by the DrawPath value and turned back into one by position, so the order must match the
// enum; kBlendNames is tied to BlendMode in the same way.
constexpr const char* kPathNames[] = {"mesh", "simple", "ui", "sky"};
constexpr const char* kBlendNames[] = {"opaque", "transparent", "additive"};
struct FeatureName {
  unsigned bit;
  const char* name;
};
// The order here is the order ToString writes features in; Parse takes them in any order.
constexpr FeatureName kFeatureNames[] = {
    {kLit, "lit"}, {kTextured, "textured"}, {kFog, "fog"}, {kTwoSided, "two-sided"}, {kVertexFog, "vertex-fog"}};

// The whole string must be one number: "12x", an empty string and a value too large for int all
// give nullopt.
std::optional<int> Int(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Keeps empty parts, so "a//b" gives three parts and an empty string gives one empty part. The
// parts are views into `s`, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char by) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(by, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

// Vertex fog is valid only together with fog and without a texture; sets without that bit always
// pass.
bool MeshFeaturesValid(unsigned f) { return !(f & kVertexFog) || ((f & kFog) && !(f & kTextured)); }

TextureKind TextureKind::Of(const Texture& t) {
  TextureKind k;
  k.powerOfTwoWidth = PowerOfTwo(t.width());
  k.powerOfTwoHeight = PowerOfTwo(t.height());
  // A linear texture gets its mip levels (a 1 x 1 one has only the first).
  k.mipmapped = t.filter() == TextureFilter::Linear && (t.width() > 1 || t.height() > 1);
  k.repeat = t.wrap() == TextureWrap::Repeat;
  return k;
}

// Resets the values that say nothing when stencil or texture is off, so two draws that differ only
// there compare equal and take one place in a DrawKeySet.
DrawKey DrawKey::Normalized() const {
  DrawKey k = *this;
  if (k.stencilComp == 0) {
    k.stencilOp = 0;
    k.stencilReadMask = 255;
    k.stencilWriteMask = 255;
  }
  if (!k.textured()) k.texture = TextureKind{};
  return k;
}

// Writes five words that are always there, then the stencil and texture words only when they
// apply, for example "mesh lit+fog opaque depth=test+write mask=15".
std::string DrawKey::ToString() const {
  std::ostringstream out;
  out << kPathNames[static_cast<int>(path)] << ' ';
  std::string f;
  for (const FeatureName& n : kFeatureNames) {
    if (!(features & n.bit)) continue;
    if (!f.empty()) f += '+';
    f += n.name;
  }
  out << (f.empty() ? "plain" : f) << ' ' << kBlendNames[static_cast<int>(blend)] << " depth="
      << (depthTest ? "test" : "none") << (depthWrite ? "+write" : "") << " mask=" << colorMask;
  if (stencilComp != 0) {
    out << " stencil=" << stencilComp << '/' << stencilOp << '/' << stencilReadMask << '/' << stencilWriteMask;
  }
  if (textured()) {
    out << " texture=" << (texture.powerOfTwoWidth ? "pot" : "npot") << 'x'
        << (texture.powerOfTwoHeight ? "pot" : "npot") << ',' << (texture.mipmapped ? "mipmapped" : "nearest")
        << ',' << (texture.repeat ? "repeat" : "clamp");
  }
  return out.str();
}

// The first five words are read by position; the stencil and texture words may follow in either
// order. An unknown, repeated or out-of-range part refuses the whole key.
std::optional<DrawKey> DrawKey::Parse(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view w : Split(text, ' ')) {
    // Runs of spaces give empty parts, which are dropped so the positions below still hold.
    if (!w.empty()) words.push_back(w);
  }
  if (words.size() < 5) return std::nullopt;
  DrawKey k;
  k.stencilComp = 0;
  const auto path = std::find(std::begin(kPathNames), std::end(kPathNames), words[0]);
  if (path == std::end(kPathNames)) return std::nullopt;
  k.path = static_cast<DrawPath>(path - std::begin(kPathNames));
  k.features = 0;
  if (words[1] != "plain") {
    for (std::string_view name : Split(words[1], '+')) {
      const auto* n = std::find_if(std::begin(kFeatureNames), std::end(kFeatureNames),
                                   [&](const FeatureName& fn) { return name == fn.name; });
      // A feature named twice is refused, and so is a stray '+', since it leaves an empty name
      // that matches nothing.
      if (n == std::end(kFeatureNames) || (k.features & n->bit)) return std::nullopt;
      k.features |= n->bit;
    }
  }
  const auto blend = std::find(std::begin(kBlendNames), std::end(kBlendNames), words[2]);
  if (blend == std::end(kBlendNames)) return std::nullopt;
  k.blend = static_cast<BlendMode>(blend - std::begin(kBlendNames));
  if (words[3] == "depth=test+write") {
    k.depthTest = k.depthWrite = true;
  } else if (words[3] == "depth=test") {
    k.depthTest = true;
    k.depthWrite = false;
  } else if (words[3] == "depth=none+write") {
    k.depthTest = false;
    k.depthWrite = true;
  } else if (words[3] == "depth=none") {
    k.depthTest = k.depthWrite = false;
  } else {
    return std::nullopt;
  }
  // substr stops at the end of a short word, so "mask" merely compares unequal here.
  if (words[4].substr(0, 5) != "mask=") return std::nullopt;
  const std::optional<int> mask = Int(words[4].substr(5));
  if (!mask || *mask < 0 || *mask > 15) return std::nullopt;
  k.colorMask = *mask;
  bool stencil = false, texture = false;
  for (std::size_t i = 5; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w.substr(0, 8) == "stencil=" && !stencil) {
      stencil = true;
      const std::vector<std::string_view> v = Split(w.substr(8), '/');
      if (v.size() != 4) return std::nullopt;
      std::optional<int> n[4];
      for (int j = 0; j < 4; ++j) n[j] = Int(v[static_cast<std::size_t>(j)]);
      // The comparison starts at 1 because 0 is expressed by leaving the stencil word out.
      if (!n[0] || !n[1] || !n[2] || !n[3] || *n[0] < 1 || *n[0] > 8 || *n[1] < 0 || *n[1] > 7 || *n[2] < 0 ||
          *n[2] > 255 || *n[3] < 0 || *n[3] > 255) {
        return std::nullopt;
      }
      k.stencilComp = *n[0];
      k.stencilOp = *n[1];
      k.stencilReadMask = *n[2];
      k.stencilWriteMask = *n[3];
    } else if (w.substr(0, 8) == "texture=" && !texture && k.textured()) {
      // Reached only when the feature word named "textured", which is why features must be parsed
      // before this loop.
      texture = true;
      const std::vector<std::string_view> v = Split(w.substr(8), ',');
      if (v.size() != 3) return std::nullopt;
      const std::vector<std::string_view> sides = Split(v[0], 'x');
      if (sides.size() != 2) return std::nullopt;
      for (std::string_view s : sides) {
        if (s != "pot" && s != "npot") return std::nullopt;
      }
      if ((v[1] != "mipmapped" && v[1] != "nearest") || (v[2] != "repeat" && v[2] != "clamp")) return std::nullopt;
      k.texture.powerOfTwoWidth = sides[0] == "pot";
      k.texture.powerOfTwoHeight = sides[1] == "pot";
      k.texture.mipmapped = v[1] == "mipmapped";
      k.texture.repeat = v[2] == "repeat";
    } else {
      return std::nullopt;
    }
  }
  // A textured key must say what kind of texture it has, as ToString always does.
  if (k.textured() && !texture) return std::nullopt;
  return k;
}

unsigned MeshFeatures(const MeshBatch& b, bool fogOn) {
  unsigned f = 0;
  if (b.state.shading == Shading::Lit) f |= kLit;
  if (b.texture) f |= kTextured;
  if (fogOn) f |= kFog;
  if (b.state.doubleSided) f |= kTwoSided;
  // Comes last because validity depends on the bits gathered above: a textured batch asking for
  // vertex fog keeps plain kFog.
  if (b.vertexFog && MeshFeaturesValid(f | kVertexFog)) f |= kVertexFog;
  return f;
}

namespace {

// The fixed-function part, as Apply() in the renderer sets it from a draw state.
DrawKey StateKey(const DrawState& s) {
  DrawKey k;
  k.blend = s.blend;
  // Only opaque draws write depth. The path, depth test, features and texture are left to the
  // callers.
  k.depthWrite = s.blend == BlendMode::Opaque;
  k.colorMask = s.colorMask;
  k.stencilComp = s.stencilComp;
  k.stencilOp = s.stencilOp;
  k.stencilReadMask = s.stencilReadMask;
  k.stencilWriteMask = s.stencilWriteMask;
  return k;
}

}  // namespace

DrawKey MeshDrawKey(const MeshBatch& b, bool fogOn) {
  DrawKey k = StateKey(b.state);
  k.path = DrawPath::Mesh;
  k.depthTest = true;
  k.features = MeshFeatures(b, fogOn);
  if (b.texture) k.texture = TextureKind::Of(*b.texture);
  return k.Normalized();
}

DrawKey SimpleDrawKey(const SimpleBatch& b, bool fogOn) {
  DrawKey k = StateKey(b.state);
  k.path = DrawPath::Simple;
  k.depthTest = true;
  unsigned f = 0;  // lines and particles are never lit
  if (b.texture) f |= kTextured;
  if (fogOn) f |= kFog;
  if (b.state.doubleSided) f |= kTwoSided;
  k.features = f;
  if (b.texture) k.texture = TextureKind::Of(*b.texture);
  return k.Normalized();
}

DrawKey UiDrawKey(const DrawState& s, const Texture* texture, bool inWorld) {
  DrawKey k = StateKey(s);
  k.path = DrawPath::Ui;
  // Only a canvas placed in the world is tested against depth. UI keys never carry fog, even when
  // the scene has it.
  k.depthTest = inWorld;
  k.features = texture ? kTextured : 0u;
  if (texture) k.texture = TextureKind::Of(*texture);
  return k.Normalized();
}

// The sky tests depth without writing it; whatever is not set here keeps DrawKey's defaults.
DrawKey SkyDrawKey() {
  DrawKey k;
  k.path = DrawPath::Sky;
  k.depthTest = true;
  k.depthWrite = false;
  return k;
}

// Joins neighbouring commands that share texture, state and tint into one run. Only the last run
// is compared, so drawing order is kept: commands with textures A, A, B, A give three runs. The
// runs index into `vertices` and `indices`, which the next call with the same vectors overwrites.
std::vector<UiRun> BuildUiRuns(const UiCanvasDraw& canvas, std::vector<SimpleVertex>& vertices,
                               std::vector<std::uint32_t>& indices) {
  vertices.clear();
  indices.clear();
  std::vector<UiRun> runs;
  for (const UiDrawCommand& cmd : canvas.commands) {
    if (cmd.mesh.empty()) continue;
    DrawState state = DrawState::Of(cmd.material.get());
    state.blend = BlendMode::Transparent;  // the UI always blends
    state.doubleSided = true;
    Vector4 tint = cmd.material ? cmd.material->color().ToVector4() : Vector4(1.0f);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const UiVertex& v : cmd.mesh.vertices) vertices.push_back({v.position, v.uv, v.color.ToVector4()});
    const std::size_t first = indices.size();
    // Mesh indices start at 0 for each command, so they are shifted into the shared vertex list:
    // after a 4-vertex mesh, index 0 becomes 4.
    for (std::uint32_t i : cmd.mesh.indices) indices.push_back(base + i);
    if (!runs.empty() && runs.back().texture == cmd.texture && runs.back().state == state &&
        runs.back().tint == tint) {
      runs.back().indexCount += cmd.mesh.indices.size();
    } else {
      runs.push_back({cmd.texture, state, tint, first, cmd.mesh.indices.size()});
    }
  }
  return runs;
}

// Inserts at the sorted position, which Contains relies on for its binary search. Returns false
// when the key was already there.
bool DrawKeySet::Add(const DrawKey& key) {
  auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
  if (it != m_Keys.end() && *it == key) return false;
  m_Keys.insert(it, key);
  return true;
}

bool DrawKeySet::Contains(const DrawKey& key) const {
  return std::binary_search(m_Keys.begin(), m_Keys.end(), key);
}

void DrawKeyQueue::Add(const std::vector<DrawKey>& keys, const DrawKeySet& done) {
  for (const DrawKey& k : keys) {
    if (!done.Contains(k) && std::find(m_Keys.begin(), m_Keys.end(), k) == m_Keys.end()) m_Keys.push_back(k);
  }
}

// The budget is checked after each draw, so a call draws at least one pending key even with a
// budget of 0. Returns how many were drawn; marking them as done is not handled here.
int DrawKeyQueue::Step(double budgetMs, const std::function<double()>& spentMs, const DrawKeySet& done,
                       const std::function<void(const DrawKey&)>& draw) {
  int drawn = 0;
  while (!m_Keys.empty()) {
    const DrawKey k = m_Keys.front();
    m_Keys.pop_front();
    // Checked again because a key may have been done since Add queued it; skipping costs no
    // budget.
    if (done.Contains(k)) continue;
    draw(k);
    ++drawn;
    if (spentMs() >= budgetMs) break;
  }
  return drawn;
}

// All or nothing: the first bad line gives nullopt, and `error`, which may be null, receives its
// number and text. Duplicate keys are kept.
std::optional<std::vector<DrawKey>> ParseDrawKeys(std::string_view text, std::string* error) {
  std::vector<DrawKey> keys;
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Blank and comment lines count too, so the number matches the line in the text.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;
    std::optional<DrawKey> k = DrawKey::Parse(line);
    if (!k) {
      if (error) *error = "line " + std::to_string(number) + " is not a draw state: '" + std::string(line) + "'";
      return std::nullopt;
    }
    keys.push_back(*k);
  }
  return keys;
}

std::string FormatDrawKeys(const std::vector<DrawKey>& keys) {
  std::string out;
  for (const DrawKey& k : keys) out += k.ToString() + "\n";
  return out;
}

namespace {

// Rebuilds `plan` for this view, so one plan can serve several views in turn.
void AddSceneKeys(const Graphics& graphics, const ViewSetup& view, FramePlan& plan, int skyColumns, int skyRows,
                  DrawKeySet& keys) {
  plan.Build(graphics, view);
  const bool fog = graphics.settings().fog;
  for (const MeshBatch& b : plan.instanced) keys.Add(MeshDrawKey(b, fog));
  if (view.skyBackground && !FramePlan::SkyCells(view, skyColumns, skyRows).empty()) keys.Add(SkyDrawKey());
  for (const TransparentDraw& t : plan.transparent) {
    // The index points into one of two lists, and the kind says which.
    const auto i = static_cast<std::size_t>(t.index);
    if (t.kind == TransparentDraw::Kind::Instanced) {
      keys.Add(MeshDrawKey(plan.transparentInstanced[i], fog));
    } else {
      keys.Add(SimpleDrawKey(plan.simple[i], fog));
    }
  }
}

}  // namespace

// Prefers a non-inset camera tagged MainCamera, then the first non-inset one; null when there are
// only insets or no cameras.
Camera* FrameCamera(Graphics& graphics) {
  auto cameras = graphics.cameras();
  for (Camera* c : cameras)
    if (c->CompareTag("MainCamera") && !c->inset()) return c;
  for (Camera* c : cameras)
    if (!c->inset()) return c;
  return nullptr;
}

// Walks the frame as Renderer::Draw does (the renderer records what it really issues; a window
// test holds the two to the same keys).
void AddFrameDrawKeys(World& world, int width, int height, DrawKeySet& keys) {
  Graphics& graphics = Graphics::Of(world);
  Camera* camera = FrameCamera(graphics);
  FramePlan plan;
  const ViewSetup view = ViewSetup::For(camera, width, height);
  if (view.hasCamera) AddSceneKeys(graphics, view, plan, kSkyGridColumns, kSkyGridRows, keys);
  UiDrawList ui = BuildUiDrawList(world);
  std::vector<SimpleVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const UiCanvasDraw& canvas : ui.canvases) {
    // World canvases need a camera to be seen, while screen canvases give keys without one.
    if (canvas.worldSpace && !view.hasCamera) continue;
    for (const UiRun& r : BuildUiRuns(canvas, vertices, indices)) {
      keys.Add(UiDrawKey(r.state, r.texture.get(), canvas.worldSpace));
    }
  }
  if (!view.hasCamera) return;
  for (Camera* c : graphics.cameras()) {
    if (!c->inset()) continue;
    const ViewportRect& r = c->rect();
    // Inset rects are fractions of the frame: 0.25 of 1280 gives 320 pixels. One that rounds to
    // nothing is skipped below.
    const int w = static_cast<int>(std::lround(r.width * static_cast<float>(width)));
    const int h = static_cast<int>(std::lround(r.height * static_cast<float>(height)));
    if (w <= 0 || h <= 0) continue;
    AddSceneKeys(graphics, ViewSetup::For(c, w, h), plan, kSkyGridColumns, kSkyGridRows, keys);
  }
}

}  // namespace engine
