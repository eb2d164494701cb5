/*
 * Turns a world's mesh renderers, lines and particle systems into flat arrays of instances and
 * vertices, with batches that point into them by first index and count. Build needs a view from
 * ViewSetup::For; it culls and reduces each mesh renderer to a small Item, then splits the items
 * by blend mode. Opaque items are ranked and sorted into shared batches, while blended ones, lines
 * and particles feed one transparent list that is sorted last, once every source has added to it.
 * SkyCells stands apart and needs only the view.
 */
#include "render/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/Transform.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/LineRenderer.h"
#include "graphics/Mesh.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Texture.h"

namespace engine {

namespace {

struct Plane {
  Vector3 n;
  float d;
};

// The six planes of the view volume, pointing inwards (from the rows of the clip matrix).
std::array<Plane, 6> FrustumPlanes(const Matrix4& m) {
  // glm matrices are indexed column first, so row i gathers component i of each of the four
  // columns.
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A clip-space point is inside when x, y and z all lie between -w and w, so each sum or
  // difference here is zero or more for points inside.
  Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out{};
  for (int k = 0; k < 6; ++k) {
    Vector3 n(raw[k]);
    float len = glm::length(n);
    // Normal and offset are divided by the same length, which keeps the sign Outside tests and
    // makes plane distances come out in world units.
    out[static_cast<std::size_t>(k)] = {n / len, raw[k].w / len};
  }
  return out;
}

bool Outside(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box corner furthest along the plane's normal: if even that one is behind the plane, the
    // whole box is. With normal (1,0,0), d = 5 and a box from x = -9 to -6, the corner gives -6 +
    // 5 = -1, so the box is outside.
    Vector3 far{p.n.x >= 0 ? b.max.x : b.min.x, p.n.y >= 0 ? b.max.y : b.min.y,
                p.n.z >= 0 ? b.max.z : b.min.z};
    if (glm::dot(p.n, far) + p.d < 0.0f) return true;
  }
  // A box near an edge of the view can miss it and still be behind no single plane. It then counts
  // as inside, which costs a draw but loses nothing visible.
  return false;
}

Vector4 TexST(const Material& m) {
  const Material::TextureSlot* slot = m.FindTextureSlot(kMainTex);
  if (!slot) return {1, 1, 0, 0};
  return {slot->scale.x, slot->scale.y, slot->offset.x, slot->offset.y};
}

// What a material gives its renderers, read once per material and frame (many renderers share
// one).
struct FromMaterial {
  DrawState state;
  std::shared_ptr<const Texture> texture;
  Vector4 color;
  Vector4 texST;
};

// One mesh renderer in view. It points at what it shares with others (its material's reading, the
// cut of its mesh) instead of holding copies: a frame has thousands.
struct Item {
  // Points into the material table local to Build, so an Item must not outlive that call.
  const FromMaterial* material;
  const std::shared_ptr<const Mesh>* mesh;  // the cut drawn
  Matrix4 model;
  float distance;
  bool mirrored;
  bool vertexFog;
  DrawState state() const {
    DrawState s = material->state;
    s.mirrored = mirrored;
    return s;
  }
};

// Whether fog worked out per vertex looks the same as per pixel on a thing whose box is `b`:
// the box lies wholly before the fog, wholly in full fog, or spans too little depth for the share
// to bend or to change by more than a hundredth across it.
bool FogIsLinearOver(const Bounds& b, const ViewSetup& view, const RenderSettings& rs) {
  if (!rs.fog) return true;
  const Vector3 centre = b.center(), half = b.size() * 0.5f;
  const float depth = glm::dot(view.forward, centre - view.position);
  // Half the box's extent along the view direction. Looking along z with half sizes (1,2,3) the
  // reach is 3, so a centre at depth 10 spans depths 7 to 13.
  const float reach = glm::dot(glm::abs(view.forward), half);
  const float nearest = depth - reach, farthest = depth + reach;
  // The floor keeps the span positive when fogEnd is not beyond fogStart.
  const float span = std::max(rs.fogEnd - rs.fogStart, 0.001f);
  // With fog from 20 to 120 the span is 100, so a box inside the fog passes only if it is at most
  // 1 deep.
  return farthest <= rs.fogStart || nearest >= rs.fogEnd || farthest - nearest <= 0.01f * span;
}

}  // namespace

const Material& DefaultMeshMaterial() {
  // Built on the first call and kept, so its address is stable and can serve as a key in Build's
  // material table.
  static const Material m(Colors::white, "Default");
  return m;
}

const Material& DefaultLineMaterial() {
  static const Material m = [] {
    Material x(Colors::white, "Line");
    x.SetShading(Shading::Unlit);
    x.SetBlendMode(BlendMode::Transparent);
    return x;
  }();
  return m;
}

const Material& DefaultParticleMaterial() {
  static const Material m = [] {
    Material x(Colors::white, "Particle");
    x.SetShading(Shading::Unlit);
    x.SetBlendMode(BlendMode::Transparent);
    x.SetMainTexture(Textures::SoftDot(64));
    return x;
  }();
  return m;
}

DrawState DrawState::Of(const Material* material) {
  DrawState s;
  if (!material) return s;
  s.queue = material->renderQueue();
  s.shading = material->shading();
  s.blend = material->blendMode();
  s.doubleSided = material->doubleSided();
  s.stencilComp = std::clamp(material->GetInt("_StencilComp"), 0, 8);
  // Without a stencil test or a "_StencilOp" property the other stencil fields keep their
  // defaults, so materials that differ only in those values still compare equal and can share a
  // batch.
  if (s.stencilComp != 0 || material->HasProperty("_StencilOp")) {
    s.stencilRef = material->GetInt("_Stencil") & 255;
    s.stencilOp = std::clamp(material->GetInt("_StencilOp"), 0, 7);
    // A mask the material does not set means all eight bits, not none.
    s.stencilReadMask =
        material->HasProperty("_StencilReadMask") ? material->GetInt("_StencilReadMask") & 255 : 255;
    s.stencilWriteMask =
        material->HasProperty("_StencilWriteMask") ? material->GetInt("_StencilWriteMask") & 255 : 255;
  }
  if (material->HasProperty("_ColorMask")) s.colorMask = material->GetInt("_ColorMask") & 15;
  return s;
}

ViewSetup ViewSetup::For(const Camera* camera, int width, int height) {
  ViewSetup v;
  if (!camera) return v;
  // A surface of zero size would otherwise divide by zero in the aspect ratio.
  width = std::max(width, 1);
  height = std::max(height, 1);
  v.hasCamera = true;
  v.view = camera->worldToCameraMatrix();
  v.projection = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
  // The height in pixels over the height in metres seen at one metre. For 1080 pixels and 60
  // degrees: 1080 / (2 * tan 30°) is about 935.
  v.pixelsPerMetre =
      static_cast<float>(height) / (2.0f * std::tan(camera->fieldOfView() * Mathf::Deg2Rad * 0.5f));
  v.viewProjection = v.projection * v.view;
  const Transform& t = camera->transform();
  v.position = t.position();
  // The axes must have unit length: the fog test measures depth along forward, and particle quads
  // take their size from right and up.
  Quaternion q = glm::normalize(t.rotation());
  v.right = q * Vec3::right;
  v.up = q * Vec3::up;
  v.forward = q * Vec3::forward;
  v.skyBackground = camera->clearFlags() == CameraClear::Sky;
  v.background = camera->backgroundColor();
  return v;
}

void FramePlan::Build(const Graphics& graphics, const ViewSetup& view) {
  // Clearing a vector keeps its capacity, so a plan that is rebuilt each frame can reuse its
  // memory.
  vertices.clear();
  instances.clear();
  instanced.clear();
  transparentInstanced.clear();
  simple.clear();
  transparent.clear();
  culled = 0;
  objects = 0;
  // Comes after the clearing, so a view without a camera gives an empty plan rather than the
  // previous one.
  if (!view.hasCamera) return;
  const auto planes = FrustumPlanes(view.viewProjection);
  const RenderSettings& settings = graphics.settings();

  // Items keep pointers to the values in here. An unordered_map does not move its elements when it
  // grows, so the pointers stay good; a vector would break them.
  std::unordered_map<const Material*, FromMaterial> materials;
  auto fromMaterial = [&](const Material& mat) -> const FromMaterial& {
    auto [it, added] = materials.try_emplace(&mat);
    if (added) it->second = {DrawState::Of(&mat), mat.mainTexture(), mat.color().ToVector4(), TexST(mat)};
    return it->second;
  };

  const std::vector<MeshRenderer*> renderers = graphics.meshRenderers();
  std::vector<Item> solid, blended;
  solid.reserve(renderers.size());
  for (MeshRenderer* r : renderers) {
    const std::shared_ptr<const Mesh>& mesh = r->mesh();
    if (!mesh) continue;
    const Material& mat = r->material() ? *r->material() : DefaultMeshMaterial();
    const Matrix4 model = r->transform().localToWorldMatrix();
    const float det = glm::determinant(glm::mat3(model));
    // Also guards the division by squared scale in the instance data. A uniform scale of about
    // 0.0001 is where the determinant reaches this limit.
    if (std::abs(det) < 1e-12f) continue;  // scaled to nothing
    const Bounds wb = mesh->bounds().Transformed(model);
    if (Outside(planes, wb)) {
      ++culled;
      continue;
    }
    const float distance = glm::length(wb.center() - view.position);
    // Small on screen: a coarser cut of the same shape.
    const std::shared_ptr<const Mesh>* cut = &mesh;
    // Uses the diagonal of the world box; the lower bound on distance covers a camera at the box's
    // centre. A 2 m diagonal at 100 m with 935 pixels per metre gives about 19 pixels.
    const float pixels = glm::length(wb.size()) * view.pixelsPerMetre / std::max(distance, 1e-3f);
    for (float limit : kCutPixels) {
      // Each limit the size falls below moves one cut coarser, as far as the mesh has them. At 19
      // pixels, 64 and 24 each take a step and 10 stops the loop, so the second coarser cut is
      // drawn.
      if (pixels >= limit || !(*cut)->coarser()) break;
      cut = &(*cut)->coarser();
    }
    const FromMaterial& m = fromMaterial(mat);
    // A negative determinant means an odd number of axes is flipped, which reverses the winding;
    // two flipped axes cancel out.
    const Item item{&m, cut, model, distance, det < 0.0f, FogIsLinearOver(wb, view, settings)};
    (m.state.blend == BlendMode::Opaque ? solid : blended).push_back(item);
  }
  objects = static_cast<int>(solid.size() + blended.size());

  auto instance = [](const Item& it) {
    InstanceData d;
    const Matrix4& m = it.model;
    d.row0 = Vector4(m[0][0], m[1][0], m[2][0], m[3][0]);
    d.row1 = Vector4(m[0][1], m[1][1], m[2][1], m[3][1]);
    d.row2 = Vector4(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::mat3 linear(m);
    // The length of each column of the linear part is the scale along that model axis.
    Vector3 scale{glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])};
    // For a scale of (2,1,1) this is (0.25,1,1); the model matrix then multiplies x by 2, leaving
    // the 1/2 that a normal needs.
    d.normalScale = Vector4(1.0f / (scale * scale), 0.0f);
    d.color = it.material->color;
    d.texST = it.material->texST;
    return d;
  };

  // Opaque: instanced per mesh, draw state and texture; near to far within each draw, and draws
  // in order of their nearest thing, so near things hide what lies behind before it is shaded.
  // Things are grouped by what they share (material, cut, mirroring, fog), a few hundred groups at
  // most; only the groups' batch keys are compared and ranked (groups of different materials with
  // the same draw state and texture share a rank, and a batch), so the sort compares two numbers
  // instead of the whole key.
  struct GroupKey {
    const FromMaterial* material;
    const Mesh* mesh;
    bool mirrored, vertexFog;
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupHash {
    std::size_t operator()(const GroupKey& k) const {
      std::size_t h = std::hash<const void*>()(k.material);
      h = h * 31 + std::hash<const void*>()(k.mesh);
      // Multiplying by 4 frees the two lowest bits for the flags, so the four variants of one
      // material and mesh hash differently.
      return h * 4 + (k.mirrored ? 2u : 0u) + (k.vertexFog ? 1u : 0u);
    }
  };
  std::unordered_map<GroupKey, std::uint32_t, GroupHash> groups;
  std::vector<const Item*> groupItems;  // one item of each group
  std::vector<std::uint32_t> groupOf;
  groupOf.reserve(solid.size());
  for (const Item& it : solid) {
    // The group's number is its place in groupItems, and is used only if the key is new.
    auto [g, added] = groups.try_emplace(GroupKey{it.material, it.mesh->get(), it.mirrored, it.vertexFog},
                                         static_cast<std::uint32_t>(groupItems.size()));
    if (added) groupItems.push_back(&it);
    groupOf.push_back(g->second);
  }
  // The ties refer into the states: keep them alive while the keys are compared.
  std::vector<DrawState> groupStates;
  groupStates.reserve(groupItems.size());
  // All states are in place before the first tie is taken, since a push that reallocates would
  // leave earlier ties dangling.
  for (const Item* it : groupItems) groupStates.push_back(it->state());
  using Key = std::tuple<decltype(std::declval<const DrawState&>().Tie()), std::uint64_t, std::uint64_t, bool>;
  // An ordered map, so walking it visits the keys in sorted order. Its nodes do not move, which
  // lets rankOfGroup hold pointers to the values.
  std::map<Key, std::uint32_t> ranks;
  std::vector<const std::uint32_t*> rankOfGroup;
  rankOfGroup.reserve(groupItems.size());
  for (std::size_t g = 0; g < groupItems.size(); ++g) {
    const Item& it = *groupItems[g];
    const std::shared_ptr<const Texture>& texture = it.material->texture;
    const Key k{groupStates[g].Tie(), (*it.mesh)->id(), texture ? texture->id() : 0, it.vertexFog};
    // An equal key returns the entry already there, so such groups point at the same rank. The
    // zero is a placeholder until the loop below numbers the entries.
    rankOfGroup.push_back(&ranks.emplace(k, 0u).first->second);
  }
  std::uint32_t next = 0;
  for (auto& [k, rank] : ranks) rank = next++;
  struct Sorted {
    std::uint32_t rank;
    float distance;
    std::size_t item;
  };
  std::vector<Sorted> order;
  order.reserve(solid.size());
  for (std::size_t k = 0; k < solid.size(); ++k) order.push_back({*rankOfGroup[groupOf[k]], solid[k].distance, k});
  std::stable_sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.distance < b.distance;
  });
  std::uint32_t batchRank = 0;
  for (const Sorted& o : order) {
    const Item& it = solid[o.item];
    // batchRank starts at 0, which is also the first rank, so the empty check is what makes the
    // first item open a batch.
    const bool same = !instanced.empty() && batchRank == o.rank;
    batchRank = o.rank;
    if (!same) {
      // The first item of a rank is its nearest, so its distance stands for the batch. Colour and
      // texture scale are per instance and may differ within it.
      instanced.push_back({*it.mesh, it.material->texture, it.state(), static_cast<int>(instances.size()), 0,
                           it.distance, it.vertexFog});
    }
    instances.push_back(instance(it));
    instanced.back().instanceCount += 1;
  }
  // Only the batches move here; their firstInstance still points at the right range because the
  // instances stay put.
  std::stable_sort(instanced.begin(), instanced.end(), [](const MeshBatch& a, const MeshBatch& b) {
    if (a.state.queue != b.state.queue) return a.state.queue < b.state.queue;
    return a.distance < b.distance;
  });

  // Each blended item gets a batch of its own so that it can be ordered by distance among lines,
  // particles and other meshes. The batch is pushed before its instance, so instances.size() is
  // the index that instance will get.
  for (const Item& it : blended) {
    transparentInstanced.push_back({*it.mesh, it.material->texture, it.state(), static_cast<int>(instances.size()),
                                    1, it.distance, it.vertexFog});
    instances.push_back(instance(it));
    transparent.push_back(
        {TransparentDraw::Kind::Instanced, static_cast<int>(transparentInstanced.size() - 1), it.distance});
  }

  // Takes every vertex from `first` to the end as one batch, so it must run right after the
  // vertices are appended and before any others are.
  auto addSimple = [&](const Material& mat, std::size_t first, const Vector3& centre) {
    int count = static_cast<int>(vertices.size() - first);
    if (count <= 0) return;
    SimpleBatch b;
    b.texture = mat.mainTexture();
    b.state = DrawState::Of(&mat);
    // Set whatever the material says, so lines and particles are drawn from both sides.
    b.state.doubleSided = true;
    b.texST = TexST(mat);
    b.firstVertex = static_cast<int>(first);
    b.vertexCount = count;
    b.distance = glm::length(centre - view.position);
    simple.push_back(b);
    transparent.push_back({TransparentDraw::Kind::Simple, static_cast<int>(simple.size() - 1), b.distance});
  };

  for (LineRenderer* line : graphics.lineRenderers()) {
    const Material& mat = line->material() ? *line->material() : DefaultLineMaterial();
    std::size_t first = vertices.size();
    AppendLine(*line, view.position, vertices);
    // AppendLine adds nothing for a line with fewer than two points or no length; going on would
    // divide by zero vertices below.
    if (vertices.size() == first) continue;
    Vector3 centre{0.0f};
    for (std::size_t k = first; k < vertices.size(); ++k) centre += vertices[k].position;
    centre /= static_cast<float>(vertices.size() - first);
    // The line's material colour tints every vertex.
    Vector4 tint = mat.color().ToVector4();
    for (std::size_t k = first; k < vertices.size(); ++k) vertices[k].color *= tint;
    addSimple(mat, first, centre);
  }

  for (ParticleSystem* ps : graphics.particleSystems()) {
    if (ps->particles().empty()) continue;
    const Material& mat = ps->material() ? *ps->material() : DefaultParticleMaterial();
    std::size_t first = vertices.size();
    AppendParticles(*ps, view.right, view.up, mat.color(), vertices);
    // Sorted by the system's own position, not by where its particles are. If all of them have no
    // size, no vertices were added and addSimple drops the batch.
    addSimple(mat, first, ps->transform().position());
  }

  // Lower queues first; within a queue far to near.
  auto queueOf = [&](const TransparentDraw& t) {
    const auto k = static_cast<std::size_t>(t.index);
    return t.kind == TransparentDraw::Kind::Instanced ? transparentInstanced[k].state.queue
                                                      : simple[k].state.queue;
  };
  // The sort is stable, so things with equal queue and distance stay in the order added: meshes,
  // then lines, then particles.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [&](const TransparentDraw& a, const TransparentDraw& b) {
                     int qa = queueOf(a), qb = queueOf(b);
                     if (qa != qb) return qa < qb;
                     return a.distance > b.distance;
                   });
}

std::vector<FramePlan::CellRun> FramePlan::SkyCells(const ViewSetup& view, int columns, int rows) {
  std::vector<CellRun> runs;
  if (!view.hasCamera || columns <= 0 || rows <= 0) return runs;
  // The height of the view direction through each grid point, as the sky's vertex shader works
  // it out.
  const Matrix4 inverse = glm::inverse(view.viewProjection);
  // One entry per grid corner, one more than the cells each way: 4 x 32 cells have 5 x 33 = 165
  // corners.
  std::vector<bool> up(static_cast<std::size_t>((columns + 1) * (rows + 1)));
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= columns; ++x) {
      // Maps the corner to clip space from -1 to 1 on the far plane; with 4 columns, x = 1 gives
      // -0.5.
      Vector4 p(static_cast<float>(x) / static_cast<float>(columns) * 2.0f - 1.0f,
                static_cast<float>(y) / static_cast<float>(rows) * 2.0f - 1.0f, 1.0f, 1.0f);
      Vector4 far = inverse * p;
      // The division by w undoes the perspective. Only the sign of y is used, so the direction
      // needs no normalizing.
      Vector3 dir = Vector3(far) / far.w - view.position;
      up[static_cast<std::size_t>(y * (columns + 1) + x)] = dir.y > 0.0f;
    }
  }
  auto at = [&](int x, int y) { return up[static_cast<std::size_t>(y * (columns + 1) + x)]; };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (!(at(x, y) || at(x + 1, y) || at(x, y + 1) || at(x + 1, y + 1))) continue;
      const int cell = y * columns + x;
      // Cells are numbered on across rows, so a run may pass a row's end. With 4 columns, cells 4
      // to 8 make one run {4, 5}.
      if (!runs.empty() && runs.back().first + runs.back().count == cell) {
        ++runs.back().count;
      } else {
        runs.push_back({cell, 1});
      }
    }
  }
  return runs;
}

void FramePlan::AppendLine(const LineRenderer& line, const Vector3& cameraPosition,
                           std::vector<SimpleVertex>& out) {
  std::vector<Vector3> pts = line.WorldPositions();
  // Closes the loop by repeating the first point. With only two points this would just retrace the
  // single segment.
  if (line.loop() && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() < 2) return;
  std::vector<float> along(pts.size(), 0.0f);
  for (std::size_t k = 1; k < pts.size(); ++k) along[k] = along[k - 1] + glm::length(pts[k] - pts[k - 1]);
  const float total = along.back();
  // All points coincide; the share along the line would divide by zero.
  if (total <= 0.0f) return;

  struct Pair {
    SimpleVertex a, b;
  };
  std::vector<Pair> pairs;
  pairs.reserve(pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) {
    // Inner points take their direction from both neighbours, so adjoining segments share one edge
    // and leave no gap; end points use the one neighbour they have.
    Vector3 prev = pts[k == 0 ? 0 : k - 1], next = pts[k + 1 < pts.size() ? k + 1 : k];
    Vector3 tangent = next - prev;
    if (glm::length(tangent) < 1e-9f) tangent = Vec3::forward;
    Vector3 toCamera = cameraPosition - pts[k];
    Vector3 side = glm::cross(tangent, toCamera);
    // The cross product vanishes when the line points straight at the camera. World up is tried
    // instead, and a fixed axis if the line is vertical as well.
    if (glm::length(side) < 1e-9f) side = glm::cross(tangent, Vec3::up);
    if (glm::length(side) < 1e-9f) side = Vec3::right;
    side = glm::normalize(side);
    // The share goes by length, not by point count. With points at 0, 1 and 4 m the middle one has
    // f = 0.25, so widths from 0.4 to 0.8 give 0.5 there.
    float f = along[k] / total;
    float half = Mathf::LerpUnclamped(line.startWidth(), line.endWidth(), f) * 0.5f;
    Vector4 colour = Color::Lerp(line.startColor(), line.endColor(), f).ToVector4();
    pairs.push_back({{pts[k] + side * half, {f, 0.0f}, colour}, {pts[k] - side * half, {f, 1.0f}, colour}});
  }
  // Each segment shares its end pairs with its neighbours, and n points give (n - 1) * 6 vertices.
  for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
    const Pair &p = pairs[k], &q = pairs[k + 1];
    out.insert(out.end(), {p.a, q.a, p.b, p.b, q.a, q.b});
  }
}

void FramePlan::AppendParticles(const ParticleSystem& ps, const Vector3& right, const Vector3& up,
                                const Color& tint, std::vector<SimpleVertex>& out) {
  const Matrix4 m = ps.simulationToWorld();
  const Vector4 t = tint.ToVector4();
  for (const ParticleSystem::Particle& p : ps.particles()) {
    // The matrix moves only the particle's centre; its size is used as it stands, so a scale in
    // the matrix does not change the quad.
    Vector3 c = Vector3(m * Vector4(p.position, 1.0f));
    float h = p.size * 0.5f;
    if (h <= 0.0f) continue;
    float angle = p.rotation * Mathf::Deg2Rad;
    float cs = std::cos(angle), sn = std::sin(angle);
    // Turns the camera's axes within the screen plane and scales them to half the size. At 90
    // degrees r becomes up * h and u becomes -right * h.
    Vector3 r = (right * cs + up * sn) * h;
    Vector3 u = (up * cs - right * sn) * h;
    Vector4 colour = p.color.ToVector4() * t;
    SimpleVertex v00{c - r - u, {0, 0}, colour}, v10{c + r - u, {1, 0}, colour};
    SimpleVertex v11{c + r + u, {1, 1}, colour}, v01{c - r + u, {0, 1}, colour};
    out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
  }
}

}  // namespace engine
