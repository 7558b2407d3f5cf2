/*
 * Assembles a closed garage from scaled cubes and flattened spheres, with lamps, furniture and
 * light settings. BuildGarageRoom makes one root object and the helpers hang their pieces under
 * it, most of them through Box. The floor's top is y = 0, +x is east and +z north, and pieces
 * against a wall are placed from the half width or half depth. Some offsets are fixed, so the room
 * has a least size. The build also resets the global render settings, replacing what was set
 * before it.
 */
#include "app/garage_room.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace app {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec3;

// Square floor tiles with a thin darker joint, the tiles' shades varying a little.
eng::Texture2DPtr FloorTiles() {
  constexpr int kSize = 256, kTiles = 4;
  auto t = std::make_shared<eng::Texture2D>(kSize, kSize);
  t->name = "GarageFloor";
  const Color joint(0.3f, 0.31f, 0.33f), tile(0.5f, 0.51f, 0.53f);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The picture holds 4 x 4 tiles of 64 pixels. Only the first two pixels of a tile in each
      // direction are joint, so neighbours share one joint, also where the texture repeats.
      const int cell = kSize / kTiles, tx = x / cell, ty = y / cell;
      const bool edge = x % cell < 2 || y % cell < 2;
      // The remainder runs from 0 to 3, so shades lie between 1 and 0.91; tile (1, 0) gets 7 % 4 =
      // 3 and thus 0.91.
      const float shade = 1.0f - 0.03f * static_cast<float>((tx * 7 + ty * 3) % 4);
      t->SetPixel(x, y, edge ? joint : Color(tile.r * shade, tile.g * shade, tile.b * shade));
    }
  t->Apply();
  return t;
}

// Each call makes a new material, so a caller keeps the pointer to share one among several pieces.
eng::MaterialPtr Diffuse(const Color& c) {
  auto m = std::make_shared<eng::Material>("Legacy Shaders/Diffuse");
  m->SetColor(c);
  return m;
}

eng::MaterialPtr Shiny(const Color& c, float shininess) {
  auto m = std::make_shared<eng::Material>("Specular");
  m->SetColor(c);
  m->SetColor("_SpecColor", Color(0.5f, 0.5f, 0.5f, 1));
  m->SetFloat("_Shininess", shininess);
  return m;
}

eng::MaterialPtr Glow(const Color& c) {
  auto m = std::make_shared<eng::Material>("Custom/selfillum+alpha");
  m->SetColor(c);
  m->SetFloat("_isSelfIllumination", 1);
  return m;
}

GameObject* Box(eng::World& w, GameObject* room, const std::string& name, Vec3 centre, Vec3 size,
                const eng::MaterialPtr& mat, bool castShadows = true) {
  GameObject* g = w.CreateObject(name, room->transform());
  g->transform()->SetLocalPosition(centre);
  // The scale serves as the size, which relies on the cube mesh having sides of 1; `size` is
  // therefore the full extent around `centre`, not half of it.
  g->transform()->SetLocalScale(size);
  g->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Cube);
  auto* r = g->AddComponent<eng::MeshRenderer>();
  r->SetSharedMaterial(mat);
  r->castShadows = castShadows;
  return g;
}

// Open shelves standing against a wall at `x`, `z`, facing the room along `facing` (+1/-1 in x), with
// boxes of a few colours on them.
void Shelves(eng::World& w, GameObject* room, float x, float z, float facing) {
  const auto frame = Shiny(Color(0.22f, 0.36f, 0.62f), 20);
  const auto board = Diffuse(Color(0.55f, 0.52f, 0.48f));
  const Color boxColors[] = {Color(0.75f, 0.45f, 0.2f), Color(0.3f, 0.5f, 0.3f), Color(0.7f, 0.68f, 0.6f)};
  constexpr float kLength = 4, kDepth = 0.7f, kHeight = 2.6f;
  for (float dz : {-kLength / 2, kLength / 2})
    Box(w, room, "ShelfPost", {x, kHeight / 2, z + dz}, {0.08f, kHeight, kDepth}, frame);
  // The boards lie at 0.25, 1, 1.75 and 2.5. Boxes stand on the lower three, and the top one stays
  // empty.
  for (int level = 0; level < 4; ++level) {
    const float y = 0.25f + 0.75f * static_cast<float>(level);
    Box(w, room, "ShelfBoard", {x, y, z}, {kDepth, 0.05f, kLength}, board);
    for (int i = 0; i < 3 && level < 3; ++i) {
      // Boxes are 1.2 apart, and those with an odd level + i shift by 0.15. At 0.7 long,
      // neighbours keep at least 0.35 between them.
      const float bz = z - 1.2f + 1.2f * static_cast<float>(i) + 0.15f * static_cast<float>((level + i) % 2);
      // Heights are 0.35, 0.45 or 0.55, under the 0.7 free between two boards, so no box reaches
      // the board above.
      const float h = 0.35f + 0.1f * static_cast<float>((level * 3 + i) % 3);
      // The board is 0.05 thick, so y + 0.025 is its upper face, and half the box's height more
      // stands the box on it.
      Box(w, room, "ShelfBox", {x + facing * 0.02f, y + 0.025f + h / 2, bz}, {0.55f, h, 0.7f},
          Diffuse(boxColors[(level + i) % 3]));
    }
  }
}

// A stack of tyres: flat dark discs.
void Tyres(eng::World& w, GameObject* room, float x, float z, int count) {
  const auto rubber = Shiny(Color(0.07f, 0.07f, 0.08f), 8);
  for (int i = 0; i < count; ++i) {
    GameObject* g = w.CreateObject("Tyre", room->transform());
    // Centres are 0.27 apart and each disc is 0.26 high, so the tyres almost touch; the lowest
    // starts 0.01 above the floor.
    g->transform()->SetLocalPosition({x, 0.14f + 0.27f * static_cast<float>(i), z});
    g->transform()->SetLocalScale({0.68f, 0.26f, 0.68f});
    g->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Sphere);
    g->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(rubber);
  }
}

void Workbench(eng::World& w, GameObject* room, float x, float z) {
  const auto steel = Shiny(Color(0.35f, 0.36f, 0.38f), 30);
  const auto top = Diffuse(Color(0.5f, 0.36f, 0.22f));
  // The top's underside is at 0.91 and the legs reach 0.92, so they end inside it and no gap
  // shows.
  Box(w, room, "WorkbenchTop", {x, 0.95f, z}, {3, 0.08f, 0.9f}, top);
  for (float dx : {-1.4f, 1.4f})
    for (float dz : {-0.38f, 0.38f}) Box(w, room, "WorkbenchLeg", {x + dx, 0.46f, z + dz}, {0.07f, 0.92f, 0.07f}, steel);
  Box(w, room, "ToolBoard", {x, 1.9f, z - 0.42f}, {3, 1.3f, 0.04f}, Diffuse(Color(0.18f, 0.2f, 0.22f)));
  const auto red = Shiny(Color(0.72f, 0.12f, 0.1f), 40);
  Box(w, room, "ToolCabinet", {x - 2.4f, 0.6f, z}, {1.1f, 1.2f, 0.7f}, red);
  for (int i = 0; i < 4; ++i)
    Box(w, room, "CabinetDrawer", {x - 2.4f, 0.2f + 0.27f * static_cast<float>(i), z + 0.36f}, {0.95f, 0.03f, 0.02f},
        steel, false);
}

// Steel columns along the walls and a ribbed roller door in the middle of the north wall.
void WallDetails(eng::World& w, GameObject* room, const GarageRoomSize& s) {
  const auto column = Shiny(Color(0.16f, 0.22f, 0.32f), 30);
  const float hw = s.width / 2, hd = s.depth / 2;
  // The same offsets serve all four walls, so on the east and west walls the spacing follows the
  // width too. In a room more than twice as wide as it is deep those columns would stand outside.
  for (float along : {-hw / 2, hw / 2}) {
    Box(w, room, "Column", {along, s.height / 2, hd - 0.2f}, {0.5f, s.height, 0.4f}, column);
    Box(w, room, "Column", {along, s.height / 2, -hd + 0.2f}, {0.5f, s.height, 0.4f}, column);
    Box(w, room, "Column", {hw - 0.2f, s.height / 2, along}, {0.4f, s.height, 0.5f}, column);
    Box(w, room, "Column", {-hw + 0.2f, s.height / 2, along}, {0.4f, s.height, 0.5f}, column);
  }
  constexpr float kDoorWidth = 6, kDoorHeight = 4.6f;
  // The door fills the space from 0.02 to 0.1 in front of the wall, so its back just meets the
  // face of the skirting.
  Box(w, room, "RollerDoor", {0, kDoorHeight / 2, hd - 0.06f}, {kDoorWidth, kDoorHeight, 0.08f},
      Shiny(Color(0.62f, 0.64f, 0.66f), 25), false);
  const auto rib = Diffuse(Color(0.42f, 0.44f, 0.47f));
  // Eleven ribs at twelfths of the door's height; counting from 1 to 11 leaves the floor line and
  // the top edge free. Each stands 0.025 proud of the door.
  for (int i = 1; i < 12; ++i)
    Box(w, room, "DoorRib", {0, kDoorHeight * static_cast<float>(i) / 12, hd - 0.11f}, {kDoorWidth, 0.05f, 0.03f}, rib,
        false);
  // The frame reaches from 4.6 to 4.9, so the room has to be higher than that.
  Box(w, room, "DoorFrame", {0, kDoorHeight + 0.15f, hd - 0.1f}, {kDoorWidth + 0.6f, 0.3f, 0.2f}, column, false);
}

}  // namespace

GameObject* BuildGarageRoom(eng::World& w, const GarageRoomSize& s) {
  GameObject* room = w.CreateObject("GarageRoom");
  constexpr float kWall = 0.3f;
  const float hw = s.width / 2, hd = s.depth / 2;

  auto floor = Shiny(Color(0.9f, 0.9f, 0.92f), 60);
  floor->SetMainTexture(FloorTiles());
  // The texture repeats every 4 units and holds 4 tiles each way, so a tile measures 1 unit
  // whatever the room's size.
  floor->SetTextureScale("_MainTex", {s.width / 4, s.depth / 4});
  // Centred half its thickness below zero, which puts its upper face at y = 0, the level that
  // other heights count from.
  Box(w, room, "Floor", {0, -kWall / 2, 0}, {s.width, kWall, s.depth}, floor)->GetComponent<eng::MeshRenderer>()->castShadows =
      false;
  // The display platform under the car: a dark polished slab a few millimetres proud of the floor, in a
  // glowing frame.
  Box(w, room, "Platform", {0, -0.044f, 0}, {6.4f, 0.1f, 6.4f}, Shiny(Color(0.2f, 0.21f, 0.24f), 90), false);
  // The slab's top is at 0.006 and the rim's at 0.002, so no two of slab, rim and floor share a
  // plane and flicker. The rim shows 0.15 wide around the slab.
  Box(w, room, "PlatformRim", {0, -0.048f, 0}, {6.7f, 0.1f, 6.7f}, Glow(Color(0.45f, 0.7f, 1.0f)), false);

  const auto wall = Diffuse(Color(0.93f, 0.92f, 0.88f));
  const auto skirting = Diffuse(Color(0.2f, 0.26f, 0.34f));
  const auto stripe = Diffuse(Color(0.95f, 0.62f, 0.12f));
  // Centres lie half a thickness outside the room, so the inner faces stand exactly at hw and hd.
  const struct {
    const char* name;
    Vec3 centre, size;
  } walls[] = {{"WallNorth", {0, s.height / 2, hd + kWall / 2}, {s.width, s.height, kWall}},
               {"WallSouth", {0, s.height / 2, -hd - kWall / 2}, {s.width, s.height, kWall}},
               {"WallEast", {hw + kWall / 2, s.height / 2, 0}, {kWall, s.height, s.depth}},
               {"WallWest", {-hw - kWall / 2, s.height / 2, 0}, {kWall, s.height, s.depth}}};
  for (const auto& wl : walls) {
    Box(w, room, wl.name, wl.centre, wl.size, wall, false);
    // Skirting up to 1.2 m and an orange stripe above it, a hand's breadth in front of the wall.
    const Vec3 inward = -glm::normalize(Vec3(wl.centre.x, 0, wl.centre.z)) * 0.02f;
    // The bands are copies of the wall with another height, moved 0.02 inwards, so only that much
    // stands out and the rest is inside the wall. The skirting spans 0 to 1.2 and the stripe 1.26
    // to 1.38.
    Vec3 band = wl.size;
    band.y = 1.2f;
    Box(w, room, "Skirting", {wl.centre.x + inward.x, 0.6f, wl.centre.z + inward.z}, band, skirting, false);
    band.y = 0.12f;
    Box(w, room, "Stripe", {wl.centre.x + inward.x, 1.32f, wl.centre.z + inward.z}, band, stripe, false);
  }
  Box(w, room, "Ceiling", {0, s.height + kWall / 2, 0}, {s.width, kWall, s.depth}, Diffuse(Color(0.55f, 0.56f, 0.58f)),
      false);

  // Lamp panels in two rows, each with a spot light under it.
  const auto lampGlass = Glow(Color(1.0f, 0.98f, 0.92f));
  for (float x : {-4.5f, 4.5f})
    for (float z : {-5.0f, 0.0f, 5.0f}) {
      Box(w, room, "LampPanel", {x, s.height - 0.05f, z}, {1.4f, 0.08f, 3.2f}, lampGlass, false);
      GameObject* spot = w.CreateObject("LampSpot", room->transform());
      // The panel's underside is 0.09 below the ceiling, so at 0.3 the light starts clear of it.
      spot->transform()->SetLocalPosition({x, s.height - 0.3f, z});
      spot->transform()->SetRotation(eng::Euler(90, 0, 0));
      auto* l = spot->AddComponent<eng::Light>();
      l->type = eng::LightType::Spot;
      l->color = Color(1.0f, 0.96f, 0.88f);
      l->intensity = 1.2f;
      // More than twice the ceiling height, so the floor directly below is well within range.
      l->range = s.height * 2.2f;
      l->spotAngle = 110;
      l->shadows = false;
    }

  WallDetails(w, room, s);
  // Shelves are 0.7 deep, so a centre 0.5 from the wall leaves 0.15 behind them. `facing` points
  // into the room: -1 from the east wall, +1 from the west.
  Shelves(w, room, hw - 0.5f, 4.0f, -1);
  Shelves(w, room, -hw + 0.5f, -4.0f, 1);
  // The x positions here are fixed. The tool cabinet reaches to -9 - 2.4 - 0.55 = -11.95, so a
  // half width below that would put it through the west wall.
  Workbench(w, room, -9.0f, hd - 0.6f);
  Tyres(w, room, 9.0f, hd - 1.0f, 4);
  Tyres(w, room, 10.2f, hd - 1.3f, 3);
  Tyres(w, room, -7.5f, -hd + 1.2f, 4);

  // Overhead light: a soft sun from high above for the car's shadow, and a bright ambient fill.
  GameObject* sun = w.CreateObject("GarageSun", room->transform());
  sun->transform()->SetRotation(eng::Euler(70, 30, 0));
  auto* light = sun->AddComponent<eng::Light>();
  light->color = Color(1.0f, 0.97f, 0.92f);
  light->intensity = 0.8f;
  // These settings are static and affect more than this room. Reset comes first so that it can't
  // undo the ambient colour set after it.
  eng::RenderSettings::Reset();
  eng::RenderSettings::ambientLight = Color(0.52f, 0.52f, 0.55f, 1);
  return room;
}

}  // namespace app
