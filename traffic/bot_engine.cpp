/*
 * Update feeds the outputs of the bot_AI on the same object and the speed from realspeed to Apply,
 * which leaves the torques and steering angle in public fields. Nothing is computed until both
 * components are found.
 */
#include "traffic/bot_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "traffic/bot_ai.h"
#include "traffic/clone_remap.h"
#include "traffic/realspeed.h"

void bot_engine::Start() {
  if (eng::GameObject* c = com.get())
    if (auto* body = gameObject()->GetComponent<eng::Rigidbody>())
      body->SetCenterOfMass(transform()->InverseTransformPoint(c->transform()->position()));
}

void bot_engine::OnEnable() {
  if (eng::GameObject* a = audio1.get())
    if (auto* src = a->GetComponent<eng::AudioSource>(); src && src->clip && !src->isPlaying()) src->Play();
}

void bot_engine::OnCloned(const eng::CloneMap& map) {
  com = traffic::Remap(com, map);
  audio1 = traffic::Remap(audio1, map);
  stopsign = traffic::Remap(stopsign, map);
}

void bot_engine::Update() {
  if (!ai_) ai_ = gameObject()->GetComponent<bot_AI>();
  if (!speed_) speed_ = gameObject()->GetComponent<realspeed>();
  if (!ai_ || !speed_) return;
  Apply(ai_->Horizon, ai_->Vertic, speed_->spe);
  // The pitch runs from 0.6 at standstill to about 1.93 at a speed of 80 and stays there above it.
  if (eng::GameObject* a = audio1.get())
    if (auto* src = a->GetComponent<eng::AudioSource>()) src->pitch = 0.6f + std::min(std::abs(speed_->Speed), 80.0f) / 60.0f;
}

void bot_engine::Apply(float horizon, float vertic, int speed) {
  Hor = horizon;
  Ver = vertic;
  sp = speed;
  mottorq = brktorq = 0;
  // A pedal against the motion brakes: Ver -0.5 at sp 12 gives brktorq 20 with brk 40. Once sp is
  // 0 the same pedal gives mottorq -25 with mot 50, so the bot reverses.
  if (Ver > 0) {
    if (sp < 0) brktorq = Ver * brk;
    else mottorq = Ver * mot;
  } else if (Ver < 0) {
    if (sp > 0) brktorq = -Ver * brk;
    else mottorq = Ver * mot;
  } else if (sp == 0) {
    brktorq = brk;
  }
  if (eng::GameObject* lamp = stopsign.get(); lamp && lamp->activeSelf() != (brktorq != 0)) lamp->SetActive(brktorq != 0);
  strangl = Hor * str;
}
