// 3D scenes through the real device at 640 x 480: a lit, fogged, textured scene with each kind of
// material, translucent panes blended farthest first, the same picture after a lost device, and
// the pools that refuse what they cannot hold.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "host/host_files.h"
#include "platform/memory.h"

namespace {

const std::string DIST = KVR_DIST_DIR;
const std::string SCENE_DATABASE = DIST + "/3ddata/scene";
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t BACKGROUND = 0xFF102030U;
constexpr uint32_t FOG_COLOUR = 0xFF8090A0U;
constexpr float FOG_START = 12.0f;
constexpr float FOG_END = 40.0f;
constexpr float HORIZONTAL_FOV = 1.2f;
constexpr float CAMERA_HEIGHT = 2.5f;
constexpr float CAMERA_PITCH = -0.25f;  // looking a little down
constexpr uint32_t REAR_TARGET_COLOUR = 0xFF2040FFU;
constexpr uint32_t FRONT_TARGET_COLOUR = 0xFFFF8020U;
constexpr int32_t TARGET_SIDE = 64;

struct t_placed {
    const char* name;
    float x;
    float z;
    float heading;
};

class scene_3d : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(DIST));
        start_3d_scene(TARGET_SIDE);
        database_id = load_3d_object_database(SCENE_DATABASE.c_str());
        set_environment_texture(texture("SKY"));
        set_track_specular_material(texture("SHINE"));
        view = create_3d_view();
        set_up_view();
    }

    void TearDown() override
    {
        for (t_3d_object* instance : instances) {
            destroy_3d_object(instance);
        }
        if (database_id != NO_3D_OBJECT) {
            free_3d_object_database(database_id);
        }
        end_3d_scene(view);
        t_device_test::TearDown();
    }

    t_screen* texture(const char* name) { return get_3d_texture(find_3d_texture_by_name(database_id, name)); }

    void set_up_view()
    {
        matrix_from_angles_and_position(camera, 0.0f, CAMERA_PITCH, 0.0f, 0.0f, CAMERA_HEIGHT, 0.0f);
        const float vertical = 2.0f * std::atan(std::tan(0.5f * HORIZONTAL_FOV) * HEIGHT / WIDTH);
        set_3d_view_viewport(view, 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view, 200.0f, 0.25f, 1.0f, 0.0f);
        set_3d_view_centre(view, WIDTH * 0.5f, HEIGHT * 0.5f);
        set_3d_view_projection(view, WIDTH, HEIGHT, HORIZONTAL_FOV, vertical, APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view, FOG_MODE_ON);
        set_3d_view_fog_range(view, FOG_START, FOG_END);
        set_3d_view_fog_colour(view, FOG_COLOUR);
        set_3d_light_mode(view, LIGHT_MODE_1);
        set_3d_view_ambient_light(view, 0xFFFFFFFFU, 0.35f);
        // From above, a little from the left and behind the camera.
        set_3d_view_light_vector(view, 0xFFFFFFFFU, 0.75f, {0.3f, -0.85f, 0.45f});
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
    }

    t_3d_object* place(const t_placed& placed)
    {
        const t_3d_object_id id = find_3d_object_by_name(database_id, placed.name);
        EXPECT_NE(id, NO_3D_OBJECT) << placed.name;
        t_3d_object* instance = create_3d_object(id);
        matrix_from_angles_and_position(instance->matrix, placed.heading, 0.0f, 0.0f, placed.x, 0.0f,
                                        placed.z);
        instances.push_back(instance);
        return instance;
    }

    // Render targets lose their pictures with the device; the race view draws them each frame.
    void fill_environment_targets()
    {
        for (auto [target, colour] : {std::pair{get_effect_target_a(0), REAR_TARGET_COLOUR},
                                      std::pair{get_effect_target_b(0), FRONT_TARGET_COLOUR}}) {
            set_render_target(target);
            host_gpu_set_viewport(0, 0, TARGET_SIDE, TARGET_SIDE, 0.0f, 1.0f);
            host_gpu_clear(HOST_CLEAR_COLOUR, colour, 1.0f);
        }
        set_render_target(nullptr);
    }

    void clear_frame()
    {
        fill_environment_targets();
        ASSERT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
        end_device_scene();
    }

    void draw(const std::vector<t_3d_object*>& objects)
    {
        clear_frame();
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
        for (t_3d_object* instance : objects) {
            add_3d_object_to_render_list(*instance);
        }
        draw_render_list(1);
        end_3d_scene();
    }

    // Where a world point lands on the screen.
    void screen_of(const t_vector3& point, int32_t& x, int32_t& y)
    {
        t_vector4 c{};
        transform_point_to_camera_space(point, c);
        x = static_cast<int32_t>(view->centre_x + view->scale_x * c.x / c.z);
        y = static_cast<int32_t>(view->centre_y - view->scale_y * c.y / c.z);
    }

    // The summed channels of the pixels within `radius` of a point's place on the screen.
    int64_t brightness_around(const t_vector3& point, int32_t radius)
    {
        int32_t cx = 0;
        int32_t cy = 0;
        screen_of(point, cx, cy);
        int64_t sum = 0;
        for (int32_t y = cy - radius; y <= cy + radius; ++y) {
            for (int32_t x = cx - radius; x <= cx + radius; ++x) {
                const t_rgba p = pixel(x, y);
                sum += p.red + p.green + p.blue;
            }
        }
        return sum;
    }

    t_rgba at(const t_vector3& point)
    {
        int32_t x = 0;
        int32_t y = 0;
        screen_of(point, x, y);
        EXPECT_TRUE(x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) << x << ", " << y;
        return pixel(x, y);
    }

    std::vector<t_3d_object*> the_scene()
    {
        constexpr t_placed placements[] = {
            {"GROUND", 0.0f, 16.0f, 0.0f}, {"SIGN", -3.0f, 9.0f, 0.0f}, {"POST", -1.2f, 7.0f, 0.0f},
            {"SCREEN", 3.2f, 9.0f, 0.0f},  {"HAZE", 1.0f, 6.0f, 0.0f},  {"CRATE", -2.2f, 6.0f, 0.6f},
            {"LAMP", 0.0f, 5.0f, 0.0f},    {"CAR", 2.0f, 8.0f, 0.5f},   {"CRATE", 5.0f, 45.0f, 0.0f},
            {"CRATE", 0.6f, 20.0f, 0.3f},
        };
        std::vector<t_3d_object*> objects;
        for (const t_placed& p : placements) {
            objects.push_back(place(p));
        }
        return objects;
    }

    t_3d_object_id database_id = NO_3D_OBJECT;
    t_3d_view* view = nullptr;
    t_matrix camera{};
    std::vector<t_3d_object*> instances;
};

int32_t brightness(const t_rgba& p)
{
    return p.red + p.green + p.blue;
}

TEST_F(scene_3d, every_material_kind_draws_lit_fogged_and_textured)
{
    const std::vector<t_3d_object*> objects = the_scene();
    draw(objects);
    read_frame("scene_materials");
    const t_material_statistics statistics = get_material_statistics();
    EXPECT_EQ(statistics.dropped, 0);
    EXPECT_GT(statistics.batches_drawn, 10);

    // The lamp is its own light: its colour unlit and unfogged.
    EXPECT_TRUE(pixel_near(at({0.0f, 0.25f, 4.75f}), 255, 255, 160, 6));
    // The faded post is drawn in its colour (fade 1).
    EXPECT_TRUE(pixel_near(at({-1.2f, 1.0f, 6.8f}), 255, 140, 0, 8));
    // The crate beyond the fog's end is the fog colour; the near crate is lit brown.
    EXPECT_TRUE(pixel_near(at({5.0f, 0.6f, 44.4f}), 0x80, 0x90, 0xA0, 4));
    const t_rgba crate_top = at({-2.2f, 1.2f, 6.0f});
    EXPECT_GT(crate_top.red, crate_top.blue + 40) << "lit brown";
    // A crate half way into the fog is between its colour and the fog's.
    const t_rgba misty = at({0.6f, 0.9f, 19.4f});
    EXPECT_GT(misty.blue, crate_top.blue + 10);
    // The ground's checker is textured: neighbouring cells (10 units wide) differ.
    const t_rgba cell_a = at({5.0f, 0.0f, 20.0f});
    const t_rgba cell_b = at({12.0f, 0.0f, 20.0f});
    EXPECT_GT(cell_a.green, cell_a.red);
    EXPECT_NE(brightness(cell_a), brightness(cell_b));
    // The sign's second texture lays yellow stripes over the panel.
    bool yellow = false;
    bool panel = false;
    for (float x = -3.8f; x < -2.2f; x += 0.1f) {
        const t_rgba p = at({x, 1.1f, 8.85f});
        yellow = yellow || (p.red > 180 && p.green > 180 && p.blue < 110);
        panel = panel || (p.blue > 150);
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(panel);
    // The car is shaded by the vertex shaders: its checker, lit, and not the background.
    const t_rgba car = at({2.0f, 0.7f, 8.0f});
    EXPECT_NE(brightness(car), brightness({0x10, 0x20, 0x30, 0}));
    EXPECT_GT(car.red, 60);
}

TEST_F(scene_3d, translucent_panes_blend_farthest_first_whatever_their_order_and_side)
{
    // The far pane lies to the left and the near one to the right, so that an order by the
    // side coordinate would put the near pane first.
    t_3d_object* near_pane = place({"RED_PANE", 0.4f, 6.0f, 0.0f});
    t_3d_object* far_pane = place({"GREEN_PANE", -1.2f, 9.0f, 0.0f});
    // Points on the screen covered by the near pane alone, the far pane alone and both.
    const t_vector3 overlap{0.0f, 1.6f, 6.0f};
    const t_vector3 near_alone{1.7f, 0.3f, 6.0f};
    const t_vector3 far_alone{-2.5f, 1.0f, 9.0f};
    for (const auto& order : {std::vector{near_pane, far_pane}, std::vector{far_pane, near_pane}}) {
        draw(order);
        read_frame(order.front() == near_pane ? "translucent_near_first" : "translucent_far_first");
        // Each pane alone is half its lit colour and half the background; drawn far first, the
        // overlap is the near pane's half over the far pane's picture.
        const t_rgba near_only = at(near_alone);
        const t_rgba far_only = at(far_alone);
        const t_rgba both = at(overlap);
        constexpr int32_t BACKGROUND_RED = 0x10;
        constexpr int32_t BACKGROUND_GREEN = 0x20;
        const int32_t expected_red = near_only.red - BACKGROUND_RED / 2 + far_only.red / 2;
        const int32_t expected_green = near_only.green - BACKGROUND_GREEN / 2 + far_only.green / 2;
        EXPECT_NEAR(both.red, expected_red, 3);
        EXPECT_NEAR(both.green, expected_green, 3);
        EXPECT_GT(both.red, both.green + 20) << "the near red pane lies over the far green one";
    }
}

TEST_F(scene_3d, equal_translucent_depths_are_all_drawn)
{
    std::vector<t_3d_object*> panes;
    for (int32_t i = 0; i < 5; ++i) {
        panes.push_back(place({i % 2 == 0 ? "RED_PANE" : "GREEN_PANE", 0.0f, 7.0f, 0.0f}));
    }
    draw(panes);
    read_frame();
    // Five half-covering layers leave 1/32 of the background's blue (0x30); one would leave half.
    const t_rgba p = at({0.0f, 1.0f, 7.0f});
    EXPECT_LE(p.blue, 3);
    EXPECT_GT(p.red, 40);
    EXPECT_GT(p.green, 40);
}

TEST_F(scene_3d, a_translucent_entry_as_deep_as_the_last_one_inserted_goes_behind_it)
{
    t_3d_object* left = place({"RED_PANE", -1.0f, 7.0f, 0.0f});
    t_3d_object* right = place({"GREEN_PANE", 1.0f, 7.0f, 0.0f});
    t_3d_object* far_pane = place({"RED_PANE", 0.0f, 12.0f, 0.0f});
    clear_frame();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
    // The opaque chain draws newest first, so the translucent entries arrive far, right, left.
    for (t_3d_object* instance : {left, right, far_pane}) {
        ASSERT_EQ(add_3d_object_to_render_list(*instance), 1);
    }
    draw_render_list(0);
    std::vector<float> sides;
    for (const t_render_list_entry* entry = get_current_render_list()->translucent_head; entry != nullptr;
         entry = entry->next) {
        sides.push_back(entry->groups->camera_centre.x);
    }
    clear_render_list_translucent();
    end_3d_scene();
    ASSERT_EQ(sides.size(), 3u);
    EXPECT_NEAR(sides[0], 0.0f, 1e-4f) << "the far pane first";
    EXPECT_GT(sides[1], 0.5f) << "then the right pane, inserted before the left one";
    EXPECT_LT(sides[2], -0.5f) << "the left pane, as deep, behind it";
}

TEST_F(scene_3d, a_lost_device_draws_the_same_picture_again)
{
    const std::vector<t_3d_object*> objects = the_scene();
    draw(objects);
    read_frame("scene_before_loss");
    const std::vector<uint8_t> before = frame;

    host_gpu_simulate_device_loss();
    EXPECT_EQ(present_frame(), 0);
    EXPECT_EQ(present_frame(), 0);
    ASSERT_EQ(device_usable, 1);

    draw(objects);
    read_frame("scene_after_loss");
    EXPECT_EQ(frame, before);
}

TEST_F(scene_3d, the_same_scene_draws_its_bins_in_the_same_order)
{
    const std::vector<t_3d_object*> objects = the_scene();
    draw(objects);
    std::vector<uint32_t> first(256);
    first.resize(static_cast<std::size_t>(get_material_draw_order(first.data(), 256)));
    draw(objects);
    std::vector<uint32_t> second(256);
    second.resize(static_cast<std::size_t>(get_material_draw_order(second.data(), 256)));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(scene_3d, full_pools_refuse_and_drop_without_writing_past_them)
{
    const t_3d_object_id crate = find_3d_object_by_name(database_id, "CRATE");
    t_3d_object* instance = create_3d_object(crate);
    instances.push_back(instance);
    matrix_from_angles_and_position(instance->matrix, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8.0f);
    clear_frame();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
    int32_t added = 0;
    for (int32_t i = 0; i < RENDER_LIST_ENTRY_CAPACITY + 1; ++i) {
        added += add_3d_object_to_render_list(*instance);
    }
    EXPECT_EQ(added, RENDER_LIST_ENTRY_CAPACITY) << "the entry past the pool is refused";
    draw_render_list(1);
    end_3d_scene();
    const t_material_statistics statistics = get_material_statistics();
    EXPECT_EQ(statistics.draw_records, DRAW_RECORD_CAPACITY);
    EXPECT_EQ(statistics.dropped, RENDER_LIST_ENTRY_CAPACITY - DRAW_RECORD_CAPACITY);
}

TEST_F(scene_3d, one_texture_stage_draws_second_textures_in_a_pass_of_their_own)
{
    t_host_gpu_capabilities limits = host_gpu_capabilities();
    limits.texture_stages = 1;
    host_gpu_limit_capabilities(limits);
    read_device_capabilities();
    t_3d_object* sign = place({"SIGN", 0.0f, 5.0f, 0.0f});
    draw({sign});
    read_frame("one_stage_sign");
    bool yellow = false;
    for (float x = -0.8f; x < 0.8f; x += 0.1f) {
        const t_rgba p = at({x, 0.6f, 4.85f});
        yellow = yellow || (p.red > 180 && p.green > 180 && p.blue < 110);
    }
    EXPECT_TRUE(yellow) << "the stripes come from the second pass";
    host_gpu_clear_capability_limits();
    read_device_capabilities();
}

// The shaded car with its reflections, then without them (black environment maps and no
// environment texture), at each count of texture stages: every path must add reflections.
TEST_F(scene_3d, reflections_add_on_four_two_and_one_texture_stages)
{
    t_3d_object* car = place({"CAR", 0.0f, 5.0f, 0.4f});
    const t_vector3 roof{0.0f, 0.7f, 5.0f};
    for (int32_t stages : {4, 2, 1}) {
        t_host_gpu_capabilities limits = host_gpu_capabilities();
        limits.texture_stages = stages;
        host_gpu_limit_capabilities(limits);
        read_device_capabilities();
        set_environment_texture(texture("SKY"));
        set_current_effect_target_a(get_effect_target_a(0));
        set_current_effect_target_b(get_effect_target_b(0));
        draw({car});
        read_frame(("reflections_" + std::to_string(stages) + "_stages").c_str());
        const int64_t reflected = brightness_around(roof, 30);
        set_environment_texture(nullptr);
        set_current_effect_target_a(nullptr);
        set_current_effect_target_b(nullptr);
        draw({car});
        read_frame();
        const int64_t plain = brightness_around(roof, 30);
        EXPECT_GT(reflected, plain + plain / 20) << stages << " stages";
        EXPECT_GT(at(roof).red, 40) << stages << " stages: the car itself is drawn";
    }
    host_gpu_clear_capability_limits();
    read_device_capabilities();
}

TEST_F(scene_3d, a_texture_projected_onto_a_receiver_lights_it_where_it_falls)
{
    // The track is pre-lit; its projections are drawn over it before the lit objects. The
    // projector's square lies inside one cell of the ground's checker.
    constexpr float CENTRE_X = -5.0f;
    constexpr float CENTRE_Z = 11.0f;
    t_3d_object* ground = place({"GROUND", 0.0f, 16.0f, 0.0f});
    draw({ground});
    read_frame();
    std::vector<int32_t> plain;
    for (float x = -0.45f; x < 0.45f; x += 0.05f) {
        plain.push_back(brightness(at({CENTRE_X + x, 0.0f, CENTRE_Z})));
    }

    // A projector straight down: (x, z) onto the texture, one unit a side; past the square the
    // clamped edge texels repeat.
    t_texture_projection projection{};
    set_identity_matrix(projection.world_to_projector);
    projection.projector_to_texture.element.fill(0.0f);
    matrix_element(projection.projector_to_texture, 0, 0) = 1.0f;
    matrix_element(projection.projector_to_texture, 3, 0) = 0.5f - CENTRE_X;
    matrix_element(projection.projector_to_texture, 2, 1) = 1.0f;
    matrix_element(projection.projector_to_texture, 3, 1) = 0.5f - CENTRE_Z;
    matrix_element(projection.projector_to_texture, 3, 2) = 1.0f;
    projection.texture = texture("STRIPE");
    projection.additive = 0;
    projection.colour = 0xFFFFFFFFU;
    t_3d_instance_attachment attachment{};
    attachment.projections = &projection;
    ground->attachment = &attachment;
    ground->draw_flags |= OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS;
    draw({ground});
    read_frame("projected_texture");
    // Across the square: the stripes' yellow cells add, their clear cells leave the ground.
    bool lit = false;
    bool clear = false;
    std::size_t i = 0;
    for (float x = -0.45f; x < 0.45f; x += 0.05f, ++i) {
        const int32_t gain = brightness(at({CENTRE_X + x, 0.0f, CENTRE_Z})) - plain[i];
        lit = lit || gain > 150;
        clear = clear || std::abs(gain) <= 3;
    }
    EXPECT_TRUE(lit);
    EXPECT_TRUE(clear);
    ground->attachment = nullptr;
}

TEST_F(scene_3d, an_instance_with_its_own_light_set_draws_in_that_light)
{
    t_3d_object* crate = place({"CRATE", 0.0f, 6.0f, 0.0f});
    const t_vector3 top{0.0f, 1.2f, 6.0f};
    draw({crate});
    read_frame();
    const t_rgba sunlit = at(top);
    t_3d_instance_attachment attachment{};
    attachment.light = {{0.0f, 0.0f, 0.6f}, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, -1.0f, 0.0f}};
    crate->attachment = &attachment;
    crate->draw_flags |= OBJECT_DRAW_FLAG_OWN_LIGHT_SET;
    draw({crate});
    read_frame("own_light");
    const t_rgba blue_lit = at(top);
    EXPECT_LT(blue_lit.red, 10);
    EXPECT_GT(blue_lit.blue, 10);
    EXPECT_GT(sunlit.red, blue_lit.red + 50);
    crate->attachment = nullptr;
    crate->draw_flags &= static_cast<uint8_t>(~OBJECT_DRAW_FLAG_OWN_LIGHT_SET);
}

TEST_F(scene_3d, a_silhouette_along_the_light_fills_the_shadow_target)
{
    create_effect_targets_de(1, 64, 64);
    ASSERT_NE(get_effect_target_d(0), nullptr);
    t_3d_object* car = place({"CAR", 0.0f, 0.0f, 0.0f});
    render_object_silhouette_texture(*car, 0, {0.0f, -1.0f, 0.0f});
    clear_frame();
    ASSERT_EQ(begin_device_scene(), 1);
    draw_screen_as_quad(0.0f, 0.0f, 256.0f, 256.0f, 0xFFFFFFFFU, get_effect_target_d(0));
    end_device_scene();
    read_frame("silhouette");
    // The car seen from above: 1.6 by 3.2 inside a square of its radius, so red in the middle
    // and black at the corners.
    EXPECT_GT(pixel(128, 128).red, 200);
    EXPECT_LT(pixel(128, 128).green, 30);
    EXPECT_LT(pixel(4, 4).red, 30);
    EXPECT_LT(pixel(250, 128).red, 30) << "narrower than long";
}

TEST_F(scene_3d, a_scene_the_device_cannot_begin_draws_nothing_and_keeps_the_lists)
{
    t_3d_object* crate = place({"CRATE", 0.0f, 6.0f, 0.0f});
    reset_render_lists();
    t_render_list* list = allocate_render_list();
    set_current_render_list(list);
    add_3d_object_to_render_list(*crate);
    host_gpu_simulate_device_loss();
    EXPECT_EQ(present_frame(), 0);
    ASSERT_EQ(device_usable, 0);
    EXPECT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 0);
    EXPECT_NE(list->opaque_head, nullptr) << "the list is left as it was";
    EXPECT_EQ(get_render_list_usage().entries, 1);
    EXPECT_EQ(present_frame(), 0);
    ASSERT_EQ(device_usable, 1);
}

TEST_F(scene_3d, screen_space_objects_draw_in_the_layout_space)
{
    // Screen space turns x over (the projection's -1/320): a mirrored instance faces the viewer.
    t_3d_object* crate = place({"CRATE", 0.0f, 0.0f, 0.0f});
    crate->scale = {-100.0f, 100.0f, 100.0f};
    set_matrix_row(crate->matrix, MATRIX_ROW_POSITION, {-160.0f, -60.0f, 300.0f});
    crate->draw_flags |= OBJECT_DRAW_FLAG_REVERSED_WINDING;
    // Layout depths are far beyond the race view's fog.
    set_3d_fogmode(view, FOG_MODE_OFF);
    set_current_3d_view(view);
    clear_frame();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    ASSERT_EQ(begin_3d_scene(SCENE_MODE_SCREEN_SPACE), 1);
    add_3d_object_to_render_list_unculled(*crate);
    draw_render_list_screen_space(1);
    end_3d_scene();
    read_frame("screen_space");
    // x = -160 lands at 0.5 of the width to the right of the middle, y = -60 a quarter down.
    // The crate spans 120 layout units: 120 pixels at 640 x 480.
    const t_rgba middle = pixel(WIDTH / 2 + WIDTH / 4, HEIGHT / 2);
    EXPECT_FALSE(pixel_near(middle, 0x10, 0x20, 0x30, 12)) << "the crate";
    EXPECT_TRUE(pixel_near(pixel(WIDTH / 2 + WIDTH / 4 + 64, HEIGHT / 2), 0x10, 0x20, 0x30, 2));
    EXPECT_FALSE(pixel_near(pixel(WIDTH / 2 + WIDTH / 4 + 56, HEIGHT / 2), 0x10, 0x20, 0x30, 12));
    EXPECT_TRUE(pixel_near(pixel(20, 20), 0x10, 0x20, 0x30, 2));
}

TEST_F(scene_3d, parts_draw_at_their_pose_and_animation_records_move_or_hide_them)
{
    t_3d_object* stack = place({"STACK", 0.0f, 6.0f, 0.0f});
    const t_vector3 on_top{0.0f, 1.45f, 5.75f};
    const t_vector3 to_the_side{1.5f, 1.45f, 5.75f};
    draw({stack});
    read_frame("parts");
    EXPECT_TRUE(pixel_near(at(on_top), 255, 255, 160, 8)) << "the lamp stands on the crate";

    // Node 0 is the level (the crate), node 1 the lamp.
    t_3d_part_animation animations[2] = {};
    animations[1] = {
        PART_ANIMATION_ANIMATED | PART_ANIMATION_VISIBLE, {1.5f, 1.2f, 0.0f}, {}, {1, 1, 1}, 1.0f};
    stack->part_animations = animations;
    draw({stack});
    read_frame("parts_moved");
    EXPECT_TRUE(pixel_near(at(to_the_side), 255, 255, 160, 8)) << "moved by its record";
    EXPECT_FALSE(pixel_near(at(on_top), 255, 255, 160, 8));

    animations[1].flags = PART_ANIMATION_ANIMATED;
    draw({stack});
    read_frame();
    EXPECT_FALSE(pixel_near(at(to_the_side), 255, 255, 160, 8)) << "hidden by its record";
    EXPECT_FALSE(pixel_near(at(on_top), 255, 255, 160, 8));
    stack->part_animations = nullptr;
}

using scene_3d_death = scene_3d;

TEST_F(scene_3d_death, eleventh_render_list_and_a_moved_camera_are_fatal)
{
    // The child starts afresh, with a display connection of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            reset_render_lists();
            for (int32_t i = 0; i <= RENDER_LIST_CAPACITY; ++i) {
                allocate_render_list();
            }
        },
        "3DOBJBUF: Unable to allocate a render list");
    EXPECT_DEATH(
        {
            reset_render_lists();
            set_current_render_list(allocate_render_list());
            begin_3d_scene(SCENE_MODE_CAMERA);
            camera.element[12] = std::nextafter(camera.element[12], 1.0f);
            end_3d_scene();
        },
        "3DSCENE: Viewpoint changed from beginning of 3d scene to end");
    EXPECT_DEATH(
        {
            reset_render_lists();
            set_current_render_list(allocate_render_list());
            // Up along forward: side x forward . up is 0.
            set_matrix_row(camera, MATRIX_ROW_UP, get_matrix_row(camera, MATRIX_ROW_FORWARD));
            begin_3d_scene(SCENE_MODE_CAMERA);
        },
        "3DSCENE: Invalid 3d viewport");
    EXPECT_DEATH(begin_3d_scene(3), "3DSCENE: Invalid Rendering Mode 3");
}

TEST_F(scene_3d, a_mirrored_camera_culls_clockwise_and_still_draws_the_scene)
{
    t_3d_object* crate = place({"CRATE", 0.0f, 6.0f, 0.0f});
    // The side axis turned over: a mirror.
    t_vector3 side = get_matrix_row(camera, MATRIX_ROW_SIDE);
    negate_vector(side);
    set_matrix_row(camera, MATRIX_ROW_SIDE, side);
    clear_frame();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    ASSERT_EQ(begin_3d_scene(SCENE_MODE_CAMERA), 1);
    EXPECT_EQ(get_3d_scene_winding(), 1);
    add_3d_object_to_render_list(*crate);
    draw_render_list(1);
    end_3d_scene();
    read_frame("mirrored");
    EXPECT_GT(at({0.0f, 1.2f, 6.0f}).red, 60) << "the front faces are still drawn";
}

}  // namespace
