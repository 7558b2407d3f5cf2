// AudioListener: the ears, at its object's transform (the first active listener counts). The global
// switches live here too: pause() silences every sound until resumed (the pause menu), volume() is the
// master volume.
#pragma once

#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
 public:
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float v);

  void Awake() override;
  void OnDestroy() override;
};

// Installs the audio device for the run and the per-frame update (sources, listener, device), and
// tears them down again. Start picks OpenAL unless `headless` or no device opens.
class AudioSystem {
 public:
  static void Start(bool headless);
  static void Shutdown();
  // The per-frame work: push every source and the listener to the device, then update it.
  static void Update(float realDelta);
};

}  // namespace eng
