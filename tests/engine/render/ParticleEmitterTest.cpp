/*
 * Drives an emitter by hand through Play and Update with chosen time steps, then checks how many
 * particles live, how fast they move and what AppendVertices makes of them. Particles come from a
 * burst inside Play and from a rate spread over the duration. The emitter is alive while particles
 * remain, which can outlast the time it is emitting.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

const glm::mat4 kAt = glm::translate(glm::mat4(1.0f), {1, 2, 3});

// Start and end values differ in size and colour, so the blend over a particle's life can be read
// off the vertices.
ParticleSettings Burst(int count) {
  ParticleSettings s;
  s.burstCount = count;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 1.0f;
  s.speedMin = 2.0f;
  s.speedMax = 3.0f;
  s.sizeStart = 0.4f;
  s.sizeEnd = 0.0f;
  s.colorStart = {1, 0, 0, 1};
  s.colorEnd = {0, 0, 1, 0};
  return s;
}

TEST(ParticleEmitter, BurstLivesItsLifetimeThenTheEffectIsDone) {
  ParticleEmitter e(Burst(30));
  EXPECT_FALSE(e.alive());
  e.Play(kAt);
  ASSERT_EQ(e.particles().size(), 30u);
  EXPECT_TRUE(e.alive());
  // The whole burst came out in Play, so nothing is left to emit although 30 particles live.
  EXPECT_FALSE(e.emitting());
  for (const Particle& p : e.particles()) {
    EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    EXPECT_GE(glm::length(p.velocity), 2.0f - 1e-4f);
    EXPECT_LE(glm::length(p.velocity), 3.0f + 1e-4f);
  }
  e.Update(0.49f, kAt);
  EXPECT_EQ(e.particles().size(), 30u) << "none dies before the shortest lifetime";
  // 0.49 + 0.52 = 1.01 s, just past the longest lifetime of 1 s.
  e.Update(0.52f, kAt);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.alive());
}

TEST(ParticleEmitter, SizeAndColourFollowTheParticlesAge) {
  ParticleSettings s = Burst(1);
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  ParticleEmitter e(s);
  e.Play(kAt);
  e.Update(0.25f, kAt);
  std::vector<ParticleVertex> v;
  e.AppendVertices(v);
  ASSERT_EQ(v.size(), 1u);
  // At a quarter of its life the particle has 0.4 × 0.75 = 0.3 of size left; red and alpha fall
  // from 1 to 0.75 while blue rises to 0.25.
  EXPECT_NEAR(v[0].size, 0.3f, 1e-5f);
  EXPECT_NEAR(v[0].color.r, 0.75f, 1e-5f);
  EXPECT_NEAR(v[0].color.b, 0.25f, 1e-5f);
  EXPECT_NEAR(v[0].color.a, 0.75f, 1e-5f);
  EXPECT_NEAR(glm::length(v[0].position - glm::vec3(1, 2, 3)), 0.25f * glm::length(e.particles()[0].velocity), 1e-4f);
}

TEST(ParticleEmitter, EmitterScaleShrinksTheWholeEffect) {
  ParticleSettings s = Burst(1);
  ParticleEmitter e(s, 7);
  e.Play(glm::scale(kAt, glm::vec3(0.5f)));
  std::vector<ParticleVertex> v;
  e.AppendVertices(v);
  // Half scale halves the size, 0.4 to 0.2, and the top speed, 3 to 1.5.
  EXPECT_NEAR(v[0].size, 0.2f, 1e-5f);
  EXPECT_LE(glm::length(e.particles()[0].velocity), 1.5f + 1e-4f);
}

TEST(ParticleEmitter, ConeSpreadKeepsDirectionsAroundTheEmittersUp) {
  ParticleSettings s = Burst(200);
  s.spreadAngle = 30.0f;
  ParticleEmitter e(s);
  e.Play(kAt);
  for (const Particle& p : e.particles()) {
    // The emitter is not rotated, so its up is world +Y and the y of a unit direction is the
    // cosine of its angle to up: within 30° it is at least about 0.866.
    EXPECT_GE(glm::normalize(p.velocity).y, std::cos(glm::radians(30.0f)) - 1e-4f);
  }
}

TEST(ParticleEmitter, RateEmitsOverTheDurationAndLoopingNeverEnds) {
  ParticleSettings s = Burst(0);
  s.emissionRate = 8.0f;
  s.duration = 1.0f;
  s.lifetimeMin = s.lifetimeMax = 5.0f;
  ParticleEmitter once(s);
  once.Play(kAt);
  for (int i = 0; i < 16; ++i) once.Update(0.125f, kAt);  // steps exact in binary
  // The 16 steps cover 2 s, but only the first second emits, one particle per step at 8 a second.
  // The 5 s lifetime keeps deaths out of the count.
  EXPECT_EQ(once.particles().size(), 8u);
  EXPECT_FALSE(once.emitting());

  s.loop = true;
  ParticleEmitter looping(s);
  looping.Play(kAt);
  for (int i = 0; i < 24; ++i) looping.Update(0.125f, kAt);
  EXPECT_TRUE(looping.emitting());
  // 3 s at 8 a second, three times the duration, with none old enough to die.
  EXPECT_EQ(looping.particles().size(), 24u);
  looping.Stop();
  EXPECT_TRUE(looping.alive()) << "stopping lets living particles finish";
  looping.Clear();
  EXPECT_FALSE(looping.alive());
}

TEST(ParticleEmitter, CountScaleAndCapLimitTheBurst) {
  ParticleSettings s = Burst(40);
  s.maxParticles = 25;
  ParticleEmitter capped(s);
  capped.Play(kAt);
  EXPECT_EQ(capped.particles().size(), 25u);

  ParticleEmitter fewer(Burst(40));
  fewer.SetCountScale(0.5f);
  fewer.Play(kAt);
  EXPECT_EQ(fewer.particles().size(), 20u);
  ParticleEmitter tiny(Burst(3));
  tiny.SetCountScale(0.01f);
  tiny.Play(kAt);
  // 3 × 0.01 = 0.03 would round to no particle at all.
  EXPECT_EQ(tiny.particles().size(), 1u) << "a burst never scales to nothing";

  // Absurd designer values stay within the cap instead of overflowing a count.
  ParticleSettings flood = Burst(2'000'000'000);
  flood.emissionRate = 1e30f;
  flood.duration = 1.0f;
  ParticleEmitter huge(flood);
  huge.SetCountScale(1e30f);
  huge.Play(kAt);
  // This step exercises the rate as well: 1e30 / 60 is far beyond what an int can hold.
  huge.Update(1.0f / 60.0f, kAt);
  EXPECT_EQ(huge.particles().size(), static_cast<std::size_t>(flood.maxParticles));
}

TEST(ParticleSettings, ValidatedOrdersRangesAndGivesLoopsACycle) {
  ParticleSettings s;
  s.lifetimeMin = 2.0f;
  s.lifetimeMax = 1.0f;
  s.speedMin = -4.0f;
  s.burstCount = -2;
  s.loop = true;
  s.duration = 0.0f;
  const ParticleSettings v = s.Validated();
  // Of a reversed pair the minimum wins: the maximum is raised to 2.
  EXPECT_EQ(v.lifetimeMax, 2.0f);
  EXPECT_EQ(v.speedMin, 0.0f);
  EXPECT_EQ(v.burstCount, 0);
  EXPECT_GT(v.duration, 0.0f);
}

}  // namespace
}  // namespace engine
