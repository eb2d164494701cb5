// The "Showcase" scene: a short track with a stretch of every terrain in the look file's colours,
// four racers running down it (the player's orange one followed by the camera), dust behind the
// player, scrolling water, a laser line across the level crossing, confetti at the finish gate,
// and a HUD with the level title, the level bar and three shape buttons. It shows what the
// renderer draws; none of it is game logic.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "scene/SceneManager.h"
#include "scenes/Look.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace app {

namespace {

using namespace engine;
using scenes::Look;

// TrackHeight and BuildTrack both measure in this unit, but the step depth of 1.5, the 12 bridge
// planks and the 3 m post spacing are written for 12 m, so a new length means changing those too.
constexpr float kStretch = 12.0f;  // metres of track per terrain
constexpr float kTrackWidth = 7.0f;
constexpr int kStretches = 9;
// 9 stretches of 12 m put the finish at z = 108.
constexpr float kFinishZ = kStretch * kStretches;

// Surface height of the track at z: the stairs of the second stretch go up and down again.
float TrackHeight(float z) {
  // Eight steps of 1.5 m rise to the fifth and fall again. At z = 18.2, s is 6.2 and step 4 gives
  // 1.0; at z = 20, s is 8 and step 5 gives 0.75. The far end, s = 12, makes step 8 and height 0,
  // so it meets the next stretch level.
  float s = z - kStretch;
  if (s < 0.0f || s > kStretch) return 0.0f;
  int step = static_cast<int>(s / 1.5f);
  return 0.25f * static_cast<float>(step <= 4 ? step : 8 - step);
}

// Each call makes a new material, so a caller may recolour or texture its own without changing
// other blocks painted with the same name. A name the palette lacks gives white.
std::shared_ptr<Material> Paint(const Look& look, const char* name) {
  auto it = look.palette.find(name);
  return Material::Create(it != look.palette.end() ? it->second : Colors::white, name);
}

// The centre is a world position even when a parent is given, while the size becomes the local
// scale. The object takes its name from the material.
GameObject& Block(World& world, Transform* parent, const std::shared_ptr<Material>& mat,
                  const Vector3& centre, const Vector3& size, PrimitiveType type = PrimitiveType::Box) {
  GameObject& go = world.CreateObject(mat->name(), parent);
  go.AddComponent<MeshRenderer>(Mesh::Primitive(type), mat);
  go.transform().SetPosition(centre);
  go.transform().SetLocalScale(size);
  return go;
}

// Runs a racer down the track and back to the start, bobbing a little.
struct ShowcaseRunner : Component {
  float speed = 5.0f;
  float phase = 0.0f;
  void Update() override {
    Vector3 p = transform().position();
    p.z += speed * Time::deltaTime();
    // The run goes 6 m past the gate, to z = 114, then jumps to 2, the z at which BuildRacer
    // places the racers.
    if (p.z > kFinishZ + 6.0f) p.z = 2.0f;
    // The phase grows by 2 radians per metre run, and abs(sin) repeats every pi, so a hop covers
    // about 1.57 m at any speed.
    phase += Time::deltaTime() * speed * 2.0f;
    // Height is set afresh from the track each frame instead of being added to, so the bob cannot
    // build up and the stairs are followed without physics.
    p.y = TrackHeight(p.z) + 0.1f * std::abs(std::sin(phase));
    transform().SetPosition(p);
  }
};

// Keeps the camera behind and above its target, looking down the track.
struct ShowcaseFollow : Component {
  Ref<Transform> target;
  Vector3 offset{0.0f, 5.5f, -8.0f};
  void LateUpdate() override {
    if (!target) return;
    Vector3 t = target->position();
    // The target's x is dropped, which keeps the camera on the centre line although the player
    // runs at x = -0.9.
    Vector3 want = Vector3{0.0f, t.y, t.z} + offset;
    // At 5.2 m/s the smoothing trails by roughly 5.2 / 6, or 0.9 m, far below the 20 m limit. The
    // racer's restart moves the wanted point by about 112 m, which is what triggers the snap.
    Vector3 p = transform().position();
    // Follows smoothly; snaps back when the racer starts over.
    p = std::abs(want.z - p.z) > 20.0f ? want : Mathf::Lerp(p, want, 6.0f * Time::deltaTime());
    transform().SetPosition(p);
    // The look point is measured from the camera's own z, not the racer's, so the lag in z does
    // not change the pitch.
    transform().LookAt(Vector3{0.0f, t.y + 0.5f, p.z + 12.0f});
  }
};

// Scrolls a material's main texture.
struct ShowcaseScroll : Component {
  std::shared_ptr<Material> material;
  Vector2 speed{0.0f, 0.4f};
  void Update() override {
    // The offset is stored in the material, so everything drawn with it scrolls together. At 0.4
    // per second the texture moves by one full repeat in 2.5 s.
    if (material) material->SetMainTextureOffset(material->mainTextureOffset() + speed * Time::deltaTime());
  }
};

// Moves one marker per racer along the level bar.
struct ShowcaseBar : Component {
  // Parallel lists: racers[k] is shown by markers[k], so both must be filled in the same order.
  std::vector<Ref<Transform>> racers;
  std::vector<Ref<RectTransform>> markers;
  // Travel of a marker's centre, 40 less than the 800 wide bar made in BuildHud, which leaves 20
  // at each end.
  float width = 760.0f;
  void Update() override {
    for (std::size_t k = 0; k < racers.size() && k < markers.size(); ++k) {
      if (!racers[k] || !markers[k]) continue;
      // The clamp holds the marker at the end while its racer runs on from 108 to 114. At z = 54,
      // f is 0.5 and the marker sits in the middle; at the start, z = 2, it is at about -366.
      float f = Mathf::Clamp01(racers[k]->position().z / kFinishZ);
      markers[k]->SetAnchoredPosition({(f - 0.5f) * width, 0.0f});
    }
  }
};

// Lays the stretches end to end from z = 0, each branch building its own surface, then adds what
// stands on or beside them. Everything is parented to root, so it moves and is kept with it.
void BuildTrack(World& world, Transform* root, const Look& look) {
  auto plain = Paint(look, "Track");
  auto edge = Paint(look, "TrackEdge");
  // The order matters elsewhere: TrackHeight expects the stairs at index 1, the obstacles below
  // use index 4 and the crossing index 7.
  const char* terrains[kStretches] = {"Track",  "StairSlope", "Water", "Sand", "Ice",
                                      "Bridge", "Cliff",      "Track", "Track"};
  for (int k = 0; k < kStretches; ++k) {
    const float z0 = static_cast<float>(k) * kStretch;
    const float mid = z0 + kStretch * 0.5f;
    std::string terrain = terrains[k];
    auto mat = Paint(look, terrain.c_str());
    if (terrain == "StairSlope") {
      for (int s = 0; s < 8; ++s) {
        // Sampling 0.1 m inside the step avoids its edge, where rounding could pick the height of
        // the step before.
        float h = TrackHeight(z0 + 1.5f * static_cast<float>(s) + 0.1f);
        // Puts the top at h and the bottom at -0.4 for every step. For h = 1 the centre is 0.3 and
        // the height 1.4, so the block spans -0.4 to 1.
        Block(world, root, mat, {0, (h - 0.4f) * 0.5f, z0 + 1.5f * static_cast<float>(s) + 0.75f},
              {kTrackWidth, h + 0.4f, 1.5f});
      }
    } else if (terrain == "Water") {
      auto stripes = Textures::Stripes(64, 4, 0.25f, look.color("Water"), look.color("WaterStripe"));
      // Paint has already set the palette colour; white keeps it from tinting the stripes, which
      // carry their own colours.
      mat->SetColor(Colors::white);
      mat->SetMainTexture(stripes);
      mat->SetMainTextureScale({1.0f, 3.0f});
      // The surface lies at -0.1, a little below the track's 0, while the racers still run at
      // height 0 here.
      GameObject& water = Block(world, root, mat, {0, -0.35f, mid}, {kTrackWidth, 0.5f, kStretch});
      water.AddComponent<ShowcaseScroll>().material = mat;
    } else if (terrain == "Sand") {
      mat->SetColor(Colors::white);
      mat->SetMainTexture(Textures::Speckles(128, 90, look.color("Sand"), look.color("SandSpeckle"), 7));
      mat->SetMainTextureScale({2.0f, 3.0f});
      Block(world, root, mat, {0, -0.2f, mid}, {kTrackWidth, 0.4f, kStretch});
    } else if (terrain == "Bridge") {
      auto rail = Paint(look, "Bridge");
      // One plank per metre, each 0.85 deep, leaves gaps of 0.15 between them; the tops are level
      // with the track.
      for (int p = 0; p < 12; ++p) {
        Block(world, root, mat, {0, -0.1f, z0 + static_cast<float>(p) + 0.5f}, {kTrackWidth, 0.2f, 0.85f});
      }
      for (float x : {-kTrackWidth * 0.5f, kTrackWidth * 0.5f}) {
        Block(world, root, rail, {x, 0.6f, mid}, {0.15f, 0.15f, kStretch});
        // Five posts at 0, 3, 6, 9 and 12 m, so both ends of the rail are held.
        for (int p = 0; p <= 4; ++p) {
          Block(world, root, rail, {x, 0.3f, z0 + 3.0f * static_cast<float>(p)}, {0.15f, 0.6f, 0.15f});
        }
      }
    } else if (terrain == "Cliff") {
      Block(world, root, plain, {0, -0.2f, mid}, {kTrackWidth, 0.4f, kStretch});
      auto top = Paint(look, "CliffTop");
      // Walls 3 m wide centred at -5 and 5 have their inner faces at 3.5 from the middle, flush
      // with the track's edges. The caps are slightly larger and sink 0.05 into the walls, so no
      // faces coincide.
      for (float x : {-kTrackWidth * 0.5f - 1.5f, kTrackWidth * 0.5f + 1.5f}) {
        Block(world, root, mat, {x, 2.5f, mid}, {3.0f, 5.0f, kStretch});
        Block(world, root, top, {x, 5.1f, mid}, {3.2f, 0.3f, kStretch + 0.2f});
      }
    } else {
      Block(world, root, mat, {0, -0.2f, mid}, {kTrackWidth, 0.4f, kStretch});
    }
    // Only the flat, solid stretches get edge strips; a strip at height 0.02 would not fit the
    // stairs or the lower water, and the bridge has rails.
    if (terrain != "Water" && terrain != "StairSlope" && terrain != "Bridge") {
      for (float x : {-kTrackWidth * 0.5f, kTrackWidth * 0.5f}) {
        Block(world, root, edge, {x, 0.02f, mid}, {0.2f, 0.06f, kStretch});
      }
    }
  }

  // Obstacles on the ice, a level crossing on the last plain stretch.
  auto red = Paint(look, "Obstacle");
  auto white = Paint(look, "ObstacleAccent");
  for (int k = 0; k < 3; ++k) {
    float x = -2.0f + 2.0f * static_cast<float>(k);
    // Places the three at z = 52, 55 and 58, within the ice, which runs from 48 to 60.
    float z = 4 * kStretch + 4.0f + 3.0f * static_cast<float>(k);
    Block(world, root, k % 2 ? white : red, {x, 0.35f, z}, {0.9f, 0.7f, 0.9f});
  }
  auto barrier = Material::Create(Colors::white, "TrainBlocker");
  barrier->SetMainTexture(
      Textures::Stripes(64, 6, 0.5f, look.color("TrainBlocker"), look.color("TrainStripe")));
  // z = 90, the middle of the stretch from 84 to 96.
  const float crossing = 7 * kStretch + 6.0f;
  // The barrier arm, lying across the left half of the track.
  GameObject& bar =
      Block(world, root, barrier, {-kTrackWidth * 0.5f + 2.2f, 1.2f, crossing}, {0.2f, 0.2f, 5.5f});
  // The arm is built with its 5.5 m along z; the quarter turn about y lays it across the track.
  bar.transform().SetEulerAngles({0, 90, 0});
  // The scale set after the call replaces the one Block applied, so the post ends up with a y
  // scale of 0.7, not 1.4.
  Block(world, root, Paint(look, "TrainStripe"), {-kTrackWidth * 0.5f - 0.5f, 0.7f, crossing},
        {0.25f, 1.4f, 0.25f}, PrimitiveType::Cylinder)
      .transform()
      .SetLocalScale({0.25f, 0.7f, 0.25f});
  // A red warning beam across the crossing.
  GameObject& beam = world.CreateObject("Laser", root);
  auto& line = beam.AddComponent<LineRenderer>();
  line.SetPositions({{-kTrackWidth * 0.5f - 2.0f, 2.4f, crossing + 1.0f},
                     {kTrackWidth * 0.5f + 2.0f, 2.4f, crossing + 1.0f}});
  line.SetWidth(0.12f);
  line.SetColors(look.color("Obstacle"), look.color("TrainBlocker"));

  // The finish gate: two posts and a chequered banner, confetti over it.
  auto post = Paint(look, "FinishLight");
  for (float x : {-kTrackWidth * 0.5f - 0.4f, kTrackWidth * 0.5f + 0.4f}) {
    Block(world, root, post, {x, 2.0f, kFinishZ}, {0.5f, 4.0f, 0.5f});
  }
  auto chequers = Material::Create(Colors::white, "Finish");
  chequers->SetMainTexture(Textures::Checker(64, 8, look.color("FinishDark"), look.color("FinishLight")));
  chequers->SetMainTextureScale({4.0f, 1.0f});
  // The posts' outer faces are at 3.9 + 0.25 = 4.15 from the middle, so a width of 8.3 ends flush
  // with them.
  Block(world, root, chequers, {0, 4.2f, kFinishZ}, {kTrackWidth + 1.3f, 1.0f, 0.3f});
  GameObject& confetti = world.CreateObject("Confetti", root);
  confetti.transform().SetPosition({0, 4.8f, kFinishZ});
  auto& ps = confetti.AddComponent<ParticleSystem>();
  // A reference to the system's own settings, so the assignments below take effect without being
  // written back.
  ParticleSystem::Settings& s = ps.settings();
  s.duration = 1.5f;
  // No steady stream: the particles come from the burst of 40 at time 0.
  s.rateOverTime = 0.0f;
  s.bursts = {{.time = 0.0f, .count = 40}};
  s.startSpeed = {3.0f, 6.0f};
  s.startLifetime = {1.5f, 2.2f};
  s.startSize = {0.15f, 0.3f};
  s.gravityModifier = 0.6f;
  s.shape = ParticleSystem::Shape::Hemisphere;
  s.radius = 1.0f;
  s.angularVelocity = {-200.0f, 200.0f};
  s.startColors = {look.color("Player"), look.color("RacerBlue"), look.color("RacerGreen"),
                   look.color("RacerRed"), look.color("TrainBlocker")};
  // White leaves the start colours above as they are.
  auto flat = Material::Create(Colors::white, "Confetti");
  flat->SetShading(Shading::Unlit);
  flat->SetBlendMode(BlendMode::Transparent);
  ps.SetMaterial(flat);

  // Ground and trees beside the track.
  GameObject& ground = Block(world, root, Paint(look, "Ground"), {0, -0.45f, kFinishZ * 0.5f},
                             {8.0f, 1.0f, 16.0f}, PrimitiveType::Plane);
  ground.transform().SetPosition({0, -0.45f, kFinishZ * 0.5f});
  auto leaves = Paint(look, "GroundTuft");
  auto trunk = Paint(look, "Bridge");
  for (int k = 0; k < 14; ++k) {
    float side = k % 2 ? 1.0f : -1.0f;
    // Trees alternate sides at 8.5, 11.5 or 14.5 m from the middle, outside the cliff walls, which
    // end at 6.5.
    float x = side * (kTrackWidth * 0.5f + 5.0f + static_cast<float>(k % 3) * 3.0f);
    float z = 4.0f + static_cast<float>(k) * 8.5f;
    Block(world, root, trunk, {x, 0.3f, z}, {0.35f, 0.6f, 0.35f}, PrimitiveType::Cylinder);
    Block(world, root, leaves, {x, 2.0f, z}, {1.8f, 2.6f, 1.8f}, PrimitiveType::Cone);
  }
}

// A racer: capsule body, sphere head, white visor, and a soft shadow disc under it.
Transform& BuildRacer(World& world, Transform* root, const char* name, const Color& colour, float x,
                      float speed) {
  GameObject& racer = world.CreateObject(name, root);
  // Set before the parts are added: they are given world positions around this point, and moving
  // the racer afterwards would shift them by the same amount again.
  racer.transform().SetPosition({x, 0.0f, 2.0f});
  auto body = Material::Create(colour, name);
  Block(world, &racer.transform(), body, {x, 0.75f, 2.0f}, {0.6f, 0.45f, 0.6f}, PrimitiveType::Capsule);
  Block(world, &racer.transform(), body, {x, 1.45f, 2.0f}, {0.45f, 0.45f, 0.45f}, PrimitiveType::Sphere);
  Block(world, &racer.transform(), Material::Create(Colors::white), {x, 1.5f, 2.2f}, {0.3f, 0.1f, 0.1f});
  auto shadow = Material::Create(Color(0, 0, 0, 0.35f), "Shadow");
  shadow->SetShading(Shading::Unlit);
  shadow->SetBlendMode(BlendMode::Transparent);
  shadow->SetMainTexture(Textures::SoftDot(64, 0.5f));
  GameObject& disc =
      Block(world, &racer.transform(), shadow, {x, 0.02f, 2.0f}, {0.9f, 0.9f, 0.9f}, PrimitiveType::Quad);
  // The quarter turn about x lays the quad flat, and its height of 0.02 keeps it from flickering
  // against the track surface.
  disc.transform().SetEulerAngles({90, 0, 0});
  auto& run = racer.AddComponent<ShowcaseRunner>();
  run.speed = speed;
  // Starting the phase at the racer's x, which differs for each, keeps them from bobbing in step.
  run.phase = x;
  return racer.transform();
}

// Builds the canvas as an object of its own, outside the showcase root, and ties one marker to
// each racer. The colour table has four entries, so racers must hold no more than four.
Canvas& BuildHud(World& world, const Look& look, const std::vector<Transform*>& racers) {
  Canvas& canvas = CreateCanvas(world, "HUD");
  Transform& root = canvas.transform();
  Text& title = CreateText(root, "Title", "LEVEL 1", {900, 120}, 88);
  // Anchored to the top centre, so a negative y moves down from the screen's edge.
  title.rectTransform().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  title.rectTransform().SetAnchoredPosition({0, -120});

  Image& bar =
      CreateImage(root, "LevelBar", {800, 36}, Color(0.1f, 0.15f, 0.25f, 0.55f), Sprites::RoundedPanel(18));
  bar.rectTransform().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  bar.rectTransform().SetAnchoredPosition({0, -230});
  auto& progress = bar.gameObject().AddComponent<ShowcaseBar>();
  // Same order as the racers built in BuildShowcase, so a marker matches its racer's body.
  const char* colours[] = {"Player", "RacerBlue", "RacerGreen", "RacerRed"};
  for (std::size_t k = 0; k < racers.size(); ++k) {
    Image& dot = CreateImage(bar.transform(), std::string("Marker") + std::to_string(k), {44, 44},
                             look.color(colours[k]), Sprites::Circle(64));
    // Both lists grow in the same turn of the loop, which keeps the indices ShowcaseBar relies on
    // equal.
    progress.racers.emplace_back(*racers[k]);
    progress.markers.emplace_back(dot.rectTransform());
  }

  const char* shapes[] = {"RUN", "JEEP", "BOAT"};
  for (int k = 0; k < 3; ++k) {
    Button& b = CreateButton(root, std::string("Shape") + std::to_string(k + 1), shapes[k], {280, 180});
    b.rectTransform().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // Centres at -320, 0 and 320 leave 40 between buttons 280 wide.
    b.rectTransform().SetAnchoredPosition({static_cast<float>(k - 1) * 320.0f, 170});
    if (Image* img = b.GetComponent<Image>()) img->color = k == 0 ? look.color("Player") : Colors::white;
  }
  return canvas;
}

}  // namespace

// Loads the look first, since the render settings, materials, lights and HUD colours are taken
// from it. The racers follow before the dust, camera and HUD, which need their transforms.
void BuildShowcase(World& world, bool keepAcrossLoads) {
  Look look;
  const std::string file = (std::filesystem::path(Application::dataPath()) / "look.json").string();
  // On failure look keeps its defaults and the scene is still built; Paint falls back to white for
  // names that are not in the palette.
  if (scenes::Loaded<Look> loaded = scenes::LoadLookFile(file)) {
    look = std::move(*loaded.value);
  } else {
    Log::Warning("Showcase: " + loaded.error + "; plain colours instead.");
  }
  Graphics::Of(world).settings() = look.render;

  GameObject& root = world.CreateObject("Showcase");
  BuildTrack(world, &root.transform(), look);
  // The player must stay first: the dust and camera use index 0, and BuildHud assigns marker
  // colours by position.
  std::vector<Transform*> racers = {
      &BuildRacer(world, &root.transform(), "Player", look.color("Player"), -0.9f, 5.2f),
      &BuildRacer(world, &root.transform(), "Blue", look.color("RacerBlue"), -2.6f, 5.0f),
      &BuildRacer(world, &root.transform(), "Green", look.color("RacerGreen"), 0.9f, 4.7f),
      &BuildRacer(world, &root.transform(), "Red", look.color("RacerRed"), 2.6f, 5.4f),
  };
  GameObject& dust = world.CreateObject("Dust", racers[0]);
  auto& ps = dust.AddComponent<ParticleSystem>();
  // World space leaves the dust where it was raised instead of carrying it along with the racer it
  // is parented to.
  ps.settings().simulationSpace = ParticleSystem::Space::World;
  ps.settings().rateOverTime = 0.0f;
  // Emission follows distance: 4 per metre at 5.2 m/s is about 21 a second, and none while
  // standing still.
  ps.settings().rateOverDistance = 4.0f;
  ps.settings().startLifetime = {0.5f, 0.9f};
  ps.settings().startSpeed = {0.3f, 0.8f};
  ps.settings().startSize = {0.2f, 0.45f};
  ps.settings().endSize = 1.8f;
  ps.settings().endColor = Colors::white.WithAlpha(0.0f);
  ps.settings().startColor = look.color("StairSlope").WithAlpha(0.7f);
  ps.settings().shape = ParticleSystem::Shape::Hemisphere;
  ps.settings().radius = 0.3f;

  GameObject& sun = world.CreateObject("Sun", &root.transform());
  Light& light = sun.AddComponent<Light>();
  light.SetColor(look.render.sunColor);
  light.SetIntensity(look.render.sunIntensity);
  sun.transform().SetRotation(LookRotation(look.render.sunDirection));

  GameObject& cam = world.CreateObject("Main Camera", &root.transform());
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().SetFieldOfView(55.0f);
  // The 0.9 cancels the player's x of -0.9, giving (0, 5.5, -6), exactly where ShowcaseFollow
  // wants the camera, so the first frame has no glide.
  cam.transform().SetPosition(racers[0]->position() + Vector3{0.9f, 5.5f, -8.0f});
  cam.AddComponent<ShowcaseFollow>().target = Ref<Transform>(*racers[0]);

  Canvas& hud = BuildHud(world, look, racers);
  if (keepAcrossLoads) {
    world.DontDestroyOnLoad(root);
    // The HUD is not a child of root, so it has to be kept separately.
    world.DontDestroyOnLoad(hud.gameObject());
  }
}

void RegisterShowcaseScene() {
  // Registered as a scene, the showcase is not kept across loads.
  SceneManager::Register("Showcase", [](World& w) { BuildShowcase(w, false); });
}

}  // namespace app
