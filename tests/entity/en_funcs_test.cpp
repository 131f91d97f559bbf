#include <cstring>
#include <string>
#include <vector>

#include "entity_fixture.h"
#include "platform/console.h"

namespace {

using entity_pool_test = entity_test;
using entity_classes_test = entity_test;
using entity_families_test = entity_test;

std::vector<t_entity*> free_list()
{
    std::vector<t_entity*> handles;
    for (t_entity* entity = entity_pool.free_head; entity != nullptr; entity = entity->next) {
        handles.push_back(entity);
    }
    return handles;
}

TEST_F(entity_pool_test, hands_out_handles_in_index_order_and_reuses_the_last_freed_first)
{
    ASSERT_EQ(entity_pool.capacity, ENTITY_POOL_CAPACITY);
    EXPECT_EQ(entity_pool.used_head, nullptr);
    EXPECT_EQ(free_list().size(), static_cast<std::size_t>(ENTITY_POOL_CAPACITY));

    t_entity* first = create_entity(ENTITY_TYPE_CAR);
    t_entity* second = create_entity(ENTITY_TYPE_CAR);
    t_entity* third = create_entity(ENTITY_TYPE_CAR);
    EXPECT_EQ(get_entity_index(first), 0);
    EXPECT_EQ(get_entity_index(second), 1);
    EXPECT_EQ(get_entity_index(third), 2);
    EXPECT_EQ(entity_pool.used_head, third);
    EXPECT_EQ(count_used_entities(), 3);

    destroy_entity(second);
    EXPECT_EQ(second->type, ENTITY_TYPE_UNKNOWN);
    EXPECT_EQ(second->data, nullptr);
    EXPECT_EQ(entity_pool.free_head, second);
    EXPECT_EQ(count_used_entities(), 2);

    t_entity* again = create_entity(ENTITY_TYPE_CAR);
    EXPECT_EQ(again, second);
    EXPECT_EQ(get_entity_index(again), 1);
    EXPECT_EQ(free_list().size() + static_cast<std::size_t>(count_used_entities()),
              static_cast<std::size_t>(ENTITY_POOL_CAPACITY));

    for (t_entity* entity : {first, again, third}) {
        destroy_entity(entity);
    }
    EXPECT_EQ(entity_pool.used_head, nullptr);
    EXPECT_EQ(get_entity_index(nullptr), -1);
}

TEST_F(entity_pool_test, creating_one_entity_past_the_capacity_is_fatal)
{
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i < ENTITY_POOL_CAPACITY; ++i) {
                create_entity(ENTITY_TYPE_CAR);
            }
            if (entity_pool.free_head == nullptr) {
                create_entity(ENTITY_TYPE_CAR);
            }
        },
        "ERROR: Failed to create entity ENTITY_TYPE_CAR\\. Limit of 1500 reached");
}

TEST_F(entity_pool_test, shutdown_returns_the_pool_to_nothing)
{
    shutdown_entity_system();
    EXPECT_EQ(entity_pool.capacity, 0);
    EXPECT_EQ(entity_pool.handles, nullptr);
    EXPECT_EQ(entity_pool.free_head, nullptr);
    EXPECT_EQ(entity_pool.used_head, nullptr);
    init_entity_system(ENTITY_POOL_CAPACITY);
}

TEST_F(entity_classes_test, registrars_run_in_class_order_whatever_the_table_order)
{
    EXPECT_EQ(test_journal.registered_classes,
              (std::vector<t_entity_type>{ENTITY_TYPE_CAR, ENTITY_TYPE_CHECKPOINT, ENTITY_TYPE_RACE,
                                          ENTITY_TYPE_SOUND_EFFECT, ENTITY_TYPE_UPDATE, ENTITY_TYPE_WORLD}));
    EXPECT_EQ(test_journal.registered_messages,
              (std::vector<t_entity_type>{ENTITY_TYPE_CAR, ENTITY_TYPE_RACE, ENTITY_TYPE_UPDATE}));
    EXPECT_EQ(get_entity_class_record_size(ENTITY_TYPE_CAR), sizeof(t_test_record));
    EXPECT_EQ(get_entity_class_record_size(ENTITY_TYPE_DRIVER), 0u);
}

// A base installs its accessors for the derived type; the derived class replaces some of them.
int32_t identify_base(t_entity*, t_int_type)
{
    return 1;
}
float base_speed(t_entity*, t_float_type)
{
    return 1.0f;
}
float derived_speed(t_entity*, t_float_type)
{
    return 2.0f;
}
int32_t base_lap(t_entity*, t_int_type)
{
    return 10;
}
void register_base(t_entity_type type)
{
    install_int_accessors(type, INT_TYPE_IDENTIFY_MOBILE, {nullptr, nullptr, identify_base});
    install_int_accessors(type, INT_TYPE_LAP_NUMBER, {nullptr, nullptr, base_lap});
    install_float_accessors(type, FLOAT_TYPE_SPEED, {nullptr, base_speed, nullptr});
}
void register_derived_driver()
{
    register_base(ENTITY_TYPE_DRIVER);
    install_float_accessors(ENTITY_TYPE_DRIVER, FLOAT_TYPE_SPEED, {nullptr, derived_speed, nullptr});
    get_entity_class_ops(ENTITY_TYPE_DRIVER).create = [](t_entity_type type, t_entity_attributes attributes) {
        t_entity* entity = alloc_entity(type);
        if (entity != nullptr) {
            apply_entity_attributes(entity, attributes);
        }
        return entity;
    };
    get_entity_class_ops(ENTITY_TYPE_DRIVER).destroy = free_entity;
}
void register_derived_player()
{
    register_base(ENTITY_TYPE_PLAYER);
}

TEST_F(entity_classes_test, a_derived_class_keeps_its_bases_accessors_and_replaces_some)
{
    shutdown_entity_system();
    static constexpr t_entity_class_registration classes[] = {
        {ENTITY_TYPE_DRIVER, register_derived_driver, nullptr},
    };
    set_entity_class_registrations(classes);
    init_entity_system(ENTITY_POOL_CAPACITY);

    t_entity* driver = create_entity(ENTITY_TYPE_DRIVER);
    EXPECT_EQ(get_entity_int(driver, INT_TYPE_IDENTIFY_MOBILE), 1);
    EXPECT_EQ(get_entity_int(driver, INT_TYPE_LAP_NUMBER), 10);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_SPEED), 2.0f);
    // The setter kept its default: the write is ignored.
    set_entity_float(driver, FLOAT_TYPE_SPEED, 5.0f);
    EXPECT_EQ(get_entity_float(driver, FLOAT_TYPE_SPEED), 2.0f);
    destroy_entity(driver);

    register_derived_player();
    t_entity probe = {ENTITY_TYPE_PLAYER, nullptr, nullptr, nullptr};
    EXPECT_EQ(get_entity_float(&probe, FLOAT_TYPE_SPEED), 1.0f);

    shutdown_entity_system();
    set_entity_class_registrations(test_class_registrations());
    init_entity_system(ENTITY_POOL_CAPACITY);
}

TEST_F(entity_classes_test, operations_that_a_class_did_not_install_are_fatal_and_name_it)
{
    EXPECT_DEATH(create_entity(ENTITY_TYPE_UNKNOWN),
                 "ERROR: default_create_entity invoked: ENTITY_TYPE_UNKNOWN");
    EXPECT_DEATH(create_entity(ENTITY_TYPE_ALL), "ERROR: default_create_entity invoked: ENTITY_TYPE_ALL");
    EXPECT_DEATH(create_entity(ENTITY_TYPE_DRIVER),
                 "ERROR: default_create_entity invoked: ENTITY_TYPE_DRIVER");

    create_entity(ENTITY_TYPE_CAR);
    t_entity* checkpoint = create_entity(ENTITY_TYPE_CHECKPOINT);
    EXPECT_DEATH(destroy_entity(checkpoint),
                 "ERROR: default_destroy_entity invoked: ENTITY_TYPE_CHECKPOINT \\(index = 1\\)");
    EXPECT_DEATH(kill_entity(checkpoint),
                 "ERROR: default_kill_entity invoked: ENTITY_TYPE_CHECKPOINT \\(index = 1\\)");
    EXPECT_DEATH(destroy_entity_family(checkpoint),
                 "ERROR: default_destroy_entity_family invoked: ENTITY_TYPE_CHECKPOINT \\(index = 1\\)");
    EXPECT_DEATH(create_entity(static_cast<t_entity_type>(NUM_ENTITY_TYPES)),
                 "ERROR: EN_FUNCS: entity type 14");
    // Checkpoints are never destroyed here; give the record back by hand.
    free_entity(checkpoint);
    destroy_entity(entity_pool.used_head);
}

TEST_F(entity_classes_test, the_attribute_list_reaches_the_creation_tables)
{
    char car_data = 0;
    create_test_world();
    t_entity* update = get_update_phase_list(2);
    t_entity* car = create_entity(
        ENTITY_TYPE_CAR,
        {entity_attr_int(INT_TYPE_LAP_NUMBER, 3), entity_attr_float(FLOAT_TYPE_SPEED, 0.1),
         entity_attr_vector(VECTOR_TYPE_POSITION, 1.5, -2.0, 3.25, 1.0),
         entity_attr_string(STRING_TYPE_DRIVERS_NAME, "Ada Quill"),
         entity_attr_ptr(PTR_TYPE_CAR_DATA, &car_data), entity_attr_attitude_angles(0.5, -0.25, 0.125),
         entity_attr_parent(LIST_TYPE_UPDATE, update), entity_attr_end(),
         entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, 99)});
    const t_test_record& record = test_record(car);
    EXPECT_EQ(record.lap, 3);
    EXPECT_EQ(record.lap_set_at_creation, 1);
    EXPECT_EQ(record.speed, 0.1f);  // the double, stored as a float
    EXPECT_EQ(record.position.x, 1.5f);
    EXPECT_EQ(record.position.w, 1.0f);
    EXPECT_STREQ(record.name, "Ada Quill");
    EXPECT_EQ(record.car_data, &car_data);
    EXPECT_EQ(record.angles.heading, 0.5f);
    EXPECT_EQ(record.angles.pitch, -0.25f);
    EXPECT_EQ(record.angles.roll, 0.125f);
    EXPECT_EQ(record.sub_type, 0);  // after the end of the list
    EXPECT_EQ(list_indices(update, LIST_TYPE_UPDATE), std::vector<int32_t>{get_entity_index(car)});

    // The plain setter does not mark creation.
    set_entity_int(car, INT_TYPE_LAP_NUMBER, 4);
    t_entity* plain = create_entity(ENTITY_TYPE_CAR);
    EXPECT_EQ(test_record(plain).lap_set_at_creation, 0);
    EXPECT_EQ(test_record(plain).speed, static_cast<float>(TEST_CAR_SPEED_DEFAULT));  // the class default
    EXPECT_EQ(test_record(plain).lap, 0);
    EXPECT_EQ(test_record(plain).links[LIST_TYPE_UPDATE].parent, nullptr);

    // Attitude angles on a class without attitude operations change nothing.
    t_entity* race = create_entity(ENTITY_TYPE_RACE, {entity_attr_attitude_angles(1.0, 1.0, 1.0)});
    t_matrix attitude;
    get_entity_attitude(race, attitude);
    EXPECT_EQ(attitude.element[0], 1.0f);
    EXPECT_EQ(attitude.element[1], 0.0f);
    EXPECT_EQ(get_entity_attitude_pointer(race), nullptr);

    for (t_entity* entity : {car, plain, race}) {
        destroy_entity(entity);
    }
}

TEST_F(entity_classes_test, an_unknown_attribute_kind_is_fatal)
{
    t_entity_attribute bad = entity_attr_int(INT_TYPE_LAP_NUMBER, 1);
    bad.kind = static_cast<t_entity_attribute_kind>(42);
    EXPECT_DEATH(create_entity(ENTITY_TYPE_CAR, {bad}), "ERROR: Invalid entity attribute = 42");
}

TEST_F(entity_families_test, destroying_the_world_goes_depth_first_and_empties_the_pool)
{
    create_test_world();
    t_entity* cars = get_update_phase_list(2);
    t_entity* car = create_entity(ENTITY_TYPE_CAR, {entity_attr_parent(LIST_TYPE_UPDATE, cars)});
    t_entity* sound = create_entity(ENTITY_TYPE_SOUND_EFFECT,
                                    {entity_attr_parent(LIST_TYPE_SOUND_EFFECT, car),
                                     entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(1))});
    ASSERT_EQ(count_used_entities(), 8);
    // Each update entity went to the front of the world's list.
    EXPECT_EQ(list_indices(test_world, LIST_TYPE_UPDATE), (std::vector<int32_t>{5, 4, 3, 2, 1}));

    test_journal.events.clear();
    destroy_entity_family(test_world);
    EXPECT_EQ(test_world, nullptr);
    EXPECT_EQ(count_used_entities(), 0);
    // Phase 5 goes first; the car's family takes its sound effect before the car, before phase 2.
    EXPECT_EQ(test_journal.events,
              (std::vector<std::string>{"destroy 5", "destroy 4", "destroy 3", "destroy 7", "destroy 6",
                                        "destroy 2", "destroy 1", "destroy 0"}));
    // The freed handles lead the free list, the last freed first.
    std::vector<t_entity*> handles = free_list();
    std::vector<int32_t> front;
    for (std::size_t i = 0; i < 8; ++i) {
        front.push_back(get_entity_index(handles[i]));
    }
    EXPECT_EQ(front, (std::vector<int32_t>{0, 1, 2, 6, 7, 3, 4, 5}));
    EXPECT_EQ(get_entity_index(handles[8]), 8);
    (void)sound;
    for (int32_t phase = 0; phase < NUM_UPDATE_PHASES; ++phase) {
        EXPECT_EQ(get_update_phase_list(phase), nullptr);
    }
}

void stay_in_list(t_entity*) {}

TEST_F(entity_families_test, a_family_destruction_that_leaves_its_member_in_the_list_is_fatal)
{
    create_test_world();
    get_entity_class_ops(ENTITY_TYPE_UPDATE).destroy_family = stay_in_list;
    EXPECT_DEATH(
        destroy_entity_list_members(test_world, LIST_TYPE_UPDATE),
        "ERROR: EN_FUNCS: destroying the family of ENTITY_TYPE_UPDATE \\(index = 5\\) left it in the list");
    get_entity_class_ops(ENTITY_TYPE_UPDATE).destroy_family =
        get_entity_class_ops(ENTITY_TYPE_WORLD).destroy_family;
}

int32_t drawn_count = 0;
int32_t placed_count = 0;

TEST_F(entity_families_test, only_drawn_phases_are_registered_and_placed)
{
    create_test_world();
    create_entity(ENTITY_TYPE_CAR, {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(2))});
    create_entity(ENTITY_TYPE_CAR, {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(2))});
    create_entity(ENTITY_TYPE_CAR, {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(3))});
    create_entity(ENTITY_TYPE_RACE, {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(4))});

    drawn_count = 0;
    placed_count = 0;
    t_entity_class_ops& car_ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    EXPECT_FALSE(class_has_draw_registration(get_entity_first(get_update_phase_list(2), LIST_TYPE_UPDATE)));
    car_ops.register_for_drawing = [](t_entity*) { ++drawn_count; };
    car_ops.place = [](t_entity*) { ++placed_count; };
    EXPECT_TRUE(class_has_draw_registration(get_entity_first(get_update_phase_list(2), LIST_TYPE_UPDATE)));

    register_drawable_entities();
    place_drawable_entities();
    // The two cars of phase 2; not the car of phase 3, nor the race of phase 4 (no registration).
    EXPECT_EQ(drawn_count, 2);
    EXPECT_EQ(placed_count, 2);
    EXPECT_EQ(get_entity_int(get_update_phase_list(2), INT_TYPE_DRAWABLE), 1);
    EXPECT_EQ(get_entity_int(get_update_phase_list(3), INT_TYPE_DRAWABLE), 0);
}

TEST_F(entity_classes_test, the_trace_commands_say_that_tracing_is_off)
{
    struct t_case {
        const char* command;
        const char* reply;
    };
    constexpr t_case cases[] = {
        {"tron", "TRON: trace disabled"},
        {"trace_on", "TRON: trace disabled"},
        {"troff", "TROFF: trace disabled"},
        {"trace_off", "TROFF: trace disabled"},
    };
    for (const t_case& c : cases) {
        set_console_line(c.command);
        run_console_line();
        EXPECT_STREQ(get_console_text(0), c.reply) << c.command;
    }
}

TEST_F(entity_classes_test, handles_that_are_null_or_of_no_class_are_fatal)
{
    EXPECT_DEATH(destroy_entity(nullptr),
                 "ERROR: Overloaded entity function invoked with NULL entity pointer");
    t_entity corrupt = {static_cast<t_entity_type>(-3), nullptr, nullptr, nullptr};
    EXPECT_DEATH(update_entity(&corrupt), "ERROR: EN_FUNCS: entity type -3 is no class \\(index = -1");
    EXPECT_DEATH(set_update_phase_list(NUM_UPDATE_PHASES, nullptr),
                 "ERROR: EN_FUNCS: update phase 6 out of range");
}

}  // namespace
