#include "physics_fixture.h"

#include <array>
#include <filesystem>

#include "databases/track/track_load.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "host/host_files.h"
#include "physics/ph_integrate.h"
#include "platform/console.h"
#include "platform/memory.h"

namespace fs = std::filesystem;

namespace {

struct t_owner_record {
    t_mobile_record mobile;
    std::array<float, NUM_FLOAT_TYPES> floats;
    std::array<int32_t, NUM_INT_TYPES> ints;
    std::array<void*, NUM_PTR_TYPES> pointers;
};

t_owner_record& owner_record(t_entity* entity)
{
    return *get_entity_record<t_owner_record>(entity);
}
float get_owner_float(t_entity* e, t_float_type id)
{
    return owner_record(e).floats[id];
}
void set_owner_float(t_entity* e, t_float_type id, float v)
{
    owner_record(e).floats[id] = v;
}
int32_t get_owner_int(t_entity* e, t_int_type id)
{
    return owner_record(e).ints[id];
}
void set_owner_int(t_entity* e, t_int_type id, int32_t v)
{
    owner_record(e).ints[id] = v;
}

void* get_owner_ptr(t_entity* e, t_ptr_type id)
{
    return owner_record(e).pointers[id];
}
void set_owner_ptr(t_entity* e, t_ptr_type id, void* p)
{
    owner_record(e).pointers[id] = p;
}

t_entity* create_owner(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void register_owner_class()
{
    constexpr t_entity_type type = ENTITY_TYPE_OBSTACLE;
    set_entity_class_record_size(type, sizeof(t_owner_record));
    for (int32_t id = 1; id < NUM_FLOAT_TYPES; ++id) {
        install_float_accessors(type, static_cast<t_float_type>(id),
                                {set_owner_float, get_owner_float, nullptr});
    }
    for (int32_t id = 1; id < NUM_INT_TYPES; ++id) {
        install_int_accessors(type, static_cast<t_int_type>(id), {nullptr, set_owner_int, get_owner_int});
    }
    for (int32_t id = 1; id < NUM_PTR_TYPES; ++id) {
        install_ptr_accessors(type, static_cast<t_ptr_type>(id), {get_owner_ptr, set_owner_ptr});
    }
    // The mobile base keeps the body pointer and the attitude.
    register_mobile_entity_class(type);
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.create = create_owner;
    ops.destroy = free_entity;
}

constexpr t_entity_class_registration OWNER_CLASSES[] = {
    {ENTITY_TYPE_OBSTACLE, register_owner_class, nullptr}};

}  // namespace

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
    load_track(track_folder());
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

void owned_body_test::SetUp()
{
    physics_test::SetUp();
    set_entity_class_registrations(OWNER_CLASSES);
    init_entity_system(ENTITY_POOL_CAPACITY);
    live_blocks_before = memory_statistics.live_blocks;
}

void owned_body_test::TearDown()
{
    get_physics_hooks() = {};
    destroy_all_rigid_bodies();
    for (t_entity* owner : owners) {
        destroy_entity(owner);
    }
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before) << "bodies and owners are freed";
    shutdown_entity_system();
    // What the entity system keeps after its shutdown is its own.
    live_blocks_before = memory_statistics.live_blocks;
    physics_test::TearDown();
}

t_entity* owned_body_test::make_owner(const t_vector3& position)
{
    t_entity* owner = create_entity(ENTITY_TYPE_OBSTACLE);
    t_matrix level;
    set_identity_matrix(level);
    get_entity_ops(owner).set_attitude(owner, level);
    set_entity_vector(owner, VECTOR_TYPE_POSITION, {position.x, position.y, position.z, 1.0f});
    owners.push_back(owner);
    return owner;
}
