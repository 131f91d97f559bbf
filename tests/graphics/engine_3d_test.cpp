// The 3D engine's small services without a device: the scene cameras at a time, the temporary
// instances, the lighting state, the debug-line limit and the timed debug vectors.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/engine_start.h"
#include "graphics/engine3d/lighting_state.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/scene_cameras.h"
#include "graphics/engine3d/scene_light.h"
#include "graphics/engine3d/temporary_objects.h"
#include "graphics/engine3d/timed_debug.h"
#include "graphics/engine3d/tyre_marks.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "host/host_clock.h"
#include "platform/maths/maths_matrix.h"
#include "platform/memory.h"

namespace {

const std::string TEST_DATABASE = std::string(KVR_DIST_DIR) + "/3ddata/test";

t_3d_camera_channel_key channel(float value, float in_time, float in_value, float out_time, float out_value)
{
    return {value, in_time, in_value, out_time, out_value};
}

// A camera of two keys whose channel 0 runs from `a` to `b`; the other channels hold.
struct t_two_key_camera {
    t_3d_camera_key keys[2] = {};
    t_3d_scene_camera camera = {};

    t_two_key_camera(float t0, const t_3d_camera_channel_key& a, float t1, const t_3d_camera_channel_key& b,
                     bool weighted)
    {
        keys[0].time = t0;
        keys[1].time = t1;
        keys[0].channels[0] = a;
        keys[1].channels[0] = b;
        camera.channel_weighting = weighted ? 1U : 0U;
        camera.key_count = 2;
        camera.keys = keys;
    }
    float at(float time) const
    {
        t_3d_camera_key out{};
        evaluate_3d_camera_channels(camera, time, out);
        return out.channels[0].value;
    }
};

class scene_database : public ::testing::Test {
protected:
    void SetUp() override { database_id = load_3d_object_database(TEST_DATABASE.c_str()); }
    void TearDown() override { free_3d_object_database(database_id); }

    const t_3d_scene_camera& camera(const char* name)
    {
        const t_3d_object_id scene = find_3d_object_by_name(database_id, "SCENE");
        const t_3d_scene_camera* found =
            get_3d_scene_camera(scene, find_3d_camera_by_name(database_id, name), 0);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    t_3d_object_id database_id = NO_3D_OBJECT;
};

int64_t test_clock_nanoseconds;
int64_t read_test_clock()
{
    return test_clock_nanoseconds;
}

}  // namespace

TEST_F(scene_database, animated_cameras_hold_untangented_keys_and_end_on_the_last)
{
    const t_3d_scene_camera& tv = camera("TV1");
    EXPECT_FLOAT_EQ(get_3d_camera_animation_length(tv), 10.0f);
    t_3d_camera_key out{};
    // Keys without tangents hold their values until the next key.
    evaluate_3d_camera_channels(tv, 5.0f, out);
    EXPECT_FLOAT_EQ(out.channels[CAMERA_CHANNEL_X].value, 1.0f);
    EXPECT_FLOAT_EQ(out.channels[CAMERA_CHANNEL_FIELD_OF_VIEW].value, 1.2f);
    // Past the last key, its values.
    t_matrix view{};
    EXPECT_FLOAT_EQ(get_3d_camera_view(tv, 12.0f, view), 0.9f);
    EXPECT_FLOAT_EQ(matrix_element(view, MATRIX_ROW_POSITION, 0), 5.0f);
    EXPECT_FLOAT_EQ(matrix_element(view, MATRIX_ROW_POSITION, 3), 1.0f);
    t_matrix turned{};
    matrix_from_angles(turned, 0.5f, 0.0f, 0.0f);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            EXPECT_NEAR(matrix_element(view, row, column), matrix_element(turned, row, column), 1e-6f);
        }
    }
}

TEST_F(scene_database, static_cameras_give_their_values_and_fields)
{
    const t_3d_scene_camera& fixed = camera("FIXED");
    EXPECT_FLOAT_EQ(get_3d_camera_animation_length(fixed), 0.0f);
    t_matrix view{};
    EXPECT_FLOAT_EQ(get_3d_camera_view(fixed, 3.0f, view), 0.8f);
    // No roll: the camera's axes are those of its heading and pitch.
    t_matrix expected{};
    matrix_from_angles(expected, 1.5f, -0.5f, 0.0f);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            EXPECT_NEAR(matrix_element(view, row, column), matrix_element(expected, row, column), 1e-6f);
        }
    }
    EXPECT_FLOAT_EQ(matrix_element(view, MATRIX_ROW_POSITION, 1), 10.0f);

    const t_3d_scene_camera& tv = camera("TV1");
    EXPECT_FLOAT_EQ(get_3d_camera_position_z(tv), 3.0f);
    EXPECT_FLOAT_EQ(get_3d_camera_parameter_e(tv), 4.5f);
    EXPECT_FLOAT_EQ(get_3d_camera_angle_b(tv), 45.0f);
    EXPECT_EQ(get_3d_camera_kind(tv), 2);
    EXPECT_EQ(get_3d_camera_flag_a(tv), 7U);
    EXPECT_EQ(get_3d_camera_flag_b(tv), 9U);
    ASSERT_NE(get_3d_camera_data(tv), nullptr);
    EXPECT_EQ(get_3d_camera_data(tv)[2], 3);
    EXPECT_EQ(get_3d_camera_data(fixed), nullptr);
}

TEST(scene_cameras, a_rolled_camera_turns_about_its_forward_axis)
{
    t_3d_scene_camera camera{};
    camera.channels = {0, 0, 0, 0, 0, 0.5f, 1.0f};
    t_matrix view{};
    get_3d_camera_view(camera, 0.0f, view);
    const t_vector3 forward = get_matrix_row(view, MATRIX_ROW_FORWARD);
    EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
    const t_vector3 side = get_matrix_row(view, MATRIX_ROW_SIDE);
    EXPECT_NEAR(std::fabs(side.y), std::sin(0.5f), 1e-6f);
}

TEST(scene_cameras, curves_between_keys)
{
    // Straight tangents give a straight line, weighted or not.
    const t_two_key_camera straight(0.0f, channel(0, 0, 0, 3, 3), 10.0f, channel(10, 3, 3, 0, 0), false);
    EXPECT_NEAR(straight.at(4.0f), 4.0f, 1e-4f);
    // A tangent of no time is taken as a near-vertical slope.
    const t_two_key_camera vertical(0.0f, channel(0, 0, 0, 0, 1), 1.0f, channel(1, 1, 1, 0, 0), false);
    EXPECT_NEAR(vertical.at(0.5f), 0.375f + 0.125f * CAMERA_VERTICAL_SLOPE, 1.0f);
    // Time controls at the thirds: the curve's parameter is the normalised time, so the value
    // is the value curve (0, 2, 8, 10) at a quarter.
    const t_two_key_camera thirds(0.0f, channel(0, 0, 0, 3, 6), 3.0f, channel(10, 3, 6, 0, 0), true);
    EXPECT_NEAR(thirds.at(0.75f), 2.125f, 1e-5f);
    // Other time controls: the parameter is solved for; a symmetric segment is at its middle
    // value half-way.
    const t_two_key_camera solved(0.0f, channel(0, 0, 0, 1.5f, 6), 3.0f, channel(10, 1.5f, 6, 0, 0), true);
    EXPECT_NEAR(solved.at(1.5f), 5.0f, 1e-3f);
    EXPECT_LT(solved.at(0.5f), solved.at(1.0f));
    // A time control far past the segment's end is pulled back; the curve stays finite.
    const t_two_key_camera pulled(0.0f, channel(0, 0, 0, 30, 30), 3.0f, channel(10, 3, 6, 0, 0), true);
    EXPECT_TRUE(std::isfinite(pulled.at(1.0f)));
    // Keys at one time hold the first value instead of dividing by no time.
    const t_two_key_camera same_time(5.0f, channel(2, 0, 0, 1, 1), 5.0f, channel(9, 1, 1, 0, 0), false);
    EXPECT_FLOAT_EQ(same_time.at(3.0f), 2.0f);
}

TEST(temporary_objects, the_pool_hands_out_clean_instances_until_the_scene_ends)
{
    reset_temporary_3d_objects();
    const t_3d_object_id id = make_3d_id(2 << OBJECT_ID_INDEX_BITS, 7);
    t_3d_object* first = create_temporary_3d_object(id);
    ASSERT_NE(first, nullptr);
    first->draw_flags = 0xFF;
    first->scale = {3, 3, 3};
    for (int32_t i = 1; i < TEMPORARY_3D_OBJECT_CAPACITY; ++i) {
        ASSERT_NE(create_temporary_3d_object(id), nullptr);
    }
    EXPECT_EQ(create_temporary_3d_object(id), nullptr);
    EXPECT_EQ(count_temporary_3d_objects(), TEMPORARY_3D_OBJECT_CAPACITY);

    reset_temporary_3d_objects_scene();
    t_3d_object* again = create_temporary_3d_object(id);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->object_id, id);
    EXPECT_EQ(again->draw_flags & 0x0E, 0);
    EXPECT_FLOAT_EQ(again->scale.y, 1.0f);
    EXPECT_FLOAT_EQ(matrix_element(again->matrix, 3, 3), 1.0f);
    EXPECT_FLOAT_EQ(matrix_element(again->matrix, 1, 1), 1.0f);
    EXPECT_EQ(again->texture_set_id, 2 << OBJECT_ID_INDEX_BITS);
    EXPECT_EQ(again->node_states, nullptr);
    EXPECT_EQ(again->opaque_textures, nullptr);
    reset_temporary_3d_objects_scene();
}

TEST(lighting_state, a_view_made_current_clears_the_light_and_gives_its_ambient)
{
    reset_3d_lighting_state();
    EXPECT_FLOAT_EQ(get_3d_lighting_state().ambient.w, 1.0f);
    EXPECT_FLOAT_EQ(get_3d_lighting_state().specular_scale, 1.0f);
    set_current_3d_light(t_3d_light_set{{0.1f, 0.1f, 0.1f}, {1, 1, 1}, 1.0f, {0, -1, 0}});
    ASSERT_NE(get_current_3d_light(), nullptr);

    t_3d_view* view = create_3d_view();
    set_3d_view_ambient_light(view, 0xFF336699U, 1.0f);
    set_current_3d_view(view);
    EXPECT_EQ(get_current_3d_light(), nullptr);
    EXPECT_NEAR(get_3d_lighting_state().ambient.x, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(get_3d_lighting_state().ambient.z, 0x99 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(get_3d_lighting_state().ambient.w, 1.0f);
    set_current_3d_view(nullptr);
    free_memory(view);
}

TEST(debug_lines, the_list_keeps_1024_lines_a_scene)
{
    clear_debug_lines();
    for (int32_t i = 0; i < DEBUG_LINE_CAPACITY; ++i) {
        ASSERT_EQ(add_debug_line(0xFF00FF00U, {0, 0, 0}, {1, 1, 1}), 1);
    }
    EXPECT_EQ(add_debug_line(0xFFFF0000U, {0, 0, 0}, {2, 2, 2}), 0);
    EXPECT_EQ(get_debug_lines().size(), static_cast<std::size_t>(DEBUG_LINE_CAPACITY));
    EXPECT_EQ(get_debug_lines().back().ends[0].colour, 0xFF00FF00U);
    clear_debug_lines();
}

namespace {

// The instances of the current render list's opaque chain, newest first.
std::vector<const t_3d_object*> opaque_instances()
{
    std::vector<const t_3d_object*> instances;
    for (const t_render_list_entry* e = get_current_render_list()->opaque_head; e != nullptr; e = e->next) {
        instances.push_back(e->instance);
    }
    return instances;
}

}  // namespace

TEST_F(scene_database, timed_debug_vectors_draw_their_object_along_the_direction_until_they_expire)
{
    test_clock_nanoseconds = 20'000'000'000;
    host_set_clock_source(read_test_clock);
    // The camera at the origin looking along +z, and a render list to draw into.
    t_matrix camera{};
    set_identity_matrix(camera);
    t_3d_view* view = create_3d_view();
    set_3d_view_viewport(view, 0, 0, 640, 480);
    set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
    set_3d_view_projection(view, 640, 480, 1.5f, 1.2f, APPROXIMATION_FIELD_OF_VIEW);
    set_3d_view_camera(view, &camera);
    set_current_3d_view(view);
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    reset_temporary_3d_objects_scene();

    add_timed_debug_vector("CONE", {1, 2, 3, 1}, {0, 0, 0, 0}, 1.0f, 5.0f);
    add_timed_debug_vector("NO_SUCH_OBJECT", {1, 2, 3, 1}, {1, 0, 0, 0}, 1.0f, 5.0f);
    EXPECT_EQ(count_timed_debug_vectors(), 0);

    add_timed_debug_vector("cone", {1, 2, 3, 1}, {3, 0, 0, 0}, 2.0f, 2.5f);
    ASSERT_EQ(count_timed_debug_vectors(), 1);
    draw_timed_debug_vectors();
    ASSERT_EQ(opaque_instances().size(), 1U);
    const t_3d_object& drawn = *opaque_instances()[0];
    EXPECT_EQ(drawn.object_id, find_3d_object_by_name(database_id, "CONE"));
    EXPECT_FLOAT_EQ(drawn.scale.z, 2.0f);
    EXPECT_NEAR(matrix_element(drawn.matrix, MATRIX_ROW_FORWARD, 0), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(matrix_element(drawn.matrix, MATRIX_ROW_POSITION, 2), 3.0f);

    test_clock_nanoseconds += 2'000'000'000;
    draw_timed_debug_vectors();
    EXPECT_EQ(count_timed_debug_vectors(), 1);
    EXPECT_EQ(opaque_instances().size(), 2U);
    test_clock_nanoseconds += 1'000'000'000;
    draw_timed_debug_vectors();  // drawn a last time, then expired
    EXPECT_EQ(count_timed_debug_vectors(), 0);
    EXPECT_EQ(opaque_instances().size(), 3U);

    free_timed_debug_vectors();
    reset_render_lists();
    reset_temporary_3d_objects_scene();
    set_current_3d_view(nullptr);
    free_memory(view);
    host_set_clock_source(nullptr);
}

TEST(tyre_marks, strips_hold_eight_pairs_and_the_oldest_are_taken_back_past_the_limit)
{
    reset_tyre_marks(10);
    t_tyre_mark_strip* first_wheel = nullptr;
    t_tyre_mark_strip* strip = start_tyre_mark_strip(first_wheel, {0, 0, 0});
    for (int32_t pair = 1; pair < 8; ++pair) {
        ASSERT_EQ(add_tyre_mark_segment(*strip, 1, {0, 0, static_cast<float>(pair)}, {1, 0, 0}), strip);
    }
    EXPECT_EQ(add_tyre_mark_segment(*strip, 1, {-1, 0, 8}, {1, 0, 8}), nullptr) << "the eighth pair fills it";
    EXPECT_EQ(add_tyre_mark_segment(*strip, 1, {0, 0, 9}, {1, 0, 9}), nullptr);
    EXPECT_EQ(strip->vertex_count, TYRE_MARK_STRIP_VERTICES) << "a full strip takes nothing more";
    EXPECT_FLOAT_EQ(strip->box_minimum.x, -1.0f);
    EXPECT_FLOAT_EQ(strip->box_maximum.z, 8.0f);
    const t_tyre_mark_vertex& left = get_tyre_mark_vertex(strip->first_vertex + 14);
    EXPECT_FLOAT_EQ(left.y, TYRE_MARK_LIFT);
    EXPECT_FLOAT_EQ(left.v, 0.5f);
    EXPECT_FLOAT_EQ(get_tyre_mark_vertex(strip->first_vertex + 15).u, 1.0f);
    update_tyre_mark_segment(*strip, {-1, 1, 8}, {1, 1, 8});
    EXPECT_FLOAT_EQ(get_tyre_mark_vertex(strip->first_vertex + 15).y, 1.0f + TYRE_MARK_LIFT);

    // Nine more strips on a second wheel; the eleventh strip is the first one again.
    t_tyre_mark_strip* second_wheel = nullptr;
    for (int32_t i = 0; i < 9; ++i) {
        start_tyre_mark_strip(second_wheel, {0, 0, 0});
    }
    EXPECT_EQ(first_wheel, strip);
    t_tyre_mark_strip* again = start_tyre_mark_strip(second_wheel, {5, 0, 5});
    EXPECT_EQ(again, strip);
    EXPECT_EQ(first_wheel, nullptr) << "taken out of its old list";
    EXPECT_EQ(second_wheel, again);
    EXPECT_EQ(again->vertex_count, 0);
    EXPECT_EQ(again->next->previous, again);

    const int32_t short_before = get_short_tyre_mark_strip_count();
    count_short_tyre_mark_strip(*again);
    EXPECT_EQ(get_short_tyre_mark_strip_count(), short_before + 1);

    // A reset empties every owner's list.
    reset_tyre_marks(0);
    EXPECT_EQ(second_wheel, nullptr);
}

TEST(engine_start, the_engine_starts_once_with_empty_pools_and_a_reset_light)
{
    set_3d_ambient_lighting(0.2f, 0.3f, 0.4f);
    create_temporary_3d_object(make_3d_id(0, 1));
    init_3d_engine(0);
    EXPECT_EQ(is_3d_engine_started(), 1);
    EXPECT_EQ(count_temporary_3d_objects(), 0);
    EXPECT_FLOAT_EQ(get_3d_lighting_state().ambient.x, 1.0f);
    // A second start changes nothing.
    set_3d_ambient_lighting(0.2f, 0.3f, 0.4f);
    init_3d_engine(0);
    EXPECT_FLOAT_EQ(get_3d_lighting_state().ambient.x, 0.2f);
}
