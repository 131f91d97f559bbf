#include <cstring>
#include <string>

#include "entity_fixture.h"

namespace {

using entity_attributes_test = entity_test;

TEST_F(entity_attributes_test, supported_attributes_of_each_kind_read_back_what_was_written)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    char car_data = 0;

    set_entity_int(car, INT_TYPE_LAP_NUMBER, -1);
    set_entity_float(car, FLOAT_TYPE_SPEED, 61.25f);
    set_entity_ptr(car, PTR_TYPE_CAR_DATA, &car_data);
    set_entity_string(car, STRING_TYPE_DRIVERS_NAME, "Maren Okafor-Lindqvist of the Northern Hills");
    set_entity_vector(car, VECTOR_TYPE_POSITION, {1.0f, 2.0f, 3.0f, 1.0f});

    EXPECT_EQ(get_entity_int(car, INT_TYPE_LAP_NUMBER), -1);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_SPEED), 61.25f);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_CAR_DATA), &car_data);
    // The class keeps at most the id's length.
    EXPECT_EQ(std::strlen(get_entity_string(car, STRING_TYPE_DRIVERS_NAME)),
              static_cast<std::size_t>(get_string_type_max_length(STRING_TYPE_DRIVERS_NAME)));
    t_vector4 position = {};
    get_entity_vector(car, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.w, 1.0f);
    t_vector4* stored = get_entity_vector_pointer(car, VECTOR_TYPE_POSITION);
    ASSERT_NE(stored, nullptr);
    stored->z = 9.0f;
    EXPECT_EQ(test_record(car).position.z, 9.0f);
    destroy_entity(car);
}

TEST_F(entity_attributes_test, unsupported_attributes_read_neutral_values_and_ignore_writes)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    t_test_record before = test_record(car);

    set_entity_int(car, INT_TYPE_DRAWABLE, 5);
    set_entity_float(car, FLOAT_TYPE_MASS, 800.0f);
    set_entity_ptr(car, PTR_TYPE_DRIVER, car);
    set_entity_string(car, STRING_TYPE_FULL_NAME, "ignored");
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {5.0f, 5.0f, 5.0f, 5.0f});
    EXPECT_EQ(std::memcmp(&before, &test_record(car), sizeof before), 0);

    EXPECT_EQ(get_entity_int(car, INT_TYPE_DRAWABLE), 0);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_MASS), 0.0f);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_DRIVER), nullptr);
    EXPECT_STREQ(get_entity_string(car, STRING_TYPE_FULL_NAME), "Unknown");
    EXPECT_EQ(get_entity_vector_pointer(car, VECTOR_TYPE_VELOCITY), nullptr);

    struct t_case {
        t_vector_type id;
        float z;
    };
    constexpr t_case cases[] = {
        {VECTOR_TYPE_POSITION, 0.0f}, {VECTOR_TYPE_LAST_POSITION, 0.0f},
        {VECTOR_TYPE_STEERING, 0.0f}, {VECTOR_TYPE_VELOCITY, 1.0f},
        {VECTOR_TYPE_XV, 1.0f},       {VECTOR_TYPE_YV, 1.0f},
        {VECTOR_TYPE_ZV, 1.0f},
    };
    // The race supports no vector at all; w stays as the caller had it.
    t_entity* race = create_entity(ENTITY_TYPE_RACE);
    for (const t_case& c : cases) {
        t_vector4 value = {7.0f, 7.0f, 7.0f, 7.0f};
        get_entity_vector(race, c.id, value);
        EXPECT_EQ(value.x, 0.0f) << get_vector_type_name(c.id);
        EXPECT_EQ(value.y, 0.0f) << get_vector_type_name(c.id);
        EXPECT_EQ(value.z, c.z) << get_vector_type_name(c.id);
        EXPECT_EQ(value.w, 7.0f) << get_vector_type_name(c.id);
    }
    // A free handle has no class: every attribute is neutral.
    t_entity* freed = race;
    destroy_entity(race);
    EXPECT_EQ(get_entity_int(freed, INT_TYPE_LAP_NUMBER), 0);
    destroy_entity(car);
}

// A class accessor installed under an id that its switch does not handle.
TEST_F(entity_attributes_test, a_class_accessor_reached_with_an_id_it_does_not_handle_names_everything)
{
    create_entity(ENTITY_TYPE_RACE);
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    t_int_accessors lap = {nullptr, nullptr, nullptr};
    lap.get = [](t_entity* entity, t_int_type id) -> int32_t { invalid_int_type(entity, id); };
    install_int_accessors(ENTITY_TYPE_CAR, INT_TYPE_COLLIDED, lap);
    EXPECT_DEATH(
        get_entity_int(car, INT_TYPE_COLLIDED),
        "ERROR: Invalid int type \\(entity type = ENTITY_TYPE_CAR, index = 1, int type = INT_TYPE_COLLIDED, "
        "file = .*tests/entity/en_attrib_test\\.cpp, line = [0-9]+\\)");

    struct t_case {
        void (*fail)(const t_entity*, int32_t, const char*, int32_t);
        int32_t id;
        const char* text;
    };
    const t_case cases[] = {
        {invalid_float_type, FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT,
         "Invalid float type \\(entity type = ENTITY_TYPE_CAR, index = 1, float type = "
         "FLOAT_TYPE_WEIGHT_TRANSFER_DAMPED_INPUT, file = "},
        {invalid_ptr_type, 11,
         "Invalid ptr type \\(entity type = ENTITY_TYPE_CAR, index = 1, ptr type = "
         "PTR_TYPE_DUAL_MASS_PARTICLE, file = "},
        {invalid_string_type, STRING_TYPE_PROTOTYPE4,
         "Invalid string type \\(entity type = ENTITY_TYPE_CAR, index = 1, string type = "
         "STRING_TYPE_PROTOTYPE4, "},
        {invalid_vector_type, VECTOR_TYPE_TV_FOCUS,
         "Invalid vector type \\(entity type = ENTITY_TYPE_CAR, index = 1, vector type = "
         "VECTOR_TYPE_TV_FOCUS, "},
    };
    for (const t_case& c : cases) {
        EXPECT_DEATH(c.fail(car, c.id, __FILE__, __LINE__), c.text);
    }
    destroy_entity(entity_pool.used_head);
    destroy_entity(entity_pool.used_head);
}

TEST_F(entity_attributes_test, ids_outside_their_kind_and_null_handles_are_fatal)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    EXPECT_DEATH(get_entity_int(car, static_cast<t_int_type>(NUM_INT_TYPES)),
                 "ERROR: Overloaded entity function invoked with invalid int type");
    EXPECT_DEATH(set_entity_float(car, static_cast<t_float_type>(-1), 0.0f),
                 "ERROR: Overloaded entity function invoked with invalid float type");
    EXPECT_DEATH(get_entity_vector_pointer(car, static_cast<t_vector_type>(NUM_VECTOR_TYPES)),
                 "ERROR: Overloaded entity function invoked with invalid vector type");
    EXPECT_DEATH(get_entity_float(nullptr, FLOAT_TYPE_SPEED),
                 "ERROR: Overloaded entity function invoked with NULL entity pointer");
    EXPECT_DEATH(install_ptr_accessors(ENTITY_TYPE_CAR, static_cast<t_ptr_type>(NUM_PTR_TYPES), {}),
                 "ERROR: EN_ATTRIB: no ptr accessor slot for entity type 2, id 20");
    destroy_entity(car);
}

// A named field is reached without calling the accessor; an accessor installed afterwards must
// win over the shortcut, or a class replacing its base's accessor would be bypassed.
TEST_F(entity_attributes_test, named_fields_are_used_in_place_until_an_accessor_replaces_them)
{
    t_entity* car = create_entity(ENTITY_TYPE_CAR);
    t_test_record& record = test_record(car);
    // The test car ignores FLOAT_TYPE_MASS and INT_TYPE_DRAWABLE; named, they reach its fields.
    install_float_field(ENTITY_TYPE_CAR, FLOAT_TYPE_MASS, record_field_offset(&record, &record.speed),
                        FIELD_ACCESS_GET_AND_SET);
    install_int_field(ENTITY_TYPE_CAR, INT_TYPE_DRAWABLE, record_field_offset(&record, &record.lap),
                      FIELD_ACCESS_GET);
    set_entity_float(car, FLOAT_TYPE_MASS, 7.5f);
    EXPECT_EQ(record.speed, 7.5f);
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_MASS), 7.5f);
    record.lap = 12;
    EXPECT_EQ(get_entity_int(car, INT_TYPE_DRAWABLE), 12);
    set_entity_int(car, INT_TYPE_DRAWABLE, 3);  // the setter was not named: still ignored
    EXPECT_EQ(record.lap, 12);
    install_vector_field(ENTITY_TYPE_CAR, VECTOR_TYPE_STEERING,
                         record_field_offset(&record, &record.position), FIELD_ACCESS_GET_AND_SET);
    set_entity_vector(car, VECTOR_TYPE_STEERING, {1.0f, 2.0f, 3.0f, 4.0f});
    t_vector4 steering{};
    get_entity_vector(car, VECTOR_TYPE_STEERING, steering);
    EXPECT_EQ(record.position.w, 4.0f);
    EXPECT_EQ(steering.y, 2.0f);

    // A new getter replaces the read shortcut only; the write shortcut stays.
    install_float_accessors(ENTITY_TYPE_CAR, FLOAT_TYPE_MASS,
                            {nullptr, [](t_entity*, t_float_type) { return -1.0f; }, nullptr});
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_MASS), -1.0f);
    set_entity_float(car, FLOAT_TYPE_MASS, 2.0f);
    EXPECT_EQ(record.speed, 2.0f);
    install_int_accessors(ENTITY_TYPE_CAR, INT_TYPE_DRAWABLE,
                          {nullptr, nullptr, [](t_entity*, t_int_type) { return 40; }});
    EXPECT_EQ(get_entity_int(car, INT_TYPE_DRAWABLE), 40);
    install_vector_accessors(ENTITY_TYPE_CAR, VECTOR_TYPE_STEERING,
                             {nullptr, [](t_entity*, t_vector_type, const t_vector4&) {}, nullptr, nullptr});
    set_entity_vector(car, VECTOR_TYPE_STEERING, {9.0f, 9.0f, 9.0f, 9.0f});
    EXPECT_EQ(record.position.x, 1.0f);

    // Pointers: stored in a field, or an element of a table chosen by an index field; an index
    // outside the table goes to the accessor (the test car has none for these ids: null).
    int32_t table[3] = {};
    install_ptr_field(ENTITY_TYPE_CAR, PTR_TYPE_BEST_LAP_ARRAY,
                      {PTR_FIELD_TABLE_ELEMENT,
                       static_cast<int32_t>(record_field_offset(&record, &record.lap)), 3, sizeof table[0],
                       reinterpret_cast<char*>(table)});
    install_ptr_field(ENTITY_TYPE_CAR, PTR_TYPE_DRIVER,
                      {PTR_FIELD_STORED, static_cast<int32_t>(record_field_offset(&record, &record.car_data)),
                       0, 0, nullptr});
    record.lap = 2;
    record.car_data = table;
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY), &table[2]);
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_DRIVER), table);
    record.lap = 3;
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY), nullptr);
    install_ptr_accessors(ENTITY_TYPE_CAR, PTR_TYPE_DRIVER,
                          {[](t_entity*, t_ptr_type) -> void* { return nullptr; }, nullptr});
    EXPECT_EQ(get_entity_ptr(car, PTR_TYPE_DRIVER), nullptr);

    // Checks stay in force; a class reset drops every shortcut.
    EXPECT_DEATH(get_entity_float(car, static_cast<t_float_type>(NUM_FLOAT_TYPES)),
                 "ERROR: Overloaded entity function invoked with invalid float type");
    EXPECT_DEATH(install_float_field(ENTITY_TYPE_CAR, FLOAT_TYPE_MASS, -4, FIELD_ACCESS_GET),
                 "ERROR: EN_ATTRIB: float field at -4");
    install_default_entity_accessors();
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_MASS), 0.0f);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_DRAWABLE), 0);
    destroy_entity(car);
}

TEST(entity_names, name_tables_follow_the_ids)
{
    EXPECT_STREQ(get_entity_type_name(ENTITY_TYPE_RACE_ENGINEER), "ENTITY_TYPE_RACE_ENGINEER");
    EXPECT_STREQ(get_float_type_name(FLOAT_TYPE_INTERPOLANT), "FLOAT_TYPE_INTERPOLANT");
    EXPECT_STREQ(get_int_type_name(INT_TYPE_WALL_COLLISION_LATCH), "INT_TYPE_WALL_COLLISION_LATCH");
    EXPECT_STREQ(get_ptr_type_name(PTR_TYPE_RESERVED), "PTR_TYPE_DUAL_MASS_PARTICLE");
    EXPECT_STREQ(get_ptr_type_name(PTR_TYPE_TRACK_MOVEABLE_OBJECT), "PTR_TYPE_TRACK_MOVEABLE_OBJECT");
    EXPECT_STREQ(get_string_type_name(STRING_TYPE_DRIVERS_NAME), "STRING_TYPE_DRIVERS_NAME");
    EXPECT_STREQ(get_vector_type_name(VECTOR_TYPE_ZV), "VECTOR_TYPE_ZV");
    EXPECT_STREQ(get_list_type_name(LIST_TYPE_WAYPOINT), "LIST_TYPE_WAYPOINT");
    EXPECT_STREQ(get_list_type_name(NUM_LIST_TYPES), "UNKNOWN");
    EXPECT_STREQ(get_int_type_name(-1), "UNKNOWN");
    EXPECT_STREQ(get_string_type_default_text(STRING_TYPE_PROTOTYPE2), "Unknown");
}

}  // namespace
