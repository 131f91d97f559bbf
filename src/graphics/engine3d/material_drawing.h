// Drawing by material: the geometry of visible instances is queued batch by batch into bins of
// equal textures, together with a draw record of its transform and light, and the bins are drawn
// in three passes (pre-lit, projected textures, lit and shaded). Translucent groups are drawn
// later, one render-list entry at a time. Also the environment and specular textures of the
// race stages and the silhouette textures of car shadows.
#pragma once

#include <cstdint>

#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/scene_light.h"
#include "graphics/objects/object_records.h"
#include "platform/maths/maths_matrix.h"

struct t_screen;

inline constexpr int32_t DRAW_RECORD_CAPACITY = 1024;
inline constexpr int32_t BIN_SLOT_COUNT = 64;
inline constexpr int32_t PRELIT_BIN_CAPACITY = 1024;
inline constexpr int32_t LIT_BIN_CAPACITY = 1024;
inline constexpr int32_t QUEUE_ITEM_CAPACITY = 8192;
inline constexpr int32_t PROJECTION_RECEIVER_CAPACITY = 256;

struct t_material_queue_item;

// One queued geometry: where and how it is drawn.
struct t_draw_record {
    t_matrix world;               // rows scaled; row 3 the world position
    t_vector4 relative_position;  // world position minus the camera's, w 1
    t_vector4 camera_position;    // w 1
    t_matrix to_camera;           // geometry space to camera space
    t_3d_light_set light;         // copied for lit geometry
    bool lit;                     // light holds a light
    t_3d_object_database* database;
    const t_3d_geometry_record* geometry;
    int32_t needs_clipping;
    int32_t specular_pass;
    int32_t environment_pass;
    float fade;
    t_draw_record* next_extra;  // the extra-pass chain (lit) or the specular chain (pre-lit)
    bool in_chain;
};

// The material of a batch as it draws: its colours after the fade and its textures.
struct t_material {
    uint8_t flags;                // t_3d_batch_flag
    uint32_t colour;              // ARGB, after the fade
    uint32_t specular_colour;     // 0xPPRRGGBB
    uint32_t second_colour;       // 0xAARRGGBB, A the reflectivity
    const t_screen* textures[3];  // null: none
};
t_material decode_material_record(const t_3d_object_database& database, const t_3d_primitive_batch& batch,
                                  float fade);

// Which bin a material goes to: serial numbers of its three textures (0 for none).
uint32_t get_material_texture_serial(const t_screen* texture);

void clear_material_queues();
// Null when the pool is used up: the geometry is then not drawn.
t_draw_record* allocate_draw_record(t_3d_object_database& database, const t_3d_geometry_record& geometry,
                                    int32_t needs_clipping);
void queue_geometry_batches(const t_3d_geometry_record& geometry, t_draw_record& record);
// Notes that the record's geometry receives the instance's projections.
void queue_projection_receiver(t_draw_record& record, const t_texture_projection* projections);

// The pixels of the current view, top-left origin and x1, y1 past the end, that a projection can
// reach on geometry placed by `world`: its texture's square carried through the projector's
// depths over the geometry's box. False when no rectangle can be found (no camera or view, the
// geometry reaching the projector's plane or behind the camera); the whole view then counts.
struct t_projection_square {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};
bool find_projection_square(const t_3d_geometry_record& geometry, const t_matrix& world,
                            const t_texture_projection& projection, t_projection_square& square);

void flush_prelit_materials();
void flush_projected_textures();
void flush_lit_materials();
// The three flushes in their order.
void flush_material_queues();

void draw_translucent_group_chain(const t_render_list_entry& entry);

// The race stages' textures and switches.
void set_environment_texture(t_screen* texture);
void set_environment_texture_b(t_screen* texture);
const t_screen* get_environment_texture();
void set_track_specular_material(t_screen* texture);
void set_track_specular_object(t_screen* texture);
void set_specular_switch(int32_t on);

// Draws the instance's silhouette seen along the light into effect target E of the index and
// halves it with filtering into target D, whose picture the track then projects as a shadow.
void render_object_silhouette_texture(t_3d_object& instance, int32_t target_index,
                                      const t_vector3& light_direction);
void set_effect_state_a();
void set_effect_colour_write_rgb();

// What the last flushes queued and dropped, for the checks of the drawing.
struct t_material_statistics {
    int32_t draw_records;
    int32_t bins;
    int32_t queue_items;
    int32_t dropped;  // batches or geometries past a full pool
    int32_t batches_drawn;
};
t_material_statistics get_material_statistics();
// Starts the counts and the drawing order afresh (at the start of each opaque chain).
void reset_material_statistics();
// The bins' drawing order of the last pre-lit and lit flushes: the first texture serial of each
// drawn batch, up to the span's size; returns how many were drawn.
int32_t get_material_draw_order(uint32_t* serials, int32_t capacity);
