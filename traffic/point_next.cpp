/*
 * Copies the transform's pose once, when the waypoint wakes up.
 */
#include "traffic/point_next.h"

#include "engine/core/transform.h"

void pointNext::Awake() {
  pos = transform()->position();
  rot = transform()->rotation();
}
