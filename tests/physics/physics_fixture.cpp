#include "physics_fixture.h"

#include <filesystem>

#include "databases/track/track_load.h"
#include "host/host_files.h"
#include "physics/ph_integrate.h"
#include "platform/console.h"
#include "platform/memory.h"

namespace fs = std::filesystem;

void physics_test::SetUp()
{
    folder = make_test_folder("physics");
    for (const fs::directory_entry& entry : fs::directory_iterator(KVR_DIST_DIR)) {
        fs::create_directory_symlink(entry.path(), fs::path(folder.path) / entry.path().filename());
    }
    fs::create_directories(fs::path(folder.path) / "logfile");
    ASSERT_TRUE(host_set_current_folder(folder.path));
    init_console();
    physics_init();
    init_track_module();
    load_track("testtrack");
    live_blocks_before = memory_statistics.live_blocks;
}

void physics_test::TearDown()
{
    destroy_all_rigid_bodies();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before) << "every body's memory is freed";
    unload_track();
    physics_tuning = {1.0f, 0.01f, {2.0f, 2.0f, 2.0f}, 150.0f, 0, 0};
    physics_switches = {1, 1, 1, 1, 1};
    physics_set_gravity(9.81f);
    physics_set_step(0.01f);
    remove_test_folder(folder);
}

t_rigid_body* physics_test::make_box(const t_vector3& position, float heading, float pitch, float roll,
                                     int32_t mass_distribution)
{
    t_rigid_body* body =
        build_rigid_body("test box", nullptr, PHYSICS_TYPE_BOX, NO_3D_OBJECT, mass_distribution);
    place_body(*body, position, heading, pitch, roll);
    return body;
}

void place_body(t_rigid_body& body, const t_vector3& position, float heading, float pitch, float roll)
{
    t_matrix attitude;
    matrix_from_angles(attitude, heading, pitch, roll);
    set_matrix_row(attitude, MATRIX_ROW_POSITION, {0.0f, 0.0f, 0.0f});
    for (int32_t stage = 0; stage < BODY_STAGE_COUNT; ++stage) {
        body.position[stage] = position;
        body.attitude[stage] = attitude;
        update_stage_inertia(body, stage);
    }
    body.cog_offset = to_world_axes(attitude, body.cog);
}

void run_ticks(t_rigid_body& body, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        integrate_rigid_body(body);
    }
}

double body_energy(const t_rigid_body& body)
{
    const t_vector3& v = body.velocity[0];
    const t_vector3& w = body.angular_velocity[0];
    const t_vector3& l = body.angular_momentum[0];
    const double linear = 0.5 * body.mass * (double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
    const double turning = 0.5 * (double{w.x} * l.x + double{w.y} * l.y + double{w.z} * l.z);
    const double height = double{body.position[0].y} + body.cog_offset.y;
    return linear + turning + body.mass * double{physics_gravity} * height;
}

t_vector3 world_angular_momentum(const t_rigid_body& body)
{
    return to_world_axes(body.attitude[0], body.angular_momentum[0]);
}
