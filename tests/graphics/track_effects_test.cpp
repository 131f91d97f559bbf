// The race view's effects drawn through the real device and read back: debug lines, tyre marks,
// light glows, the glow alpha mask and the sun flare; and the screens that the effect targets
// and the texture database take from the screens table, across a lost device.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/effect_sprites.h"
#include "graphics/engine3d/glow_sprites.h"
#include "graphics/engine3d/lighting_state.h"
#include "graphics/engine3d/temporary_objects.h"
#include "graphics/engine3d/tyre_marks.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"

namespace {

constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;
constexpr uint32_t BACKGROUND = 0xFF000000U;
const std::string TEST_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/test";

class track_effects : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        set_device_hooks({reset_2d_drawing_state, init_screens, release_render_target_screens,
                          recreate_render_target_screens, nullptr});
        set_identity_matrix(camera);
        view = create_3d_view();
        set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
        set_3d_view_centre(view, 0.5f * WIDTH, 0.5f * HEIGHT);
        set_3d_view_projection(view, WIDTH, HEIGHT, 2.0f * std::atan(1.0f), 2.0f * std::atan(0.75f),
                               APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view, FOG_MODE_OFF);
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
    }
    void TearDown() override
    {
        release_debug_line_buffer();
        release_tyre_mark_buffers();
        release_glow_sprite_resources();
        release_effect_targets();
        if (view != nullptr) {
            set_current_3d_view(nullptr);
            free_memory(view);
        }
        set_render_target(nullptr);
        free_all_screens();
        t_device_test::TearDown();
        set_device_hooks({});
    }

    // One frame: the camera's view at the origin looking along +z, cleared, then `draw`.
    template <typename t_draw> void draw_frame(const char* name, t_draw draw, uint32_t clear = BACKGROUND)
    {
        ASSERT_EQ(begin_device_scene(), 1);
        set_current_3d_view(view);
        t_matrix identity{};
        set_identity_matrix(identity);
        set_view_matrix(identity);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, clear, 1.0f);
        set_plain_state();
        draw();
        end_device_scene();
        read_frame(name);
    }

    // Pixels of the frame close to the colour.
    int32_t count_pixels(int32_t red, int32_t green, int32_t blue, int32_t tolerance = 24) const
    {
        int32_t count = 0;
        for (int32_t y = 0; y < frame_height; ++y) {
            for (int32_t x = 0; x < frame_width; ++x) {
                count += pixel_near(pixel(x, y), red, green, blue, tolerance) ? 1 : 0;
            }
        }
        return count;
    }

    t_matrix camera{};
    t_3d_view* view = nullptr;
};

}  // namespace

TEST_F(track_effects, debug_lines_are_drawn_around_the_camera_in_their_colours)
{
    camera = {};
    set_identity_matrix(camera);
    set_matrix_row(camera, MATRIX_ROW_POSITION, {0.0f, 0.0f, -5.0f});  // lines are placed in world space
    clear_debug_lines();
    add_debug_line(0xFFFF0000U, {-20.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 5.0f});
    add_debug_line(0xFF00FF00U, {2.0f, -20.0f, 5.0f}, {2.0f, 20.0f, 5.0f});
    draw_frame("debug_lines", [] { draw_debug_lines(); });
    // Across the middle row, and down the column two units right of the eye at depth 10 (a
    // quarter of the half width: 100 pixels).
    int32_t red_in_middle = 0;
    for (int32_t x = 0; x < WIDTH; ++x) {
        red_in_middle += pixel_near(pixel(x, HEIGHT / 2), 255, 0, 0, 40) ||
                         pixel_near(pixel(x, HEIGHT / 2 - 1), 255, 0, 0, 40);
    }
    EXPECT_GT(red_in_middle, WIDTH - 20);
    int32_t green_column = 0;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        green_column += pixel_near(pixel(96, y), 0, 255, 0, 40) || pixel_near(pixel(95, y), 0, 255, 0, 40);
    }
    EXPECT_GT(green_column, HEIGHT - 20);
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0, 0, 0));
    clear_debug_lines();
}

TEST_F(track_effects, tyre_marks_draw_their_queued_strips_of_four_vertices_or_more)
{
    init_tyre_marks();
    reset_tyre_marks(TYRE_MARK_STRIP_COUNT);
    // A strip standing across the view 10 units ahead, and a stub of one pair beside it.
    t_tyre_mark_strip* wheel = nullptr;
    t_tyre_mark_strip* strip = start_tyre_mark_strip(wheel, {-2.0f, -2.0f, 10.0f});
    for (int32_t pair = 0; pair < 4; ++pair) {
        const float y = -2.0f + static_cast<float>(pair) * 1.3f;
        ASSERT_NE(add_tyre_mark_segment(*strip, 0xFF40C040U, {-2.0f, y, 10.0f}, {2.0f, y, 10.0f}), nullptr);
    }
    t_tyre_mark_strip* stub = nullptr;
    t_tyre_mark_strip* short_strip = start_tyre_mark_strip(stub, {4.0f, 0.0f, 10.0f});
    add_tyre_mark_segment(*short_strip, 0xFFC04040U, {5.0f, 0.0f, 10.0f}, {6.0f, 0.0f, 10.0f});
    update_tyre_mark_segment(*short_strip, {5.0f, 3.0f, 10.0f}, {6.0f, -3.0f, 10.0f});
    queue_tyre_mark_strip(wheel);
    queue_tyre_mark_strip(stub);
    queue_tyre_mark_strip(nullptr);
    EXPECT_EQ(get_tyre_mark_queue_count(), 2);
    int32_t drawn = 0;
    draw_frame("tyre_marks", [&drawn] {
        set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_SELECT_ARG2);
        drawn = draw_tyre_marks();
    });
    EXPECT_EQ(drawn, 8);
    EXPECT_EQ(get_tyre_mark_queue_count(), 0);
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, HEIGHT / 2), 0x40, 0xC0, 0x40));
    EXPECT_GT(count_pixels(0x40, 0xC0, 0x40), 28 * 28);  // 4 x 3.9 units at depth 10
    EXPECT_EQ(count_pixels(0xC0, 0x40, 0x40), 0) << "a strip under four vertices is not drawn";
    EXPECT_TRUE(pixel_near(pixel(5, 5), 0, 0, 0));

    // Every strip full: a frame draws 6400 vertices at most.
    reset_tyre_marks(TYRE_MARK_STRIP_COUNT);
    static t_tyre_mark_strip* lists[TYRE_MARK_QUEUE_CAPACITY + 1];
    for (int32_t s = 0; s < TYRE_MARK_STRIP_COUNT; ++s) {
        t_tyre_mark_strip* full = start_tyre_mark_strip(lists[s % TYRE_MARK_QUEUE_CAPACITY], {0, 0, 10});
        while (full != nullptr) {
            full = add_tyre_mark_segment(*full, 0xFF808080U, {0, 0, 10}, {0.1f, 0, 10});
        }
    }
    // One list more than the queue takes.
    start_tyre_mark_strip(lists[TYRE_MARK_QUEUE_CAPACITY], {0, 0, 10});
    for (t_tyre_mark_strip* list : lists) {
        queue_tyre_mark_strip(list);
    }
    EXPECT_EQ(get_tyre_mark_queue_count(), TYRE_MARK_QUEUE_CAPACITY) << "the 101st list is dropped";
    draw_frame(nullptr, [&drawn] { drawn = draw_tyre_marks(); });
    EXPECT_EQ(drawn, TYRE_MARK_FRAME_VERTICES);
}

namespace {

t_glow_light make_glow(const t_vector3& position, const t_vector3& direction, uint32_t colour, uint8_t flags)
{
    t_glow_light light{};
    light.position = {position.x, position.y, position.z, 1.0f};
    light.direction = {direction.x, direction.y, direction.z, 0.0f};
    light.size = 1.2f;
    light.type = 2;
    light.flags = flags;
    light.colour = colour;
    return light;
}

}  // namespace

TEST_F(track_effects, light_glows_add_the_lights_that_face_the_camera)
{
    create_glow_sprite_resources();
    clear_glow_sprite_slots();
    constexpr uint8_t CAR_LIGHT = GLOW_FLAG_DIRECTED | GLOW_FLAG_LIGHT_GLOW | GLOW_FLAG_DEPTH_FADE;
    // One headlight straight ahead shining at the eye, one to the right shining away, and a track
    // light that only the alpha mask draws.
    t_glow_light facing = make_glow({0, 0, 10}, {0, 0, -1}, 0xFFFF8000U, CAR_LIGHT);
    t_glow_light away = make_glow({4, 0, 10}, {0, 0, 1}, 0xFFFF8000U, CAR_LIGHT);
    t_glow_light track_light =
        make_glow({-4, 0, 10}, {0, 0, 0}, 0xFF808080U, GLOW_FLAG_DEPTH_FADE | GLOW_FLAG_MASK_ONLY);
    facing.next = &away;
    t_glow_source source{};
    source.heads[2] = &facing;
    source.heads[4] = &track_light;
    set_glow_sprite_source(&source);
    int32_t drawn = 0;
    draw_frame("light_glows", [&drawn] { drawn = draw_light_glows(); });
    EXPECT_EQ(drawn, 2) << "the away light's quad has no size";
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, HEIGHT / 2), 255, 128, 0, 6));
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2 + 32, HEIGHT / 2), 0, 0, 0));  // the away light
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2 - 32, HEIGHT / 2), 0, 0, 0));  // the track light
    const int32_t lit = count_pixels(255, 128, 0, 10);
    EXPECT_GT(lit, 100);
    EXPECT_LT(lit, WIDTH * HEIGHT / 4);

    // Added, not painted over: a grey background brightens.
    draw_frame(
        "light_glows_added", [] { draw_light_glows(); }, 0xFF404040U);
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, HEIGHT / 2), 255, 0xC0, 0x40, 6));

    if (graphics_state.alpha_back_buffer != 0) {
        // The mask writes every glow's alpha and leaves the colours.
        draw_frame(
            "glow_mask", [] { EXPECT_EQ(draw_glow_alpha_mask(), 3); }, 0x00000000U);
        EXPECT_GT(pixel(WIDTH / 2, HEIGHT / 2).alpha, 200);
        EXPECT_GT(pixel(WIDTH / 2 - 32, HEIGHT / 2).alpha, 100);
        EXPECT_EQ(pixel(WIDTH / 2 + 32, HEIGHT / 2).alpha, 0);
        EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, HEIGHT / 2), 0, 0, 0));
        EXPECT_EQ(pixel(5, 5).alpha, 0);
    }
    set_glow_sprite_source(nullptr);
}

TEST_F(track_effects, the_sun_flare_writes_its_alpha_and_keeps_the_sun_colour)
{
    create_glow_sprite_resources();
    clear_glow_sprite_slots();
    // The sun ahead, 45 degrees up: the flare's factor is the cosine between the half-raised and
    // the level direction.
    const float factor = 1.0f / std::sqrt(1.25f);
    draw_sun_flare({0.0f, 1.0f, 1.0f}, 0xFF8040FFU, nullptr);
    EXPECT_EQ(get_sun_colour(), 0xFF000000U | static_cast<uint32_t>(0x80 * factor) << 16 |
                                    static_cast<uint32_t>(0x40 * factor) << 8 |
                                    static_cast<uint32_t>(0xFF * factor));
    if (graphics_state.alpha_back_buffer == 0 || graphics_state.caps.colour_write_mask == 0) {
        GTEST_SKIP() << "no destination alpha";
    }
    const t_screen race_view_target{};  // only its presence counts
    draw_frame(
        "sun_flare",
        [&race_view_target] {
            draw_sun_flare({0.0f, 1.0f, 1.0f}, 0xFF8040FFU, &race_view_target);
        },
        0x00204060U);
    EXPECT_NEAR(pixel(WIDTH / 2, HEIGHT / 2).alpha, static_cast<int32_t>(factor * 255.0f), 2);
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2, HEIGHT / 2), 0x20, 0x40, 0x60, 1)) << "only alpha is written";
    EXPECT_EQ(pixel(2, 2).alpha, 0);
}

TEST_F(track_effects, effect_targets_and_database_textures_are_records_of_the_screens_table)
{
    const int32_t before = count_screens_in_use();
    const t_3d_object_id database = load_3d_object_database(TEST_DATABASE.c_str());
    EXPECT_EQ(count_screens_in_use(), before + 6) << "one screen for each texture with a picture";
    const t_screen* sign = get_3d_texture(find_3d_texture_by_name(database, "SIGN"));
    ASSERT_NE(sign, nullptr);
    EXPECT_NE(sign->flags & SCREEN_FLAG_IN_USE, 0);

    // The effect slots bind the database textures they were given.
    set_effect_object(EFFECT_OBJECT_SPARK, get_3d_texture(find_3d_texture_by_name(database, "SIGN")));
    select_effect_object_texture(EFFECT_OBJECT_SPARK);
    EXPECT_EQ(get_cached_texture(0), sign->texture);
    free_3d_object_database(database);
    clear_effect_objects();
    EXPECT_EQ(count_screens_in_use(), before);

    if (graphics_state.caps.render_to_texture == 0 || graphics_state.caps.render_target_32_bit == 0) {
        GTEST_SKIP() << "no render-target textures";
    }
    choose_texture_formats();
    set_3d_effect_options(1, 1);
    create_effect_targets_ab(2, 32, 32);
    create_effect_targets_c(16, 16);
    create_effect_targets_de(1, 16, 16);
    EXPECT_EQ(count_screens_in_use(), before + 4 + 2 + 2);
    t_screen* rear = get_effect_target_a(1);
    t_screen* silhouette = get_effect_target_d(0);
    ASSERT_NE(rear, nullptr);
    ASSERT_NE(silhouette, nullptr);
    EXPECT_EQ(get_effect_target_e(0)->width, 32);
    EXPECT_EQ(rear->flags & (SCREEN_FLAG_CLAMP_U | SCREEN_FLAG_CLAMP_V | SCREEN_FLAG_BILINEAR |
                             SCREEN_FLAG_MIPMAPPED | SCREEN_FLAG_SHARED | SCREEN_FLAG_RENDER_TARGET),
              SCREEN_FLAG_CLAMP_U | SCREEN_FLAG_CLAMP_V | SCREEN_FLAG_BILINEAR | SCREEN_FLAG_RENDER_TARGET);
    EXPECT_NE(silhouette->depth, nullptr);

    // Paint the silhouette red; a lost device takes the picture, and the target comes back
    // cleared to transparent black.
    const auto show_silhouette = [this, silhouette](const char* name) {
        set_clip_rectangle(0.0f, 0.0f, WIDTH - 1.0f, HEIGHT - 1.0f);
        draw_frame(
            name, [silhouette] { draw_screen_as_quad(0.0f, 0.0f, 80.0f, 60.0f, 0xFFFFFFFFU, silhouette); },
            0xFF2040C0U);
    };
    set_render_target(silhouette);
    host_gpu_set_viewport(0, 0, 16, 16, 0.0f, 1.0f);
    host_gpu_clear(HOST_CLEAR_COLOUR, 0xFFFF0000U, 1.0f);
    set_render_target(nullptr);
    show_silhouette("silhouette_painted");
    EXPECT_TRUE(pixel_near(pixel(40, 30), 255, 0, 0));

    host_gpu_simulate_device_loss();
    EXPECT_EQ(present_frame(), 0);
    EXPECT_EQ(silhouette->texture, nullptr) << "released with the other render targets";
    EXPECT_EQ(present_frame(), 0);
    ASSERT_EQ(device_usable, 1);
    ASSERT_NE(silhouette->texture, nullptr);
    ASSERT_NE(rear->texture, nullptr);
    show_silhouette("silhouette_after_loss");
    EXPECT_TRUE(pixel_near(pixel(40, 30), 0x20, 0x40, 0xC0)) << "transparent over the background";
    EXPECT_TRUE(pixel_near(pixel(120, 90), 0x20, 0x40, 0xC0));

    release_effect_targets();
    EXPECT_EQ(count_screens_in_use(), before);
    EXPECT_EQ(get_effect_target_d(0), nullptr);
}

TEST_F(track_effects, a_single_object_takes_one_temporary_instance_and_draws_through_the_material_passes)
{
    const t_3d_object_id database = load_3d_object_database(TEST_DATABASE.c_str());
    const t_3d_object_id cone = find_3d_object_by_name(database, "CONE");
    reset_temporary_3d_objects_scene();
    draw_frame(nullptr, [cone] {
        draw_single_3d_object(cone);
        EXPECT_EQ(count_temporary_3d_objects(), 1);
        EXPECT_EQ(get_cached_render_state(HOST_GPU_COLOUR_WRITE), COLOUR_WRITE_RGB);
        EXPECT_EQ(get_cached_render_state(HOST_GPU_BLEND), 0U);
        EXPECT_EQ(get_cached_render_state(HOST_GPU_FOG), 0U) << "the view has no fog";
    });
    reset_temporary_3d_objects_scene();
    free_3d_object_database(database);
}
