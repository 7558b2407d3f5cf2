// SoftCarActivity's reports of the display: its rotation (the accelerometer's axes turn with it) and the
// cut-out's safe insets (the UI's safe area). Called on Android's UI thread; both stores are atomic.
#include <jni.h>

#include "engine/platform/device_tilt.h"
#include "engine/ui/screen.h"

extern "C" JNIEXPORT void JNICALL Java_com_quillmarten_zuvo_SoftCarActivity_nativeSetDisplay(
    JNIEnv*, jclass, jint rotation, jint left, jint top, jint right, jint bottom) {
  eng::SetDisplayRotation(rotation);
  eng::ui::Screen::SetSafeInsets(left, top, right, bottom);
}
