// The race view's effect objects (smoke and dust, grass, sparks, spray), the device state for
// drawing effect sprites in world space, and camera-facing sprites drawn in screen space.
#pragma once

#include <cstdint>
#include <span>

#include "platform/maths/maths_vector.h"

struct t_screen;

enum t_effect_object_slot : int32_t {
    EFFECT_OBJECT_SMOKE_AND_DUST = 0,
    EFFECT_OBJECT_GRASS,
    EFFECT_OBJECT_SPARK,
    EFFECT_OBJECT_SPRAY,
    EFFECT_OBJECT_SLOT_COUNT
};

// Each slot holds the texture the track database gives that effect. A slot outside the table is
// ignored.
void set_effect_object(int32_t slot, t_screen* texture);
t_screen* get_effect_object(int32_t slot);
void clear_effect_objects();
// Texture stage 0 := the slot's texture; nothing is bound for an empty slot.
void select_effect_object_texture(int32_t slot);

// Lighting and alpha test off; stage 0 the effect texture times the diffuse colour (colour and
// alpha) with linear filtering; the world transform a translation by minus the camera position.
void prepare_effect_sprite_states();

// A camera-facing square in world space.
struct t_effect_sprite {
    t_vector4 position;  // world
    float size;          // half the side, world units
    float angle;         // radians, the square's turn on the screen
    uint32_t colour;     // ARGB
    uint8_t visible;     // nonzero: drawn
};
inline constexpr int32_t EFFECT_SPRITES_PER_DRAW = 16;  // the screen-space effect buffer's share

// Projects each visible sprite with the current 3D view and draws it as two triangles through the
// screen-space effect buffer, with the texture and blending the caller set. Sprites nearer than
// the view's near limit, or wholly outside its viewport, are skipped. Returns the sprites drawn.
int32_t draw_screen_space_sprites(std::span<const t_effect_sprite> sprites);
