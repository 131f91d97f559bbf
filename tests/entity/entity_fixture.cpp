#include "entity_fixture.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/memory.h"

t_test_journal test_journal;
t_entity* test_world = nullptr;
void (*test_car_update)(t_entity* car) = nullptr;

namespace {

t_entity* walk_cursor = nullptr;

// Link accessors over the record's link block; each class installs them only for its lists.
template <t_entity* t_test_links::*field> t_entity* get_link(t_entity* entity, t_list_type list_type)
{
    return test_record(entity).links[static_cast<std::size_t>(list_type)].*field;
}

template <t_entity* t_test_links::*field>
void set_link(t_entity* entity, t_list_type list_type, t_entity* link)
{
    test_record(entity).links[static_cast<std::size_t>(list_type)].*field = link;
}

constexpr t_list_accessors owner_accessors = {
    get_link<&t_test_links::first>,
    set_link<&t_test_links::first>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
constexpr t_list_accessors member_accessors = {
    nullptr,
    nullptr,
    get_link<&t_test_links::parent>,
    set_link<&t_test_links::parent>,
    get_link<&t_test_links::successor>,
    set_link<&t_test_links::successor>,
    get_link<&t_test_links::predecessor>,
    set_link<&t_test_links::predecessor>,
};

void install_lists(t_entity_type type, std::initializer_list<t_list_type> owned,
                   std::initializer_list<t_list_type> joined)
{
    for (t_list_type list_type : owned) {
        install_list_accessors(type, list_type, owner_accessors);
    }
    for (t_list_type list_type : joined) {
        install_list_accessors(type, list_type, member_accessors);
    }
}

void note(const char* what, t_entity* entity)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s %d", what, get_entity_index(entity));
    test_journal.events.emplace_back(line);
}

// Destroy: empty the owned lists, leave the joined ones, free record and handle.
void destroy_test_entity(t_entity* entity)
{
    note("destroy", entity);
    for (std::size_t list = 0; list < NUM_LIST_TYPES; ++list) {
        t_test_links& links = test_record(entity).links[list];
        if (links.first != nullptr) {
            clear_entity_list(entity, static_cast<t_list_type>(list));
        }
        if (links.parent != nullptr) {
            entity_list_remove(entity, static_cast<t_list_type>(list));
        }
    }
    if (entity == test_world) {
        test_world = nullptr;
    }
    free_entity(entity);
}

void destroy_test_family(t_entity* entity)
{
    for (std::size_t list = 0; list < NUM_LIST_TYPES; ++list) {
        if (test_record(entity).links[list].first != nullptr) {
            destroy_entity_list_members(entity, static_cast<t_list_type>(list));
        }
    }
    destroy_entity(entity);
}

void install_test_destruction(t_entity_type type)
{
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.destroy = destroy_test_entity;
    ops.kill = destroy_test_entity;
    ops.destroy_family = destroy_test_family;
}

// World: owns the update entities and nothing joins it.
t_entity* create_test_world_entity(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
    }
    return entity;
}

void register_test_world()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_WORLD);
    set_entity_class_record_size(ENTITY_TYPE_WORLD, sizeof(t_test_record));
    get_entity_class_ops(ENTITY_TYPE_WORLD).create = create_test_world_entity;
    install_test_destruction(ENTITY_TYPE_WORLD);
    install_lists(ENTITY_TYPE_WORLD, {LIST_TYPE_UPDATE, LIST_TYPE_CAMERA}, {});
}

// Update: one per phase, at the front of the world's list, owning its phase's members.
int32_t get_update_int(t_entity* entity, t_int_type id)
{
    switch (id) {
    case INT_TYPE_ENTITY_SUB_TYPE:
        return test_record(entity).sub_type;
    case INT_TYPE_DRAWABLE:
        return test_record(entity).sub_type == 2 || test_record(entity).sub_type == 4 ? 1 : 0;
    default:
        invalid_int_type(entity, id);
    }
}

void set_update_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (id != INT_TYPE_ENTITY_SUB_TYPE) {
        invalid_int_type(entity, id);
    }
    test_record(entity).sub_type = value;
}

t_entity* create_test_update(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
        entity_list_insert(entity, LIST_TYPE_UPDATE, test_world, nullptr);
    }
    return entity;
}

void destroy_test_update(t_entity* entity)
{
    set_update_phase_list(test_record(entity).sub_type, nullptr);
    walk_cursor = nullptr;
    destroy_test_entity(entity);
}

// Keeps the phase walk valid when the member that it would step next leaves the list.
int32_t update_member_leaving(t_entity_message message, t_entity*, const t_message_value& first,
                              t_message_arguments& further)
{
    t_entity* member = message_entity(message, first);
    if (next_message_int(further) == LIST_TYPE_UPDATE && member == walk_cursor) {
        walk_cursor = get_entity_successor(member, LIST_TYPE_UPDATE);
    }
    return 1;
}

void register_test_update()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_UPDATE);
    set_entity_class_record_size(ENTITY_TYPE_UPDATE, sizeof(t_test_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_UPDATE);
    ops.create = create_test_update;
    install_test_destruction(ENTITY_TYPE_UPDATE);
    ops.destroy = destroy_test_update;
    ops.kill = destroy_test_update;
    install_int_accessors(ENTITY_TYPE_UPDATE, INT_TYPE_ENTITY_SUB_TYPE,
                          {set_update_int, set_update_int, get_update_int});
    install_int_accessors(ENTITY_TYPE_UPDATE, INT_TYPE_DRAWABLE, {nullptr, nullptr, get_update_int});
    install_lists(ENTITY_TYPE_UPDATE, {LIST_TYPE_UPDATE}, {LIST_TYPE_UPDATE});
}

void register_test_update_messages()
{
    test_journal.registered_messages.push_back(ENTITY_TYPE_UPDATE);
    register_entity_message_handler(ENTITY_TYPE_UPDATE, ENTITY_MESSAGE_LIST_CHILD_LEAVING,
                                    update_member_leaving);
}

// Car: in the update list that its creation names, owning its sound effects.
int32_t get_car_int(t_entity* entity, t_int_type id)
{
    switch (id) {
    case INT_TYPE_ENTITY_SUB_TYPE:
        return test_record(entity).sub_type;
    case INT_TYPE_LAP_NUMBER:
        return test_record(entity).lap;
    default:
        invalid_int_type(entity, id);
    }
}

void set_car_int(t_entity* entity, t_int_type id, int32_t value)
{
    switch (id) {
    case INT_TYPE_ENTITY_SUB_TYPE:
        test_record(entity).sub_type = value;
        break;
    case INT_TYPE_LAP_NUMBER:
        test_record(entity).lap = value;
        break;
    default:
        invalid_int_type(entity, id);
    }
}

void create_set_car_int(t_entity* entity, t_int_type id, int32_t value)
{
    set_car_int(entity, id, value);
    if (id == INT_TYPE_LAP_NUMBER) {
        test_record(entity).lap_set_at_creation = 1;
    }
}

float get_car_float(t_entity* entity, t_float_type id)
{
    if (id != FLOAT_TYPE_SPEED) {
        invalid_float_type(entity, id);
    }
    return test_record(entity).speed;
}

void set_car_float(t_entity* entity, t_float_type id, float value)
{
    if (id != FLOAT_TYPE_SPEED) {
        invalid_float_type(entity, id);
    }
    test_record(entity).speed = value;
}

void* get_car_ptr(t_entity* entity, t_ptr_type id)
{
    if (id != PTR_TYPE_CAR_DATA) {
        invalid_ptr_type(entity, id);
    }
    return test_record(entity).car_data;
}

void set_car_ptr(t_entity* entity, t_ptr_type id, void* pointer)
{
    if (id != PTR_TYPE_CAR_DATA) {
        invalid_ptr_type(entity, id);
    }
    test_record(entity).car_data = pointer;
}

const char* get_car_string(t_entity* entity, t_string_type id)
{
    if (id != STRING_TYPE_DRIVERS_NAME) {
        invalid_string_type(entity, id);
    }
    return test_record(entity).name;
}

void set_car_string(t_entity* entity, t_string_type id, const char* text)
{
    if (id != STRING_TYPE_DRIVERS_NAME) {
        invalid_string_type(entity, id);
    }
    std::snprintf(test_record(entity).name, sizeof test_record(entity).name, "%.*s",
                  get_string_type_max_length(id), text);
}

t_vector4* get_car_vector_pointer(t_entity* entity, t_vector_type id)
{
    if (id != VECTOR_TYPE_POSITION) {
        invalid_vector_type(entity, id);
    }
    return &test_record(entity).position;
}

void get_car_vector(t_entity* entity, t_vector_type id, t_vector4& out)
{
    out = *get_car_vector_pointer(entity, id);
}

void set_car_vector(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    *get_car_vector_pointer(entity, id) = value;
}

void set_car_angles(t_entity* entity, float heading, float pitch, float roll)
{
    test_record(entity).angles = {heading, pitch, roll};
}

t_entity* create_test_car(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        test_record(entity).speed = TEST_CAR_SPEED_DEFAULT;
        apply_entity_attributes(entity, attributes);
        link_entity_to_stored_parent(entity, LIST_TYPE_UPDATE);
    }
    return entity;
}

void update_test_car(t_entity* entity)
{
    note("update", entity);
    if (test_car_update != nullptr) {
        test_car_update(entity);
    }
}

void register_test_car()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_test_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_test_car;
    ops.update = update_test_car;
    ops.set_attitude_from_angles_second = set_car_angles;
    install_test_destruction(ENTITY_TYPE_CAR);
    for (t_int_type id : {INT_TYPE_ENTITY_SUB_TYPE, INT_TYPE_LAP_NUMBER}) {
        install_int_accessors(ENTITY_TYPE_CAR, id, {create_set_car_int, set_car_int, get_car_int});
    }
    install_float_accessors(ENTITY_TYPE_CAR, FLOAT_TYPE_SPEED, {set_car_float, get_car_float, set_car_float});
    install_ptr_accessors(ENTITY_TYPE_CAR, PTR_TYPE_CAR_DATA, {get_car_ptr, set_car_ptr});
    install_string_accessors(ENTITY_TYPE_CAR, STRING_TYPE_DRIVERS_NAME,
                             {set_car_string, get_car_string, set_car_string});
    install_vector_accessors(ENTITY_TYPE_CAR, VECTOR_TYPE_POSITION,
                             {get_car_vector_pointer, set_car_vector, get_car_vector, set_car_vector});
    install_lists(ENTITY_TYPE_CAR, {LIST_TYPE_SOUND_EFFECT}, {LIST_TYPE_UPDATE});
}

// Race and sound effect: members of their update lists; the race also owns cars of the grid.
t_entity* create_test_member(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity != nullptr) {
        apply_entity_attributes(entity, attributes);
        for (std::size_t list = 0; list < NUM_LIST_TYPES; ++list) {
            if (test_record(entity).links[list].parent != nullptr) {
                link_entity_to_stored_parent(entity, static_cast<t_list_type>(list));
            }
        }
    }
    return entity;
}

void register_test_race()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_RACE);
    set_entity_class_record_size(ENTITY_TYPE_RACE, sizeof(t_test_record));
    get_entity_class_ops(ENTITY_TYPE_RACE).create = create_test_member;
    install_test_destruction(ENTITY_TYPE_RACE);
    install_lists(ENTITY_TYPE_RACE, {}, {LIST_TYPE_UPDATE});
}

void register_test_race_messages()
{
    test_journal.registered_messages.push_back(ENTITY_TYPE_RACE);
}

void register_test_sound_effect()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_SOUND_EFFECT);
    set_entity_class_record_size(ENTITY_TYPE_SOUND_EFFECT, sizeof(t_test_record));
    get_entity_class_ops(ENTITY_TYPE_SOUND_EFFECT).create = create_test_member;
    install_test_destruction(ENTITY_TYPE_SOUND_EFFECT);
    install_lists(ENTITY_TYPE_SOUND_EFFECT, {}, {LIST_TYPE_UPDATE, LIST_TYPE_SOUND_EFFECT});
}

void register_test_checkpoint()
{
    test_journal.registered_classes.push_back(ENTITY_TYPE_CHECKPOINT);
    get_entity_class_ops(ENTITY_TYPE_CHECKPOINT).create = create_test_world_entity;
}

void register_test_car_messages()
{
    test_journal.registered_messages.push_back(ENTITY_TYPE_CAR);
}

// Deliberately not in class order.
constexpr t_entity_class_registration test_classes[] = {
    {ENTITY_TYPE_WORLD, register_test_world, nullptr},
    {ENTITY_TYPE_UPDATE, register_test_update, register_test_update_messages},
    {ENTITY_TYPE_RACE, register_test_race, register_test_race_messages},
    {ENTITY_TYPE_CAR, register_test_car, register_test_car_messages},
    {ENTITY_TYPE_SOUND_EFFECT, register_test_sound_effect, nullptr},
    {ENTITY_TYPE_CHECKPOINT, register_test_checkpoint, nullptr},
};

}  // namespace

t_test_record& test_record(t_entity* entity)
{
    return *get_entity_record<t_test_record>(entity);
}

std::span<const t_entity_class_registration> test_class_registrations()
{
    return test_classes;
}

void create_test_world()
{
    test_world = create_entity(ENTITY_TYPE_WORLD);
    set_update_phase_list(0, nullptr);
    for (int32_t phase = 1; phase < NUM_UPDATE_PHASES; ++phase) {
        set_update_phase_list(
            phase, create_entity(ENTITY_TYPE_UPDATE, {entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, phase)}));
    }
    walk_cursor = nullptr;
}

void run_test_update_phase(int32_t phase)
{
    t_entity* entity = get_entity_first(get_update_phase_list(phase), LIST_TYPE_UPDATE);
    while (entity != nullptr) {
        walk_cursor = get_entity_successor(entity, LIST_TYPE_UPDATE);
        update_entity(entity);
        entity = walk_cursor;
    }
    walk_cursor = nullptr;
}

std::vector<int32_t> list_indices(t_entity* owner, t_list_type list_type)
{
    std::vector<int32_t> indices;
    for (t_entity* member = get_entity_first(owner, list_type); member != nullptr;
         member = get_entity_successor(member, list_type)) {
        indices.push_back(get_entity_index(member));
    }
    return indices;
}

void entity_test::SetUp()
{
    folder = make_test_folder("entity");
    init_console();
    live_blocks_before = memory_statistics.live_blocks;
    test_journal = {};
    test_world = nullptr;
    test_car_update = nullptr;
    set_entity_class_registrations(test_class_registrations());
    init_entity_system(ENTITY_POOL_CAPACITY);
}

void entity_test::TearDown()
{
    if (test_world != nullptr) {
        destroy_entity_family(test_world);
    }
    shutdown_entity_system();
    init_console();
    EXPECT_EQ(memory_statistics.live_blocks, live_blocks_before);
    remove_test_folder(folder);
}
