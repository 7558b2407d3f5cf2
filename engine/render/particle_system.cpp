/*
 * Runs particles on the CPU and turns them into camera-facing quads. Simulate does the work of a
 * frame in a fixed order: emit for the elapsed time, move and age all particles, then remove the
 * dead ones. Play, Stop and Pause just set the state that Simulate reads, while Emit adds
 * particles directly, even when the system is stopped. Random values come from one seeded
 * generator, so the order and number of draws determine how an effect looks.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/enabled_list.h"

namespace eng {

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  // EvalKeys reads the first and last key, so neither list may be empty.
  if (colors.empty()) colors = {{Color::White(), 0}};
  if (alphas.empty()) alphas = {{1, 0}};
  // The stable sort keeps the given order of keys with equal times, which form a hard step: the
  // first applies up to that time, the second after it.
  std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

namespace {
// Needs sorted, non-empty keys. Finds the first key at or after t and mixes it with the one
// before: for keys at 0 and 2, t = 0.5 gives a factor of 0.25.
template <class Keys, class Get, class Mix>
auto EvalKeys(const Keys& k, float t, Get get, Mix mix) {
  if (t <= k.front().time) return get(k.front());
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      const float span = k[i].time - k[i - 1].time;
      return mix(get(k[i - 1]), get(k[i]), span > 0 ? (t - k[i - 1].time) / span : 1.0f);
    }
  return get(k.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  Color c = EvalKeys(colors_, t, [](const GradientColorKey& k) { return k.color; },
                     [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
  // Alpha comes from its own keys, at their own times, and replaces the alpha of the colour keys.
  c.a = EvalKeys(alphas_, t, [](const GradientAlphaKey& k) { return k.alpha; },
                 [](float a, float b, float f) { return a + (b - a) * f; });
  return c;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { EnabledList<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { EnabledList<ParticleSystem>::Remove(this); }

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
  // Resuming after a pause keeps the clock; only a start from the stopped state rewinds it. Live
  // particles are kept either way.
  if (!playing_) {
    time_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  // Simulate does nothing while paused, so the flag must go for the remaining particles to finish.
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() { paused_ = true; }
void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::Rand01() {
  // Seeding waits for the first draw, so randomSeed can be set after construction; later changes
  // have no effect.
  if (!seeded_) {
    rng_.seed(randomSeed);
    seeded_ = true;
  }
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& p, int count) {
  // Requests beyond maxParticles are dropped, not queued.
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne(p);
}

void ParticleSystem::EmitOne(const EmitParams& p) {
  Particle q;
  // Direction inside the cone around local +Z; position on the disc of the shape.
  const float a = std::min(std::max(shapeAngle, 0.0f), 90.0f) * kDeg2Rad;
  const float phi = Rand01() * 6.2831853f;
  // A uniform cosine spreads directions evenly over the cone's solid angle; a uniform angle would
  // crowd the axis. At 90 degrees a draw of 0.5 gives cosine 0.5, which is 60 degrees off the
  // axis.
  const float cosT = 1.0f - Rand01() * (1.0f - std::cos(a));
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  Vec3 dir(std::cos(phi) * sinT, std::sin(phi) * sinT, cosT);
  // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
  // radius.
  const float r = shapeRadius * std::sqrt(Rand01());
  const float psi = Rand01() * 6.2831853f;
  Vec3 pos(std::cos(psi) * r, std::sin(psi) * r, 0);
  // World particles are placed through the transform once, here, and then stay independent of the
  // object; local ones are transformed in BuildMesh.
  if (simulationSpace == SimulationSpace::World) {
    const Transform* t = transform();
    pos = t ? t->TransformPoint(pos) : pos;
    dir = t ? t->TransformDirection(dir) : dir;
  }
  // Given positions and velocities are taken as they are, so they must already be in the
  // simulation space. The shape's random draws have happened regardless, so giving these two does
  // not shift the sequence.
  q.position = p.position ? *p.position : pos;
  q.velocity = p.velocity ? *p.velocity : dir * startSpeed;
  q.startSize = p.startSize ? *p.startSize : startSize;
  q.startLifetime = p.startLifetime ? *p.startLifetime : startLifetime;
  q.remainingLifetime = q.startLifetime;
  q.startColor = p.startColor ? *p.startColor : startColor;
  q.color = q.startColor;
  q.size = q.startSize;
  q.rotation = startRotationRange > 0 ? Rand01() * startRotationRange : 0.0f;
  if (p.angularVelocity) q.angularVelocity = *p.angularVelocity;
  else q.angularVelocity = angularVelocityRange > 0 ? (Rand01() * 2 - 1) * angularVelocityRange : 0.0f;
  // A particle without a positive lifetime is discarded, though its random draws are used up.
  if (q.startLifetime > 0) particles_.push_back(q);
}

float Particle::age() const {
  // With lifetime 4 and 1 second left the age is 0.75. A zero lifetime counts as fully aged, which
  // avoids the division.
  return startLifetime > 0 ? 1.0f - std::max(remainingLifetime, 0.0f) / startLifetime : 1.0f;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // Start size 2 with an end factor of 0.5 gives 2 * (1 - 0.5 * 0.5) = 1.5 at half life.
  return p.startSize * (1 + (sizeOverLifetimeEnd - 1) * p.age());
}

void ParticleSystem::SetParticles(std::vector<Particle> p) {
  // Cuts from the end of the list; a negative limit counts as zero.
  if (static_cast<int>(p.size()) > maxParticles) p.resize(std::max(maxParticles, 0));
  for (Particle& q : p) q.size = SizeOf(q);
  particles_ = std::move(p);
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  // Emission for this step; each burst fires when the cycle time passes it, once per cycle.
  if (playing_) {
    // Without a positive duration the cycle practically never ends.
    const float cycle = duration > 0 ? duration : 1e30f;
    float t0 = time_, t1 = time_ + dt;
    // A system that does not loop emits just for what is left of its cycle: at 4.9 of 5 seconds, a
    // step of 0.2 counts as 0.1.
    const float active = loop ? dt : std::max(0.0f, std::min(t1, cycle) - t0);
    // The fraction is carried over, so low rates work at any frame rate. At 10 per second and
    // steps of 0.016, the seventh step reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += std::max(emissionRate, 0.0f) * active;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    // Each pass handles one cycle, so a long step fires the bursts of all the cycles it crosses,
    // up to the limit of 1000. With duration 1, time 0.5 and dt 2 the passes cover 0.5 to 1, 0 to
    // 1 and 0 to 0.5.
    for (int guard = 0; guard < 1000; ++guard) {
      const float end = std::min(t1, cycle);
      // The end is excluded, so a burst exactly on a step boundary fires in the next step and not
      // twice. Bursts timed at or after the cycle's end do not fire.
      for (const ParticleBurst& b : bursts)
        if (b.time >= t0 && b.time < end) Emit(b.count);
      if (t1 < cycle) break;
      if (!loop) {
        playing_ = false;
        break;
      }
      t0 = 0;
      t1 -= cycle;
    }
    time_ = std::min(t1, cycle);
  }
  const Vec3 g = Vec3(0, -9.81f, 0) * gravityModifier;
  // Particles emitted above are also advanced by the full dt. Velocity changes before position, so
  // gravity already acts on this step's movement.
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    const float age = p.age();
    p.color = colorOverLifetimeEnabled ? p.startColor * colorOverLifetime.Evaluate(age) : p.startColor;
    p.size = SizeOf(p);
  }
  // Removal comes after ageing, so particles that ran out in this step are never drawn.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
}

void ParticleSystem::BuildMesh(const Vec3& camRight, const Vec3& camUp, Mesh& out) const {
  std::vector<Vec3> pos;
  std::vector<Color> col;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  pos.reserve(particles_.size() * 4);
  col.reserve(particles_.size() * 4);
  uv.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  const bool local = simulationSpace == SimulationSpace::Local && transform();
  Bounds b;
  bool first = true;
  for (const Particle& p : particles_) {
    const Vec3 c = local ? transform()->TransformPoint(p.position) : p.position;
    const float h = p.size * 0.5f;
    const float cr = std::cos(p.rotation * kDeg2Rad), sr = std::sin(p.rotation * kDeg2Rad);
    // Turns the camera's axes by the particle's rotation and scales them to half its size; at 90
    // degrees r points along camUp and u along -camRight.
    const Vec3 r = (camRight * cr + camUp * sr) * h, u = (camUp * cr - camRight * sr) * h;
    const uint32_t base = static_cast<uint32_t>(pos.size());
    // Bottom-left, top-left, top-right, bottom-right: clockwise as the camera sees it.
    pos.insert(pos.end(), {c - r - u, c - r + u, c + r + u, c + r - u});
    uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    col.insert(col.end(), 4, p.color);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    // The first particle starts the box, which keeps the origin out of it; with no particles it
    // stays empty at the origin.
    if (first) {
      b = {c, Vec3(h)};
      first = false;
    } else {
      b.Encapsulate(c - Vec3(h));
      b.Encapsulate(c + Vec3(h));
    }
  }
  // At four vertices each, 16383 particles still fit 16-bit indices and 16384 need 32-bit ones.
  out.indexFormat = pos.size() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
  out.SetVertices(std::move(pos));
  out.SetColors(std::move(col));
  out.SetUVs(std::move(uv));
  out.SetTriangles(std::move(idx), 0);
  out.SetBounds(b);
}

const MaterialPtr& ParticleSystem::renderMaterial() {
  if (material) return material;
  // Created once per system and kept, so clearing `material` later brings back the same default.
  if (!defaultMaterial_) {
    defaultMaterial_ = std::make_shared<Material>("Particles/Alpha Blended");
    defaultMaterial_->SetMainTexture(DefaultSpotTexture());
  }
  return defaultMaterial_;
}

TexturePtr DefaultSpotTexture() {
  static Texture2DPtr tex = [] {
    constexpr int n = 64;
    auto t = std::make_shared<Texture2D>(n, n, TextureFormat::RGBA32, true);
    t->name = "Default-Particle";
    t->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres map to -1..1, from -0.984 to 0.984 over 64 pixels, so the spot is
        // symmetric.
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // A smoothstep on the distance fades without a visible rim: alpha is 0.5 halfway out and 0
        // from radius 1 into the corners.
        t->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
      }
    t->Apply();
    return t;
  }();
  return tex;
}

}  // namespace eng
