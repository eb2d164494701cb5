#include <gtest/gtest.h>

#include <string>

#include "PropFixture.h"
#include "engine/Operations.h"
#include "graphics/LineRenderer.h"
#include "graphics/ParticleSystem.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "race/EGA_Laser.h"
#include "scenes/TrackProps.h"

using namespace engine;
using namespace props_test;

namespace {

ParticleSystem& QuietSystem(GameObject& go) {
  ParticleSystem::Settings s;
  s.playOnAwake = false;
  return go.AddComponent<ParticleSystem>(s);
}

// A laser at the origin looking along +z, 10 long, with a glow below it, a hit effect (with its
// own sparks) below it too, and its beam starting at a child 0.2 ahead. A wall stands across
// z = 4.5 .. 5.5 unless removed.
class LaserTest : public PropTest {
 protected:
  LaserTest() {
    World::ConstructionScope scope(world);
    wall = &world.CreateObject("Wall");
    wall->transform().SetPosition({0.0f, 0.0f, 5.0f});
    wall->AddComponent<BoxCollider>(Vector3{4.0f, 4.0f, 1.0f});

    GameObject& go = world.CreateObject("Laser");
    line = &go.AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    material = Material::Create(Colors::red);
    line->SetMaterial(material);
    line->SetEnabled(false);
    GameObject& spawn = world.CreateObject("SpawnPos", &go.transform());
    spawn.transform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    GameObject& glowObject = world.CreateObject("Glow", &go.transform());
    glow = &QuietSystem(glowObject);
    hitEffect = &world.CreateObject("HitEffect", &go.transform());
    sparks = &QuietSystem(*hitEffect);
    laser = &go.AddComponent<EGA_Laser>();
    laser->HitEffect = hitEffect;
    laser->HitOffset = 0.5f;
    laser->MaxLength = 10.0f;
    laser->MainTextureLength = 2.0f;
    laser->NoiseTextureLength = 0.5f;
    laser->spawnPos = &spawn.transform();
  }

  void RemoveWall() {
    world.Destroy(*wall);
    world.Frame();  // the wall is removed at the end of this frame
  }

  GameObject* wall = nullptr;
  GameObject* hitEffect = nullptr;
  LineRenderer* line = nullptr;
  std::shared_ptr<Material> material;
  ParticleSystem* glow = nullptr;
  ParticleSystem* sparks = nullptr;
  EGA_Laser* laser = nullptr;
};

TEST_F(LaserTest, TakesItsLineAndTheSystemsBelowItWhenFirstActive) {
  EXPECT_EQ(laser->Length, (Vector4{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(laser->LaserSaver);
  EXPECT_FALSE(laser->UpdateSaver);
  world.Frame();
  EXPECT_EQ(laser->Laser.Get(), line);
  ASSERT_EQ(laser->Effects.size(), 2u);  // the glow and the hit effect's sparks
  ASSERT_EQ(laser->Hit.size(), 1u);
  EXPECT_EQ(laser->Hit[0].Get(), sparks);
}

TEST_F(LaserTest, BeamEndsOnTheSurfaceItHits) {
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(0), {0.0f, 0.0f, 0.2f}));
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 4.5f}));
  // The hit effect stands off the surface along its normal, unrotated.
  EXPECT_TRUE(Near(hitEffect->transform().position(), {0.0f, 0.0f, 4.0f}));
  EXPECT_TRUE(SameRotation(hitEffect->transform().rotation(), kIdentity));
  EXPECT_TRUE(glow->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_NEAR(laser->Length.x, 9.0f, 1e-4f);  // 2 x 4.5
  EXPECT_NEAR(laser->Length.z, 2.25f, 1e-4f);
  EXPECT_EQ(laser->Length.y, 1.0f);
  EXPECT_EQ(laser->Length.w, 1.0f);
  // Switched on once, by its first update.
  EXPECT_TRUE(line->enabled());
  EXPECT_TRUE(laser->LaserSaver);
}

// The texture scales written at an update are the lengths the previous update measured.
TEST_F(LaserTest, TextureScalesFollowTheBeamLengthOneUpdateLate) {
  world.Frame();
  EXPECT_EQ(material->GetTextureScale("_MainTex"), (Vector2{1.0f, 1.0f}));
  EXPECT_EQ(material->GetTextureScale("_Noise"), (Vector2{1.0f, 1.0f}));
  world.Frame();
  EXPECT_NEAR(material->GetTextureScale("_MainTex").x, 9.0f, 1e-4f);
  EXPECT_NEAR(material->GetTextureScale("_Noise").x, 2.25f, 1e-4f);
  EXPECT_EQ(material->GetTextureScale("_MainTex").y, 1.0f);
}

TEST_F(LaserTest, BeamFollowsTheLasersOwnForwardAxis) {
  laser->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // looks along +x: misses the wall
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {10.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(line->GetPosition(0), {0.2f, 0.0f, 0.0f}));
}

TEST_F(LaserTest, WithoutAHitTheBeamEndsMaxLengthAheadAndTheHitSparksStop) {
  world.Frame();
  ASSERT_TRUE(sparks->isPlaying());
  RemoveWall();
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 10.0f}));
  EXPECT_TRUE(Near(hitEffect->transform().position(), {0.0f, 0.0f, 10.0f}));
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_TRUE(glow->isPlaying());  // only the hit effect's systems stop
  EXPECT_NEAR(laser->Length.x, 20.0f, 1e-4f);
  EXPECT_NEAR(laser->Length.z, 5.0f, 1e-4f);
  // Hitting again plays them again.
  GameObject& block = world.CreateObject("Block");
  block.transform().SetPosition({0.0f, 0.0f, 7.0f});
  block.AddComponent<BoxCollider>(Vector3{1.0f});
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 6.5f}));
  EXPECT_TRUE(sparks->isPlaying());
}

TEST_F(LaserTest, NothingWithinMaxLengthIsNoHit) {
  laser->MaxLength = 3.0f;
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 3.0f}));
  EXPECT_FALSE(glow->isPlaying());
  EXPECT_NEAR(laser->Length.x, 6.0f, 1e-4f);
}

// A body crossing the beam cuts it short.
TEST_F(LaserTest, ABodyInTheBeamCutsItShort) {
  GameObject& racer = world.CreateObject("Racer");
  racer.transform().SetPosition({0.0f, 0.0f, 2.0f});
  racer.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
  racer.AddComponent<SphereCollider>(0.5f);
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 1.5f}, 1e-3f));
  EXPECT_TRUE(Near(hitEffect->transform().position(), {0.0f, 0.0f, 1.0f}, 1e-3f));
}

TEST_F(LaserTest, DisablePrepareFreezesTheBeamAndSwitchesItOff) {
  world.Frame();
  ASSERT_TRUE(glow->isPlaying());
  EXPECT_TRUE(Operations::Call(*laser, "DisablePrepare"));
  EXPECT_FALSE(line->enabled());
  EXPECT_TRUE(laser->UpdateSaver);
  EXPECT_FALSE(glow->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  // Frozen: the end stays although the wall goes and the laser turns; the start and the texture
  // scales still update; the line stays off.
  RemoveWall();
  laser->transform().SetPosition({1.0f, 0.0f, 0.0f});
  world.Frame();
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {0.0f, 0.0f, 4.5f}));
  EXPECT_TRUE(Near(line->GetPosition(0), {1.0f, 0.0f, 0.2f}));
  EXPECT_NEAR(material->GetTextureScale("_MainTex").x, 9.0f, 1e-4f);
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(glow->isPlaying());
}

TEST_F(LaserTest, ALineSwitchedOffByTheSceneLaterStaysOff) {
  world.Frame();
  ASSERT_TRUE(laser->LaserSaver);
  line->SetEnabled(false);
  world.Frame();
  EXPECT_FALSE(line->enabled());
}

TEST_F(LaserTest, WithoutALineRendererNothingHappens) {
  world.Destroy(*line);
  world.FlushDestroyed();
  world.Frame();
  world.Frame();
  EXPECT_TRUE(laser->Laser.IsNone());
  EXPECT_FALSE(glow->isPlaying());
  EXPECT_TRUE(Near(hitEffect->transform().position(), {0.0f, 0.0f, 0.0f}));
}

TEST_F(LaserTest, WithoutASpawnPointTheBeamStartsAtTheLaser) {
  laser->spawnPos = nullptr;
  laser->transform().SetPosition({0.0f, 1.0f, 0.0f});
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(0), {0.0f, 1.0f, 0.0f}));
}

// ---- the laser gate

TEST_F(PropTest, LaserGateBeamRunsAcrossTheTrackToTheFarPost) {
  GameObject& gate = MakeLaserGate(world, nullptr, {0.0f, 2.0f, 40.0f}, 10.0f, TheLook(), 9, 1.0f);
  auto* laser = gate.transform().Find("Laser")->GetComponent<EGA_Laser>();
  ASSERT_NE(laser, nullptr);
  auto* line = laser->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->enabled());
  world.Frame();
  EXPECT_TRUE(line->enabled());
  // The far post's inner face: 5 + 0.6 - 0.15.
  const Vector3 end = line->GetPosition(1);
  EXPECT_TRUE(Near(end, {5.45f, 3.0f, 40.0f}, 1e-3f));
  EXPECT_NEAR(line->GetPosition(0).x, -5.4f, 1e-3f);
  EXPECT_EQ(laser->Effects.size(), 2u);
  EXPECT_EQ(laser->Hit.size(), 1u);
  for (const auto& ps : laser->Effects) EXPECT_TRUE(ps->isPlaying());

  // A racer in the middle of the track cuts the beam.
  GameObject& racer = world.CreateObject("Racer");
  racer.SetLayer(8);
  racer.transform().SetPosition({0.0f, 3.0f, 40.0f});
  racer.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
  racer.AddComponent<BoxCollider>(Vector3{1.0f});
  world.Frame();
  EXPECT_TRUE(Near(line->GetPosition(1), {-0.5f, 3.0f, 40.0f}, 1e-3f));
}

}  // namespace
