#include "entity/system/en_lists.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "entity/system/en_funcs.h"
#include "entity/system/en_msgs.h"
#include "platform/log.h"

namespace {

using t_list_table = std::array<std::array<t_list_accessors, NUM_LIST_TYPES>, NUM_ENTITY_TYPES>;

t_list_table list_tables;

t_entity* default_get_link(t_entity* entity, t_list_type list_type)
{
    invalid_list_type(entity, list_type);
}

void default_set_link(t_entity* entity, t_list_type list_type, t_entity*)
{
    invalid_list_type(entity, list_type);
}

constexpr t_list_accessors default_list_accessors = {
    default_get_link, default_set_link, default_get_link, default_set_link,
    default_get_link, default_set_link, default_get_link, default_set_link,
};

void keep_or_replace_getter(t_list_getter& slot, t_list_getter replacement)
{
    if (replacement != nullptr) {
        slot = replacement;
    }
}

void keep_or_replace_setter(t_list_setter& slot, t_list_setter replacement)
{
    if (replacement != nullptr) {
        slot = replacement;
    }
}

[[noreturn]] void invalid_list_kind()
{
    fatal_error("Overloaded entity function invoked with invalid list type");
}

// Every walk of a list passes here: the checks are made in line and only a failure calls out.
inline const t_list_accessors& find_list_accessors(const t_entity* entity, int32_t list_type)
{
    if (entity == nullptr || entity->type < 0 || entity->type >= NUM_ENTITY_TYPES) [[unlikely]] {
        check_entity(entity);
    }
    if (list_type < 0 || list_type >= NUM_LIST_TYPES) [[unlikely]] {
        invalid_list_kind();
    }
    return list_tables[static_cast<std::size_t>(entity->type)][static_cast<std::size_t>(list_type)];
}

// Linked, as opposed to holding only the parent and predecessor that creation stored: the
// predecessor's successor, or the parent's first member, is the entity itself.
bool is_linked(t_entity* entity, t_list_type list_type)
{
    t_entity* parent = get_entity_parent(entity, list_type);
    if (parent == nullptr) {
        return false;
    }
    t_entity* predecessor = get_entity_predecessor(entity, list_type);
    if (predecessor != nullptr) {
        return get_entity_successor(predecessor, list_type) == entity;
    }
    return get_entity_first(parent, list_type) == entity;
}

}  // namespace

t_entity_link_places entity_link_places;

void install_default_entity_list_accessors()
{
    for (auto& row : list_tables) {
        row.fill(default_list_accessors);
    }
    std::memset(entity_link_places, 0, sizeof entity_link_places);  // every link through its accessor
}

void install_list_link_field(t_entity_type type, t_list_type list_type, t_list_link link,
                             std::ptrdiff_t offset)
{
    if (type < 0 || type >= NUM_ENTITY_TYPES || list_type < 0 || list_type >= NUM_LIST_TYPES ||
        link >= NUM_LIST_LINKS || offset < 0 || offset >= INT32_MAX) {
        fatal_error("EN_LISTS: no link field for entity type %d, list type %d, link %d at %td", type,
                    list_type, link, offset);
    }
    entity_link_places[type][list_type][link] = static_cast<int32_t>(offset) + 1;
}

t_entity* call_entity_list_getter(t_entity* entity, t_list_type list_type, t_list_link link)
{
    const t_list_accessors& accessors = find_list_accessors(entity, list_type);
    switch (link) {
    case LIST_LINK_FIRST:
        return accessors.get_first(entity, list_type);
    case LIST_LINK_PARENT:
        return accessors.get_parent(entity, list_type);
    case LIST_LINK_SUCCESSOR:
        return accessors.get_successor(entity, list_type);
    default:
        return accessors.get_predecessor(entity, list_type);
    }
}

void install_list_accessors(t_entity_type type, t_list_type list_type, const t_list_accessors& accessors)
{
    if (type < 0 || type >= NUM_ENTITY_TYPES || list_type < 0 || list_type >= NUM_LIST_TYPES) {
        fatal_error("EN_LISTS: no list accessor slot for entity type %d, list type %d", type, list_type);
    }
    t_list_accessors& slot = list_tables[static_cast<std::size_t>(type)][static_cast<std::size_t>(list_type)];
    // A replaced getter takes its field shortcut with it.
    const t_list_getter getters[NUM_LIST_LINKS] = {accessors.get_first, accessors.get_parent,
                                                   accessors.get_successor, accessors.get_predecessor};
    for (int32_t link = 0; link < NUM_LIST_LINKS; ++link) {
        if (getters[link] != nullptr) {
            entity_link_places[type][list_type][link] = 0;
        }
    }
    keep_or_replace_getter(slot.get_first, accessors.get_first);
    keep_or_replace_setter(slot.set_first, accessors.set_first);
    keep_or_replace_getter(slot.get_parent, accessors.get_parent);
    keep_or_replace_setter(slot.set_parent, accessors.set_parent);
    keep_or_replace_getter(slot.get_successor, accessors.get_successor);
    keep_or_replace_setter(slot.set_successor, accessors.set_successor);
    keep_or_replace_getter(slot.get_predecessor, accessors.get_predecessor);
    keep_or_replace_setter(slot.set_predecessor, accessors.set_predecessor);
}

void set_entity_first(t_entity* entity, t_list_type list_type, t_entity* first)
{
    find_list_accessors(entity, list_type).set_first(entity, list_type, first);
}

void set_entity_parent(t_entity* entity, t_list_type list_type, t_entity* parent)
{
    find_list_accessors(entity, list_type).set_parent(entity, list_type, parent);
}

void set_entity_successor(t_entity* entity, t_list_type list_type, t_entity* successor)
{
    find_list_accessors(entity, list_type).set_successor(entity, list_type, successor);
}

void set_entity_predecessor(t_entity* entity, t_list_type list_type, t_entity* predecessor)
{
    find_list_accessors(entity, list_type).set_predecessor(entity, list_type, predecessor);
}

void entity_list_insert(t_entity* entity, t_list_type list_type, t_entity* parent, t_entity* predecessor)
{
    check_entity(entity);
    check_entity(parent);
    // A second insertion would tie the list into a loop that no walk leaves.
    if (is_linked(entity, list_type)) {
        fatal_error("EN_LISTS: %s (index = %d) is already in a list of type %s",
                    get_entity_type_name(entity->type), get_entity_index(entity),
                    get_list_type_name(list_type));
    }
    t_entity* successor = predecessor != nullptr ? get_entity_successor(predecessor, list_type)
                                                 : get_entity_first(parent, list_type);
    set_entity_successor(entity, list_type, successor);
    set_entity_predecessor(entity, list_type, predecessor);
    set_entity_parent(entity, list_type, parent);
    if (successor != nullptr) {
        set_entity_predecessor(successor, list_type, entity);
    }
    if (predecessor != nullptr) {
        set_entity_successor(predecessor, list_type, entity);
    } else {
        set_entity_first(parent, list_type, entity);
    }
    send_entity_message(ENTITY_MESSAGE_LIST_CHILD_ADDED, parent, entity, {list_type});
    send_entity_message(ENTITY_MESSAGE_LIST_JOINED, entity, parent, {list_type});
}

void entity_list_remove(t_entity* entity, t_list_type list_type)
{
    t_entity* parent = get_entity_parent(entity, list_type);
    if (parent == nullptr) {
        return;
    }
    // Before any link changes, so that a handler still sees the entity's successor.
    send_entity_message(ENTITY_MESSAGE_LIST_CHILD_LEAVING, parent, entity, {list_type});
    send_entity_message(ENTITY_MESSAGE_LIST_LEAVING, entity, parent, {list_type});
    t_entity* successor = get_entity_successor(entity, list_type);
    t_entity* predecessor = get_entity_predecessor(entity, list_type);
    if (predecessor != nullptr) {
        set_entity_successor(predecessor, list_type, successor);
    } else {
        set_entity_first(parent, list_type, successor);
    }
    if (successor != nullptr) {
        set_entity_predecessor(successor, list_type, predecessor);
    }
    set_entity_parent(entity, list_type, nullptr);
    set_entity_successor(entity, list_type, nullptr);
    set_entity_predecessor(entity, list_type, nullptr);
}

void clear_entity_list(t_entity* entity, t_list_type list_type)
{
    while (t_entity* first = get_entity_first(entity, list_type)) {
        entity_list_remove(first, list_type);
        // A member whose parent link is not this owner would never leave the list.
        if (get_entity_first(entity, list_type) == first) {
            fatal_error("EN_LISTS: %s (index = %d) does not leave the list of type %s",
                        get_entity_type_name(first->type), get_entity_index(first),
                        get_list_type_name(list_type));
        }
    }
}

t_entity* get_last_in_entity_list(t_entity* entity, t_list_type list_type)
{
    t_entity* last = get_entity_first(entity, list_type);
    if (last == nullptr) {
        return nullptr;
    }
    while (t_entity* next = get_entity_successor(last, list_type)) {
        last = next;
    }
    return last;
}

void invalid_list_type(const t_entity* entity, int32_t list_type, const char* file, int32_t line)
{
    fatal_error("Invalid list type (entity type = %s, index = %d, list type = %s, file = %s, line = %d)",
                get_entity_type_name(entity != nullptr ? entity->type : ENTITY_TYPE_UNKNOWN),
                get_entity_index(entity), get_list_type_name(list_type), get_source_path(file), line);
}
