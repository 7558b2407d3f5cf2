// minimap: the map picture and its two states. Closed: a rotating window in the top-right corner,
// centred on this object (the chase camera) and turned so that its heading points up, zooming out
// with the car's speed. Open: the whole picture over the screen, panned with one finger and zoomed
// with two fingers or the mouse wheel within limits.
//
// Picture units: the picture's rectangle is kMapSize units across; a world point maps to
// ((x - origin.x) / sizex, (z - origin.z) / sizey) x kMapSize with `nullpos` the world point under
// the picture's centre. sizex and sizey are the world metres one picture spans, signed so that the
// picture's right and up are the map's east and north (both negative in the engine's axes, whose x
// and z point west and south). The icon layers are children of the picture's rectangle, so they turn
// and scale with it, and each icon is scaled by 1 / scale to keep its size on screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class realspeed;

class minimap : public eng::Component {
 public:
  static constexpr float kMapSize = 600;
  static constexpr float kMinOpenSize = 1.5f, kMaxOpenSize = 15, kPanLimit = 250;
  // The closed window: below the pause, camera and light buttons of the top-right corner.
  static constexpr float kClosedMaskSize = 280;
  static inline const eng::Vec2 kClosedMaskPos{-175, -315};

  eng::Handle<eng::ui::RawImage> CanvRawImg;
  eng::Handle<eng::ui::RectTransform> CanvRectTransf;
  eng::Handle<eng::ui::RectTransform> CanvMask;
  float size = 6;            // closed-map scale
  float openmapsize = 1.5f;  // open-map scale
  eng::Vec3 openmappos{175, 0, 0};
  float touchmovespeed = 1;
  float touchsizespeed = 0.01f;
  float wheelsizespeed = 0.1f;  // scale change per wheel notch, relative
  float magn = 0;
  eng::Vec3 pos{0, 0, 0};
  float rot = 0;
  eng::Vec3 nullpos{0, 0, 0};
  float sizex = 1, sizey = 1;
  bool openmap = false;
  eng::Handle<realspeed> carspeed;

  void OpenMap();
  void Update() override;

  float Scale() const { return openmap ? openmapsize : size; }
  // Where icon positions are measured from: the picture's centre (open) or the player (closed).
  eng::Vec3 IconOrigin() const { return openmap ? nullpos : pos; }
  eng::Vec2 ToMap(const eng::Vec3& world, const eng::Vec3& origin) const {
    return {(world.x - origin.x) / sizex * kMapSize, (world.z - origin.z) / sizey * kMapSize};
  }
  // Counter-clockwise angle on the picture, degrees from its up, of a world direction.
  float PictureAngle(const eng::Vec3& worldDir) const;
  // The picture's rotation on screen: closed, the heading points up; open, none.
  float PictureRotation() const { return openmap ? 0 : -PictureAngle(HeadingDirection()); }
  eng::Vec3 HeadingDirection() const;

 private:
  void FindSpeed();
  void UpdateClosed();
  void UpdateOpen();
};
