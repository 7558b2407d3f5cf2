/*
 * Opens an SDL window whose picture is drawn into a separate framebuffer, and turns SDL events
 * into Input calls. Init creates the window, the context and the device in that order, then
 * UpdateSize allocates the frame and gives it to the device as its screen target. PumpEvents
 * rechecks the frame's size and sample count before it drains the event queue; Present blits the
 * frame to framebuffer 0 and swaps. The frame's size in drawable pixels is shared state: the blits
 * use it, and mouse and finger positions are scaled to it.
 */
#include "engine/render/gles3/sdl_display.h"

#include <SDL.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/quality_settings.h"
#include "engine/core/log.h"
#include "engine/io/image.h"
#include "engine/platform/device_tilt.h"
#include "engine/render/gles3/gl_device.h"

namespace eng {

namespace {

// The range tests need letters, digits 1 to 9 and F keys to be consecutive in both enums:
// SDL_SCANCODE_C is two past A and gives Key::A + 2. Zero is handled in the switch because SDL
// places it after 9, on the main row and on the keypad alike. Scancodes name physical positions,
// so the result doesn't follow the keyboard layout.
Key MapScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_GRAVE: return Key::BackQuote;
    default: return Key::None;
  }
}

// When `ok` comes back false the returned A is only a filler and the caller must drop it, as
// PumpEvents does.
GamepadButton MapButton(Uint8 b, bool& ok) {
  ok = true;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: ok = false; return GamepadButton::A;
  }
}

void TextInputHandler(bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

// Radius of the stick's resting circle, compared squared: (0.1, 0.1) gives 0.02 against 0.0225 and
// counts as at rest, while (0.12, 0.12) gives 0.0288 and tilts.
constexpr float kStickDeadZone = 0.15f;

// Owns the window, context, device, frame, controller and sensor. Handles stay null or 0 until
// they are created, so the destructor also works after an Init that stopped halfway. The other
// methods expect Init to have succeeded; UpdateSize, for one, uses the window and the device
// unchecked.
class SdlDisplay : public Display {
 public:
  // The order matters: the device and the frame hold GL objects, so they go while the context is
  // still current, and the context goes before its window. SDL_Quit comes last because the closing
  // calls above still need SDL.
  ~SdlDisplay() override {
    Input::SetTextInputHandler(nullptr);
    if (device_) {
      // Uninstalled first, so that the installed pointer never refers to a destroyed device.
      RenderDevice::Install(nullptr);
      device_.reset();
    }
    DestroyFrame();
    if (pad_) SDL_GameControllerClose(pad_);
    if (sensor_) SDL_SensorClose(sensor_);
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // On false, `error` holds the reason and whatever was already created is left to the destructor.
  // Missing controller or sensor support isn't a failure; only video, the window and the context
  // are required.
  bool Init(const DisplayConfig& c, std::string& error) {
    // The hints come before SDL_Init because SDL reads them while its subsystems start. This one
    // makes SDL use EGL rather than GLX on X11.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches and the mouse are fed to Input separately. With SDL's conversion between them left
    // on, one tap could arrive both as a finger and as a click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The accelerometer is read through the sensor API below, so it is kept out of the joystick
    // list.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // Android's back button arrives as a key (Escape, as on the desktop) instead of closing the game.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot start SDL video: ") + SDL_GetError();
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Warning(std::string("no game controllers: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) OpenAccelerometer();
    // Context attributes have to be set before the window is created, since SDL chooses the
    // window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffer
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    ctx_ = SDL_GL_CreateContext(window_);
    if (!ctx_) {
      error = std::string("cannot create a GL ES 3.0 context: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window_, ctx_);
    // Waits for vertical sync when the driver allows it and otherwise swaps at once.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    // SDL starts text input with the video; fields ask for it when they take focus.
    SDL_StopTextInput();
    Input::SetTextInputHandler(&TextInputHandler);
    // The device needs a current context, so it is built only after SDL_GL_MakeCurrent.
    device_ = std::make_unique<GlesDevice>();
    RenderDevice::Install(device_.get());
    Log::Info("window " + std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + device_->renderer());
    // Has to follow the device's creation, because it passes the new framebuffer to the device.
    UpdateSize();
    return true;
  }

  // Returns false once a quit or close event has been seen, but still handles the rest of the
  // queue first.
  bool PumpEvents() override {
    UpdateSize();  // a new anti-aliasing preset takes effect at once
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const bool down = e.type == SDL_KEYDOWN;
          // Key repeats are skipped, or holding F11 would keep flipping the mode. The key is still
          // fed to Input afterwards like the others.
          if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
          if (!e.key.repeat) Input::FeedKey(MapScancode(e.key.keysym.scancode), down);
          break;
        }
        case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
          // Only the left button acts as a finger. The SDL_TOUCH_MOUSEID test drops mouse events
          // that SDL made from touches.
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            Input::FeedTouchDown(0, MousePos(e.button.x, e.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          // Motion counts only while the button is held; a hovering mouse feeds nothing.
          if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) Input::FeedTouchMove(0, MousePos(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = false;
            Input::FeedTouchUp(0);
          }
          break;
        case SDL_MOUSEWHEEL: Input::FeedScroll(static_cast<float>(e.wheel.y)); break;
        case SDL_FINGERDOWN: {
          // SDL's finger ids can be any 64-bit value, so each new touch gets a small id that it
          // keeps until it lifts.
          const int id = FreeFingerId();
          fingers_[e.tfinger.fingerId] = id;
          Input::FeedTouchDown(id, FingerPos(e.tfinger.x, e.tfinger.y));
          break;
        }
        case SDL_FINGERMOTION: {
          auto it = fingers_.find(e.tfinger.fingerId);
          // Motion of a finger whose press wasn't recorded is ignored.
          if (it != fingers_.end()) Input::FeedTouchMove(it->second, FingerPos(e.tfinger.x, e.tfinger.y));
          break;
        }
        case SDL_FINGERUP: {
          auto it = fingers_.find(e.tfinger.fingerId);
          if (it != fingers_.end()) {
            Input::FeedTouchUp(it->second);
            fingers_.erase(it);
          }
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          // One controller is used at a time; others added while it is open are ignored. SDL also
          // sends this event at startup for controllers already plugged in.
          if (!pad_) {
            pad_ = SDL_GameControllerOpen(e.cdevice.which);
            if (pad_) {
              // In the added event `which` is a device index, but later events carry the instance
              // id. That id is stored here so they can be matched to this controller.
              padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
              Input::FeedGamepadConnected(true);
              Log::Info(std::string("game controller: ") + SDL_GameControllerName(pad_));
            }
          }
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          if (pad_ && e.cdevice.which == padId_) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            Input::FeedGamepadConnected(false);
          }
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (pad_ && e.caxis.which == padId_ && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
            // SDL reports up as negative, so a stick pushed fully up goes from -32767 to -1 here
            // and to 1 after the flip below.
            float v = e.caxis.value / 32767.0f;
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;  // up is positive
            // The cast relies on GamepadAxis listing its axes in SDL's order.
            Input::FeedGamepadAxis(static_cast<GamepadAxis>(axis), v);
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          bool ok;
          const GamepadButton b = MapButton(e.cbutton.button, ok);
          if (ok && pad_ && e.cbutton.which == padId_) Input::FeedGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        }
        case SDL_SENSORUPDATE:
          if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
            // The reading is corrected for the current display rotation, because the sensor's axes
            // are fixed to the device and not to the picture.
            Input::FeedAcceleration(TiltFromAccelerometer(e.sensor.data, DisplayRotation()));
          }
          break;
        default: break;
      }
    }
    // Runs after the queue is drained, so a pushed stick overrides accelerometer readings that
    // arrived in the same call.
    StickAsTilt();
    return open;
  }

  void Present() override {
    if (!frameFbo_) return;
    ResolveInto(0);
    SDL_GL_SwapWindow(window_);
  }

  int width() const override { return w_; }
  int height() const override { return h_; }
  bool headless() const override { return false; }

  // Reads back the device's current screen target, so it works after Present as well as before it.
  // The rows come bottom first and WritePngAtomically turns them over.
  bool SaveScreenshot(const std::string& path) override {
    std::vector<uint8_t> px;
    int w, h;
    if (!device_) return false;
    bool ok;
    if (samples_ > 0) {
      // A multisampled frame cannot be read directly: resolve it into a plain one first.
      ResolveInto(resolveFbo_);
      device_->SetScreenTarget(resolveFbo_, w_, h_);
      ok = device_->ReadScreen(px, w, h);
      // Restored whether or not the read worked. Later passes would otherwise draw into the
      // resolve buffer, which has no depth attachment.
      device_->SetScreenTarget(frameFbo_, w_, h_);
    } else {
      ok = device_->ReadScreen(px, w, h);
    }
    return ok && WritePngAtomically(path, px.data(), w, h);
  }

 private:
  // Keeps the first accelerometer that opens and moves on past one that doesn't. With none,
  // sensor_ stays null and sensor events are ignored.
  void OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) return;
      }
  }

  // The third component completes a unit vector: (0.6, 0) gives (0.6, 0, -0.8). In a corner such
  // as (1, 1) the remainder is -1, and the clamp to 0 keeps the square root from yielding NaN. On
  // return to the dead zone the upright vector is fed just once, after which the stick no longer
  // overrides the accelerometer.
  void StickAsTilt() {
    if (!pad_) return;
    const float x = Input::GetGamepadAxis(GamepadAxis::LeftX), y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (x * x + y * y > kStickDeadZone * kStickDeadZone) {
      // Pushing the stick tilts the device: right is +x, forward is +y, the rest stays on -z.
      Input::FeedAcceleration(Vec3(x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))));
      stickTilting_ = true;
    } else if (stickTilting_) {
      Input::FeedAcceleration(Vec3(0, 0, -1));
      stickTilting_ = false;
    }
  }

  // Keys and buttons let go of in another window would otherwise stay held.
  void ReleaseEverything() {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) Input::FeedKey(static_cast<Key>(k), false);
    // Clearing mouseDown_ as well means that a button-up arriving later isn't fed as a second
    // release.
    if (mouseDown_) Input::FeedTouchUp(0);
    mouseDown_ = false;
  }

  void ToggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of SDL_WINDOW_FULLSCREEN, so a window in
    // either mode counts as full screen.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateSize();
  }

  // Converts window units, y down, to frame pixels, y up. The two sizes differ on high-density
  // screens: in an 800x600 window with a 1600x1200 frame, (100, 50) becomes (200, 1100). A window
  // size of 0 falls back to a scale of 1 instead of dividing by it.
  Vec2 MousePos(int x, int y) const {
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(w_) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(h_) / wh : 1.0f;
    return {x * sx, h_ - y * sy};
  }
  // SDL gives touches as fractions of the window with y down, so (0.25, 0.25) in a 1600x1200 frame
  // becomes (400, 900).
  Vec2 FingerPos(float nx, float ny) const { return {nx * w_, (1.0f - ny) * h_}; }

  // Finds the lowest id not in use, counting 0 as taken while the mouse is down. With the mouse
  // held and one finger on 1 the next touch gets 2; ids of lifted fingers are used again.
  int FreeFingerId() const {
    std::set<int> used;
    if (mouseDown_) used.insert(0);
    for (auto& [k, v] : fingers_) used.insert(v);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
  }

  // Copies (and, multisampled, resolves) the frame into `fbo`.
  void ResolveInto(GLuint fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // The scissor test clips blits too, so a rectangle left over from drawing would cut the copy
    // short.
    glDisable(GL_SCISSOR_TEST);
    // Source and destination rectangles are equal because GL ES doesn't allow scaling in a
    // multisample resolve. Only colour is copied; neither target needs the frame's depth.
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the frame bound again for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  }

  // MSAA samples of the frame: the quality preset's, within what the driver offers. Software
  // rasterisers shade every sample and turn a 25 ms frame into seconds, so they get none.
  static int FrameSamples() {
    // Queried once, on the first call, which therefore needs a current context.
    static const GLint most = [] {
      if (IsSoftwareRasterizer()) return 0;
      GLint m = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &m);
      return m;
    }();
    // A preset asking for 8 samples on a driver that offers 4 gets 4; 0 means a plain frame.
    return std::clamp(eng::QualitySettings::Current().antiAliasing, 0, static_cast<int>(most));
  }

  // Rebuilds the frame when the drawable size or the sample count has changed and otherwise
  // returns early, which makes it cheap enough for each PumpEvents. A rebuild discards the old
  // picture.
  void UpdateSize() {
    int w, h;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero-sized attachment would make the framebuffer incomplete, so each side is at least one
    // pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int samples = FrameSamples();
    if (frameFbo_ && w == w_ && h == h_ && samples == samples_) return;
    w_ = w;
    h_ = h;
    samples_ = samples;
    DestroyFrame();
    glGenFramebuffers(1, &frameFbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    // With 0 samples this call allocates ordinary storage, so one path serves both cases. Colour
    // and depth must have the same sample count for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w_, h_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w_, h_);
    // Only a multisampled frame needs the extra buffer; it uses the same RGBA8 format, as a
    // resolve requires.
    if (samples_ > 0) {
      glGenFramebuffers(1, &resolveFbo_);
      glGenRenderbuffers(1, &resolveRb_);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w_, h_);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("frame buffer incomplete");
    // The device still holds the name of the framebuffer just deleted, so it has to be given the
    // new one after each rebuild.
    device_->SetScreenTarget(frameFbo_, w_, h_);
  }

  // Needs the context to be current if anything was allocated. Resetting the names to 0 makes a
  // second call harmless and tells Present and UpdateSize that there is no frame.
  void DestroyFrame() {
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveRb_) glDeleteRenderbuffers(1, &resolveRb_);
    frameFbo_ = colorRb_ = depthRb_ = resolveFbo_ = resolveRb_ = 0;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  std::unique_ptr<GlesDevice> device_;
  GLuint frameFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  GLuint resolveFbo_ = 0, resolveRb_ = 0;  // plain copy of a multisampled frame for screenshots
  // 0 means the frame is plain and no resolve buffer exists.
  int samples_ = 0;
  // Frame size in drawable pixels, which can differ from the window size.
  int w_ = 0, h_ = 0;
  bool mouseDown_ = false;
  // SDL's finger id to the small id given to Input, for touches now down.
  std::map<SDL_FingerID, int> fingers_;
  SDL_GameController* pad_ = nullptr;
  // Instance id of the open controller, used to ignore events from others.
  SDL_JoystickID padId_ = -1;
  // True while the last tilt fed by StickAsTilt came from a pushed stick, so that the upright
  // vector is sent once on release.
  bool stickTilting_ = false;
  SDL_Sensor* sensor_ = nullptr;
};

}  // namespace

// When Init fails, `d` goes out of scope here and its destructor undoes the part that was set up.
std::unique_ptr<Display> CreateSdlDisplay(const DisplayConfig& config, std::string& error) {
  auto d = std::make_unique<SdlDisplay>();
  if (!d->Init(config, error)) return nullptr;
  return d;
}

// The file at `path` is replaced only by the final rename, so a failure reported before that
// leaves an existing picture as it was. `rgba` must hold width * height * 4 bytes.
bool WritePngAtomically(const std::string& path, const uint8_t* rgba, int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * height * 4);
  const size_t row = static_cast<size_t>(width) * 4;
  // Turns the picture over, since PNG rows start at the top: with a height of 3, output row 0
  // comes from source row 2.
  for (int y = 0; y < height; ++y) std::copy_n(rgba + static_cast<size_t>(height - 1 - y) * row, row, img.rgba.data() + y * row);
  // Opaque: the frame's alpha is whatever blending left there.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  const std::vector<uint8_t> png = EncodePng(img);
  if (png.empty()) return false;
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, so buffered bytes are flushed and the
    // file is no longer open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (!ec) return true;
  // The temporary file is removed when the rename fails; the result is false however the removal
  // goes.
  std::filesystem::remove(tmp, ec);
  return false;
}

}  // namespace eng
