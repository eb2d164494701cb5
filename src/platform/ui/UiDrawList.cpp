/*
 * Flattens the UI's object trees into draw commands. BuildUiDrawList runs the layout first,
 * because the meshes are built from the rects. Draw then walks each root canvas depth first: an
 * object's own graphics, its children, and last the command that undoes its mask.
 */
#include "ui/UiDrawList.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/Mask.h"

namespace engine {

namespace {

void ToWorld(UiMesh& mesh, const Matrix4& m) {
  for (UiVertex& v : mesh.vertices) v.position = Vector3(m * Vector4(v.position, 1.0f));
}

bool Visible(const UiMesh& mesh) {
  for (const UiVertex& v : mesh.vertices) {
    if (v.color.a > 0.0f) return true;
  }
  return false;
}

void Draw(Transform& t, std::vector<UiDrawCommand>& out) {
  GameObject& go = t.gameObject();
  // Returning here skips the whole subtree, not just this object.
  if (!go.activeInHierarchy() || go.IsPendingDestroy()) return;
  const Matrix4 toWorld = t.localToWorldMatrix();
  Mask* mask = go.GetComponent<Mask>();
  const bool masking = mask && mask->MaskEnabled();
  UiDrawCommand pop;
  for (Graphic* g : go.GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled() || g->IsPendingDestroy()) continue;
    UiDrawCommand cmd;
    cmd.graphic = g;
    g->PopulateMesh(cmd.mesh);
    if (cmd.mesh.empty()) continue;
    const bool isMaskGraphic = masking && g == mask->graphic();
    // A fully transparent mask graphic is still kept, since its shape must reach the stencil for
    // the children to be tested against.
    if (!isMaskGraphic && !Visible(cmd.mesh)) continue;
    ToWorld(cmd.mesh, toWorld);
    cmd.texture = g->mainTexture();
    cmd.material = g->materialForRendering();
    if (isMaskGraphic) {
      pop.graphic = g;
      pop.maskPop = true;
      pop.mesh = cmd.mesh;
      pop.texture = cmd.texture;
      pop.material = mask->UnmaskMaterial(g->material ? g->material : UiMaterials::Default());
    }
    out.push_back(std::move(cmd));
  }
  for (Transform* child : t.children()) Draw(*child, out);
  // Comes after the children, so the stencil holds the mask while they draw; nested masks are
  // therefore undone innermost first.
  if (pop.maskPop) out.push_back(std::move(pop));
}

}  // namespace

UiDrawList BuildUiDrawList(World& world) {
  EventSystem& events = EventSystem::Of(world);
  events.LayoutAll();
  UiDrawList list;
  list.screenSize = ScreenSize();
  for (Canvas* c : events.RootCanvases()) {
    UiCanvasDraw draw;
    draw.canvas = c;
    draw.worldSpace = !c->isScreenSpace();
    Draw(c->transform(), draw.commands);
    list.canvases.push_back(std::move(draw));
  }
  return list;
}

}  // namespace engine
