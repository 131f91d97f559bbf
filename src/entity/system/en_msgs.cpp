#include "entity/system/en_msgs.h"

#include <array>

#include "entity/system/en_funcs.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

struct t_handler_node {
    t_entity_message_handler handler;
    t_handler_node* next;  // an older handler; allocated
};

struct t_message_tables {
    std::array<std::array<t_handler_node, NUM_ENTITY_MESSAGES>, NUM_ENTITY_TYPES> heads;
};

t_message_tables message_tables;

constexpr const char* value_kind_names[] = {"nothing", "an int", "a real", "an entity", "a pointer"};

const char* value_kind_name(t_message_value_kind kind)
{
    return kind >= MESSAGE_VALUE_NONE && kind <= MESSAGE_VALUE_POINTER ? value_kind_names[kind] : "unknown";
}

void check_message_number(int32_t message)
{
    if (message < 0 || message >= NUM_ENTITY_MESSAGES) {
        fatal_error("EN_MSGS: message %d out of range", message);
    }
}

const t_message_value& value_of_kind(t_entity_message message, const t_message_value& value,
                                     t_message_value_kind kind)
{
    if (value.kind != kind) {
        fatal_error("EN_MSGS: message %d reads %s as %s", message, value_kind_name(value.kind),
                    value_kind_name(kind));
    }
    return value;
}

const t_message_value& next_value(t_message_arguments& arguments, t_message_value_kind kind)
{
    if (arguments.position >= arguments.values.size()) {
        fatal_error("EN_MSGS: message %d has no argument %d", arguments.message,
                    static_cast<int32_t>(arguments.position) + 2);
    }
    return value_of_kind(arguments.message, arguments.values[arguments.position++], kind);
}

void free_chain_nodes(t_handler_node& head)
{
    t_handler_node* node = head.next;
    while (node != nullptr) {
        t_handler_node* next = node->next;
        free_memory(node);
        node = next;
    }
    head = {default_entity_message_handler, nullptr};
}

}  // namespace

int32_t entity_message_radio_type(int32_t message)
{
    if (message < ENTITY_MESSAGE_RADIO_FIRST || message > ENTITY_MESSAGE_RADIO_LAST) {
        return -1;
    }
    // One radio type between the two blocks has no message.
    return message < ENTITY_MESSAGE_RADIO_SECOND_BLOCK_FIRST ? message - ENTITY_MESSAGE_RADIO_FIRST
                                                             : message - (ENTITY_MESSAGE_RADIO_FIRST - 1);
}

int32_t next_message_int(t_message_arguments& arguments)
{
    return next_value(arguments, MESSAGE_VALUE_INT).int_value;
}

double next_message_real(t_message_arguments& arguments)
{
    return next_value(arguments, MESSAGE_VALUE_REAL).real;
}

t_entity* next_message_entity(t_message_arguments& arguments)
{
    return next_value(arguments, MESSAGE_VALUE_ENTITY).entity;
}

void* next_message_pointer(t_message_arguments& arguments)
{
    return next_value(arguments, MESSAGE_VALUE_POINTER).pointer;
}

int32_t message_int(t_entity_message message, const t_message_value& value)
{
    return value_of_kind(message, value, MESSAGE_VALUE_INT).int_value;
}

double message_real(t_entity_message message, const t_message_value& value)
{
    return value_of_kind(message, value, MESSAGE_VALUE_REAL).real;
}

t_entity* message_entity(t_entity_message message, const t_message_value& value)
{
    return value_of_kind(message, value, MESSAGE_VALUE_ENTITY).entity;
}

int32_t default_entity_message_handler(t_entity_message, t_entity*, const t_message_value&,
                                       t_message_arguments&)
{
    return 0;
}

void send_entity_message(t_entity_message message, t_entity* entity, const t_message_value& first,
                         std::span<const t_message_value> further)
{
    check_entity(entity);
    check_message_number(message);
    const t_handler_node& head = message_tables.heads[static_cast<std::size_t>(entity->type)][message];
    if (head.handler == nullptr) {
        fatal_error("EN_MSGS: message %d sent before the entity system started", message);
    }
    // Every handler reads the further arguments from the first one on.
    for (const t_handler_node* node = &head; node != nullptr; node = node->next) {
        t_message_arguments arguments = {message, further, 0};
        if (node->handler(message, entity, first, arguments) == 0) {
            return;
        }
    }
}

void send_entity_message(t_entity_message message, t_entity* entity, const t_message_value& first,
                         std::initializer_list<t_message_value> further)
{
    send_entity_message(message, entity, first,
                        std::span<const t_message_value>(further.begin(), further.size()));
}

void register_entity_message_handler(t_entity_type type, t_entity_message message,
                                     t_entity_message_handler handler)
{
    if (type < 0 || type >= NUM_ENTITY_TYPES) {
        fatal_error("EN_MSGS: no message handlers for entity type %d", type);
    }
    check_message_number(message);
    t_handler_node& head = message_tables.heads[static_cast<std::size_t>(type)][message];
    if (head.handler != default_entity_message_handler) {
        // The older handlers follow the new one.
        auto* node = static_cast<t_handler_node*>(allocate_memory(sizeof(t_handler_node)));
        *node = head;
        head.next = node;
    }
    head.handler = handler;
}

void register_entity_messages()
{
    release_entity_message_handlers();
    for (int32_t type = 0; type < NUM_ENTITY_TYPES; ++type) {
        const t_entity_class_registration* registration =
            get_entity_class_registration(static_cast<t_entity_type>(type));
        if (registration != nullptr && registration->register_messages != nullptr) {
            empty_entity_callback();
            registration->register_messages();
        }
    }
}

void release_entity_message_handlers()
{
    for (auto& row : message_tables.heads) {
        for (t_handler_node& head : row) {
            free_chain_nodes(head);
        }
    }
}
