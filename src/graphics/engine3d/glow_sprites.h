// Glow sprites: camera-facing textured quads for the lights of the race view (the sun, car lights,
// track lights), added to the picture, a mask of them written into the destination alpha for the
// race view's post-processing, and the sun flare.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_screen;

// One slot per glow type: 0 sun, 1 camera flash, 2 headlights, 3 rear lights, 4 track lights.
inline constexpr int32_t GLOW_SPRITE_SLOT_COUNT = 5;
inline constexpr int32_t GLOW_SPRITE_ENTRY_CAPACITY = 16;
inline constexpr int32_t GLOW_QUADS_PER_BUFFER = 128;  // a buffer's room, one frame's glows
inline constexpr int32_t GLOW_BUFFER_COUNT = 8;
inline constexpr float GLOW_TOWARD_CAMERA = 1.5f;  // units a light glow is moved toward the eye

enum t_glow_flag : uint8_t {
    GLOW_FLAG_DIRECTED = 0x01,      // has a direction: faded and turned by how it faces the eye
    GLOW_FLAG_SCREEN_SIZED = 0x02,  // the size is a share of the viewport's height (the sun)
    GLOW_FLAG_DEPTH_FADE = 0x04,    // fades out toward the far end of the depth range
    GLOW_FLAG_LIGHT_GLOW = 0x08,    // drawn by draw_light_glows
    GLOW_FLAG_MASK_ONLY = 0x10,     // without GLOW_FLAG_LIGHT_GLOW: drawn into the alpha mask only
};

// One light's glow, chained with the others of its type, newest first.
struct t_glow_light {
    t_vector4 position;   // world
    t_vector4 direction;  // world, the way the light shines (GLOW_FLAG_DIRECTED)
    float size;           // world units at depth 1, or a share of the viewport height
    float height;         // the mask draws the light this much x 2 lower (the sun's reflection)
    int32_t type;
    uint8_t flags;    // t_glow_flag
    uint32_t colour;  // ARGB
    t_glow_light* next;
};

// The chains of one view, one per glow type.
struct t_glow_source {
    t_glow_light* heads[GLOW_SPRITE_SLOT_COUNT];
};

void create_glow_sprite_resources();
void release_glow_sprite_resources();

// A slot's texture, and the further texture some types use (the sun's specular sprite).
void clear_glow_sprite_slots();
void set_glow_sprite_slot(int32_t slot, t_screen* texture, t_screen* data);
void set_glow_sprite_source(const t_glow_source* source);
const t_glow_source* get_glow_sprite_source();

// Five 32-bit values each, zeroed when handed out; null once the list is full.
struct t_glow_sprite_entry {
    uint32_t values[5];
};
void clear_glow_sprite_entries();
t_glow_sprite_entry* add_glow_sprite_entry();

// A factor of every directed glow's alpha (how much of the light is seen); 1.0 unless set.
void set_light_glow_visibility(float visibility);

// The glows of the current source with GLOW_FLAG_LIGHT_GLOW, added to the picture of the current
// 3D view. Glows past a buffer's room are dropped. Returns the quads drawn.
int32_t draw_light_glows();
// Every glow of the current source into the destination alpha only; then the next glow buffer is
// taken. Returns the quads drawn.
int32_t draw_glow_alpha_mask();
// Writes the sun's flare into the destination alpha when the race view has its render target
// and the device can mask colour writes and keeps destination alpha; always stores the sun
// colour that the render stages read.
void draw_sun_flare(const t_vector3& light_direction, uint32_t light_colour, const t_screen* render_target);
uint32_t get_sun_colour();
