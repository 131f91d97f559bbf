#include "entity/system/en_funcs.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/memory.h"

t_entity_pool entity_pool;

namespace {

constexpr const char* ENTITY_LOG_NAME = "logfile\\entity.log";

struct t_entity_class {
    std::size_t record_size;  // bytes
    t_entity_class_ops ops;
    const t_entity_class_registration* registration;
};

struct t_entity_system {
    std::array<t_entity_class, NUM_ENTITY_TYPES> classes;
    std::span<const t_entity_class_registration> registrations;
    std::array<t_entity*, NUM_UPDATE_PHASES> phase_owners;
};

t_entity_system entity_system;

void write_identity(t_entity*, t_matrix& out)
{
    set_identity_matrix(out);
}
void write_zero_angles(t_entity*, t_attitude_angles& out)
{
    out = {0.0f, 0.0f, 0.0f};
}
void ignore_matrix(t_entity*, const t_matrix&) {}
void ignore_angles(t_entity*, float, float, float) {}
t_matrix* no_matrix(t_entity*)
{
    return nullptr;
}
void default_register_for_drawing(t_entity*) {}

t_entity* default_create_entity(t_entity_type type, t_entity_attributes)
{
    fatal_error("default_create_entity invoked: %s", get_entity_type_name(type));
}
void default_kill_entity(t_entity* entity)
{
    fatal_error("default_kill_entity invoked: %s (index = %d)", get_entity_type_name(entity->type),
                get_entity_index(entity));
}
void default_destroy_entity(t_entity* entity)
{
    fatal_error("default_destroy_entity invoked: %s (index = %d)", get_entity_type_name(entity->type),
                get_entity_index(entity));
}
void default_destroy_entity_family(t_entity* entity)
{
    fatal_error("default_destroy_entity_family invoked: %s (index = %d)", get_entity_type_name(entity->type),
                get_entity_index(entity));
}

constexpr t_entity_class_ops default_class_ops = {
    write_identity,
    ignore_angles,
    write_zero_angles,
    ignore_angles,
    ignore_matrix,
    ignore_angles,
    ignore_matrix,
    write_zero_angles,
    ignore_angles,
    no_matrix,
    no_matrix,
    write_identity,
    ignore_matrix,
    ignore_matrix,
    default_create_entity,
    empty_entity_operation,
    default_register_for_drawing,
    default_kill_entity,
    default_destroy_entity,
    default_destroy_entity_family,
    empty_entity_operation,
};

void check_type(int32_t type)
{
    if (type < 0 || type >= NUM_ENTITY_TYPES) {
        fatal_error("EN_FUNCS: entity type %d is no class", type);
    }
}

void check_phase(int32_t phase)
{
    if (phase < 0 || phase >= NUM_UPDATE_PHASES) {
        fatal_error("EN_FUNCS: update phase %d out of range", phase);
    }
}

void trace_on_command(const char*)
{
    add_console_text("TRON: trace disabled");
}

void trace_off_command(const char*)
{
    add_console_text("TROFF: trace disabled");
}

void build_pool(int32_t capacity)
{
    if (capacity <= 0) {
        fatal_error("EN_FUNCS: entity pool capacity %d", capacity);
    }
    auto count = static_cast<std::size_t>(capacity);
    entity_pool.capacity = capacity;
    entity_pool.handles = static_cast<t_entity*>(allocate_memory(count * sizeof(t_entity)));
    for (std::size_t index = 0; index < count; ++index) {
        entity_pool.handles[index] = {ENTITY_TYPE_UNKNOWN, nullptr,
                                      index + 1 < count ? &entity_pool.handles[index + 1] : nullptr,
                                      index > 0 ? &entity_pool.handles[index - 1] : nullptr};
    }
    entity_pool.free_head = &entity_pool.handles[0];
    entity_pool.used_head = nullptr;
}

// Walks the members of the drawn phases' update lists.
template <typename T> void for_each_drawable_member(T visit)
{
    for (int32_t phase = 1; phase < NUM_UPDATE_PHASES; ++phase) {
        t_entity* owner = entity_system.phase_owners[static_cast<std::size_t>(phase)];
        if (owner == nullptr || get_entity_int(owner, INT_TYPE_DRAWABLE) == 0) {
            continue;
        }
        for (t_entity* member = get_entity_first(owner, LIST_TYPE_UPDATE); member != nullptr;
             member = get_entity_successor(member, LIST_TYPE_UPDATE)) {
            visit(member);
        }
    }
}

}  // namespace

void set_entity_class_registrations(std::span<const t_entity_class_registration> classes)
{
    entity_system.registrations = classes;
}

const t_entity_class_registration* get_entity_class_registration(t_entity_type type)
{
    check_type(type);
    return entity_system.classes[static_cast<std::size_t>(type)].registration;
}

void init_entity_system(int32_t capacity)
{
    build_pool(capacity);
    register_entity_classes();
    register_entity_messages();
    register_console_command("tron", trace_on_command);
    register_console_command("trace_on", trace_on_command);
    register_console_command("troff", trace_off_command);
    register_console_command("trace_off", trace_off_command);
}

void shutdown_entity_system()
{
    if (entity_pool.handles != nullptr) {
        free_memory(entity_pool.handles);
    }
    entity_pool = {0, nullptr, nullptr, nullptr};
    install_default_entity_accessors();
    install_default_entity_list_accessors();
    release_entity_message_handlers();
    entity_system.phase_owners.fill(nullptr);
}

void register_entity_classes()
{
    for (t_entity_class& entity_class : entity_system.classes) {
        entity_class = {0, default_class_ops, nullptr};
    }
    create_log_file(ENTITY_LOG_NAME);
    install_default_entity_accessors();
    install_default_entity_list_accessors();
    for (const t_entity_class_registration& registration : entity_system.registrations) {
        check_type(registration.type);
        entity_system.classes[static_cast<std::size_t>(registration.type)].registration = &registration;
    }
    // In class order, so that the order of the registration table does not matter.
    for (const t_entity_class& entity_class : entity_system.classes) {
        if (entity_class.registration != nullptr && entity_class.registration->register_class != nullptr) {
            entity_class.registration->register_class();
        }
    }
}

t_entity_class_ops& get_entity_class_ops(t_entity_type type)
{
    check_type(type);
    return entity_system.classes[static_cast<std::size_t>(type)].ops;
}

const t_entity_class_ops& get_entity_ops(const t_entity* entity)
{
    check_entity(entity);
    return entity_system.classes[static_cast<std::size_t>(entity->type)].ops;
}

void set_entity_class_record_size(t_entity_type type, std::size_t size)
{
    check_type(type);
    entity_system.classes[static_cast<std::size_t>(type)].record_size = size;
}

std::size_t get_entity_class_record_size(t_entity_type type)
{
    check_type(type);
    return entity_system.classes[static_cast<std::size_t>(type)].record_size;
}

t_entity* create_entity(t_entity_type type, t_entity_attributes attributes)
{
    check_type(type);
    t_entity* entity = entity_system.classes[static_cast<std::size_t>(type)].ops.create(type, attributes);
    if (entity == nullptr) {
        fatal_error("Failed to create entity %s. Limit of %d reached", get_entity_type_name(type),
                    entity_pool.capacity);
    }
    return entity;
}

t_entity* create_entity(t_entity_type type, std::initializer_list<t_entity_attribute> attributes)
{
    return create_entity(type, t_entity_attributes(attributes.begin(), attributes.size()));
}

void apply_entity_attributes(t_entity* entity, t_entity_attributes attributes)
{
    for (const t_entity_attribute& attribute : attributes) {
        switch (attribute.kind) {
        case ENTITY_ATTR_END:
            return;
        case ENTITY_ATTR_ATTITUDE_ANGLES:
            get_entity_ops(entity).set_attitude_from_angles_second(
                entity, static_cast<float>(attribute.reals[0]), static_cast<float>(attribute.reals[1]),
                static_cast<float>(attribute.reals[2]));
            break;
        case ENTITY_ATTR_CHILD_PRED:
            set_entity_predecessor(entity, static_cast<t_list_type>(attribute.id), attribute.entity);
            break;
        case ENTITY_ATTR_FLOAT_VALUE:
            create_set_entity_float(entity, static_cast<t_float_type>(attribute.id),
                                    static_cast<float>(attribute.reals[0]));
            break;
        case ENTITY_ATTR_INT_VALUE:
            create_set_entity_int(entity, static_cast<t_int_type>(attribute.id), attribute.int_value);
            break;
        case ENTITY_ATTR_PARENT:
            set_entity_parent(entity, static_cast<t_list_type>(attribute.id), attribute.entity);
            break;
        case ENTITY_ATTR_PTR_VALUE:
            set_entity_ptr(entity, static_cast<t_ptr_type>(attribute.id), attribute.pointer);
            break;
        case ENTITY_ATTR_STRING:
            create_set_entity_string(entity, static_cast<t_string_type>(attribute.id), attribute.text);
            break;
        case ENTITY_ATTR_VECTOR:
            create_set_entity_vector(
                entity, static_cast<t_vector_type>(attribute.id),
                {static_cast<float>(attribute.reals[0]), static_cast<float>(attribute.reals[1]),
                 static_cast<float>(attribute.reals[2]), static_cast<float>(attribute.reals[3])});
            break;
        default:
            fatal_error("Invalid entity attribute = %d", attribute.kind);
        }
    }
}

void destroy_entity(t_entity* entity)
{
    get_entity_ops(entity).destroy(entity);
}

void kill_entity(t_entity* entity)
{
    get_entity_ops(entity).kill(entity);
}

void destroy_entity_family(t_entity* entity)
{
    get_entity_ops(entity).destroy_family(entity);
}

void update_entity(t_entity* entity)
{
    get_entity_ops(entity).update(entity);
}

void destroy_entity_list_members(t_entity* entity, t_list_type list_type)
{
    while (t_entity* first = get_entity_first(entity, list_type)) {
        destroy_entity_family(first);
        // A family destruction that leaves the member in the list would repeat for ever.
        if (get_entity_first(entity, list_type) == first) {
            fatal_error("EN_FUNCS: destroying the family of %s (index = %d) left it in the list of type %s",
                        get_entity_type_name(first->type), get_entity_index(first),
                        get_list_type_name(list_type));
        }
    }
}

t_entity* alloc_entity_handle()
{
    t_entity* entity = entity_pool.free_head;
    if (entity == nullptr) {
        return nullptr;
    }
    entity_pool.free_head = entity->next;
    if (entity_pool.free_head != nullptr) {
        entity_pool.free_head->prev = nullptr;
    }
    entity->next = entity_pool.used_head;
    entity->prev = nullptr;
    if (entity_pool.used_head != nullptr) {
        entity_pool.used_head->prev = entity;
    }
    entity_pool.used_head = entity;
    return entity;
}

void free_entity_handle(t_entity* entity)
{
    entity->type = ENTITY_TYPE_UNKNOWN;
    entity->data = nullptr;
    if (entity->prev != nullptr) {
        entity->prev->next = entity->next;
    } else {
        entity_pool.used_head = entity->next;
    }
    if (entity->next != nullptr) {
        entity->next->prev = entity->prev;
    }
    entity->next = entity_pool.free_head;
    entity->prev = nullptr;
    if (entity_pool.free_head != nullptr) {
        entity_pool.free_head->prev = entity;
    }
    entity_pool.free_head = entity;
}

t_entity* alloc_entity(t_entity_type type)
{
    check_type(type);
    t_entity* entity = alloc_entity_handle();
    if (entity == nullptr) {
        return nullptr;
    }
    entity->type = type;
    std::size_t size = entity_system.classes[static_cast<std::size_t>(type)].record_size;
    if (size > 0) {
        entity->data = allocate_memory(size);
        std::memset(entity->data, 0, size);
    }
    return entity;
}

void free_entity(t_entity* entity)
{
    if (entity->data != nullptr) {
        free_memory(entity->data);
    }
    free_entity_handle(entity);
}

int32_t get_entity_index(const t_entity* entity)
{
    auto address = reinterpret_cast<std::uintptr_t>(entity);
    auto first = reinterpret_cast<std::uintptr_t>(entity_pool.handles);
    if (entity == nullptr || entity_pool.handles == nullptr || address < first) {
        return -1;
    }
    std::uintptr_t offset = address - first;
    std::uintptr_t index = offset / sizeof(t_entity);
    if (offset % sizeof(t_entity) != 0 || index >= static_cast<std::uintptr_t>(entity_pool.capacity)) {
        return -1;
    }
    return static_cast<int32_t>(index);
}

int32_t count_used_entities()
{
    int32_t count = 0;
    for (const t_entity* entity = entity_pool.used_head; entity != nullptr; entity = entity->next) {
        ++count;
    }
    return count;
}

void link_entity_to_stored_parent(t_entity* entity, t_list_type list_type)
{
    t_entity* parent = get_entity_parent(entity, list_type);
    if (parent != nullptr) {
        entity_list_insert(entity, list_type, parent, get_entity_predecessor(entity, list_type));
    }
}

void set_update_phase_list(int32_t phase, t_entity* entity)
{
    check_phase(phase);
    entity_system.phase_owners[static_cast<std::size_t>(phase)] = entity;
}

t_entity* get_update_phase_list(int32_t phase)
{
    check_phase(phase);
    return entity_system.phase_owners[static_cast<std::size_t>(phase)];
}

void register_drawable_entities()
{
    for_each_drawable_member([](t_entity* member) {
        if (class_has_draw_registration(member)) {
            get_entity_ops(member).register_for_drawing(member);
        }
    });
}

void place_drawable_entities()
{
    for_each_drawable_member([](t_entity* member) { get_entity_ops(member).place(member); });
}

bool class_has_draw_registration(const t_entity* entity)
{
    return get_entity_ops(entity).register_for_drawing != default_register_for_drawing;
}

void empty_entity_callback() {}

void empty_entity_operation(t_entity*) {}

void get_entity_attitude(t_entity* entity, t_matrix& out)
{
    get_entity_ops(entity).get_attitude(entity, out);
}

void set_entity_attitude(t_entity* entity, const t_matrix& matrix)
{
    get_entity_ops(entity).set_attitude(entity, matrix);
}

void set_entity_attitude_from_angles(t_entity* entity, float heading, float pitch, float roll)
{
    get_entity_ops(entity).set_attitude_from_angles_second(entity, heading, pitch, roll);
}

void get_entity_attitude_angles(t_entity* entity, t_attitude_angles& out)
{
    get_entity_ops(entity).get_attitude_angles(entity, out);
}

t_matrix* get_entity_attitude_pointer(t_entity* entity)
{
    return get_entity_ops(entity).get_attitude_pointer(entity);
}

void check_entity(const t_entity* entity)
{
    if (entity == nullptr) {
        fatal_error("Overloaded entity function invoked with NULL entity pointer");
    }
    if (entity->type < 0 || entity->type >= NUM_ENTITY_TYPES) {
        fatal_error("EN_FUNCS: entity type %d is no class (index = %d)", entity->type,
                    get_entity_index(entity));
    }
}

const char* get_source_path(const char* file)
{
    constexpr std::string_view source_folder = "src/";
    std::size_t layer = std::string_view(file).rfind(source_folder);
    return layer == std::string_view::npos ? file : file + layer + source_folder.size();
}
