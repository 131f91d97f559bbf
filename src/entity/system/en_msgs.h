// Numbered messages between entities. A message goes to one entity and reaches the handler chain
// of the entity's class for that number: the newest handler first, then older ones for as long
// as each returns non-zero. Arguments are typed values: a first one, and further ones that a
// handler reads in order. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "entity/system/en_types.h"

// The numbers keep their values; numbers not listed are neither registered nor sent.
enum t_entity_message : int32_t {
    // To a car: a wall (first argument null; contact value, approach speed) or another car (the
    // car; three reals).
    ENTITY_MESSAGE_COLLISION = 1,
    ENTITY_MESSAGE_RACE_UNUSED_2 = 2,  // the race's handler does nothing
    // To a car, on every write of its race state; first argument: the new state.
    ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED = 3,
    ENTITY_MESSAGE_CHECKPOINT_PASSED = 4,  // to the race: the car; the checkpoint
    ENTITY_MESSAGE_CAR_AT_GARAGE = 5,      // to the race: the car
    ENTITY_MESSAGE_RACE_UNUSED_6 = 6,
    ENTITY_MESSAGE_RACE_UNUSED_7 = 7,
    ENTITY_MESSAGE_DRIVER_LET_BY = 8,              // to a driver: the other car; a value
    ENTITY_MESSAGE_DRIVER_CAR_COLLISION = 9,       // the other car; kind, blame, severity, band
    ENTITY_MESSAGE_DRIVER_NEAR_TRACK_EDGE = 10,    // within 0.5 of the edge
    ENTITY_MESSAGE_DRIVER_SLIDE_RECOVERY = 11,     // a recovery value
    ENTITY_MESSAGE_DRIVER_OVERTAKE_PROVOKED = 12,  // provocation by an overtaking move
    ENTITY_MESSAGE_LIST_CHILD_ADDED = 13,          // to the parent after linking: the child; list type
    ENTITY_MESSAGE_LIST_JOINED = 14,               // to the child after linking: the parent; list type
    // 20 to 77 to the race engineer, one radio message each (entity_message_radio_type).
    ENTITY_MESSAGE_RADIO_FIRST = 20,
    ENTITY_MESSAGE_RADIO_SECOND_BLOCK_FIRST = 73,
    ENTITY_MESSAGE_RADIO_LAST = 77,
    ENTITY_MESSAGE_AI_OVERTAKING = 81,  // 81 to 84 from the computer driver's reactions; unhandled
    ENTITY_MESSAGE_AI_FOLLOWING = 82,
    ENTITY_MESSAGE_AI_REACTION_83 = 83,
    ENTITY_MESSAGE_AI_MOVING_ASIDE = 84,
    ENTITY_MESSAGE_SOUND_EFFECT_86 = 86,  // 86 to 88: the sound-effect handlers return 1
    ENTITY_MESSAGE_SOUND_EFFECT_87 = 87,
    ENTITY_MESSAGE_SOUND_EFFECT_88 = 88,
    ENTITY_MESSAGE_DRIVER_PROVOKED = 89,      // from the driver's handler of 8; unhandled
    ENTITY_MESSAGE_DRIVER_COLLIDED = 90,      // from the driver's handler of 9; unhandled
    ENTITY_MESSAGE_OBSTACLE_TOUCHED = 93,     // to the dynamic triggers: the obstacle
    ENTITY_MESSAGE_LIST_CHILD_LEAVING = 94,   // to the parent before unlinking: the child; list type
    ENTITY_MESSAGE_LIST_LEAVING = 95,         // to the child before unlinking: the parent; list type
    ENTITY_MESSAGE_DRIVER_ABILITY_STEP = 96,  // to a driver every 2.0 s: the car
    NUM_ENTITY_MESSAGES = 97,
};

// The radio message type that a race engineer message plays: m - 20 up to 72, m - 19 from 73;
// -1 for a number outside 20 to 77.
int32_t entity_message_radio_type(int32_t message);

enum t_message_value_kind : int32_t {
    MESSAGE_VALUE_NONE = 0,
    MESSAGE_VALUE_INT = 1,
    MESSAGE_VALUE_REAL = 2,
    MESSAGE_VALUE_ENTITY = 3,  // a handle, possibly null
    MESSAGE_VALUE_POINTER = 4,
};

struct t_message_value {
    t_message_value_kind kind = MESSAGE_VALUE_NONE;
    int32_t int_value = 0;
    double real = 0.0;
    t_entity* entity = nullptr;
    void* pointer = nullptr;

    constexpr t_message_value() = default;
    constexpr t_message_value(int32_t value) : kind(MESSAGE_VALUE_INT), int_value(value) {}
    constexpr t_message_value(double value) : kind(MESSAGE_VALUE_REAL), real(value) {}
    constexpr t_message_value(t_entity* value) : kind(MESSAGE_VALUE_ENTITY), entity(value) {}
    constexpr t_message_value(std::nullptr_t) : kind(MESSAGE_VALUE_ENTITY) {}
};

constexpr t_message_value message_pointer(void* pointer)
{
    t_message_value value;
    value.kind = MESSAGE_VALUE_POINTER;
    value.pointer = pointer;
    return value;
}

// The further arguments as a handler reads them, in order. Reading past the last one, or a value
// as a kind that it is not, is fatal.
struct t_message_arguments {
    t_entity_message message;
    std::span<const t_message_value> values;
    std::size_t position;
};

int32_t next_message_int(t_message_arguments& arguments);
double next_message_real(t_message_arguments& arguments);
t_entity* next_message_entity(t_message_arguments& arguments);
void* next_message_pointer(t_message_arguments& arguments);
// The first argument, read as one kind.
int32_t message_int(t_entity_message message, const t_message_value& value);
double message_real(t_entity_message message, const t_message_value& value);
t_entity* message_entity(t_entity_message message, const t_message_value& value);

using t_entity_message_handler = int32_t (*)(t_entity_message message, t_entity* entity,
                                             const t_message_value& first, t_message_arguments& further);

void send_entity_message(t_entity_message message, t_entity* entity, const t_message_value& first,
                         std::span<const t_message_value> further);
void send_entity_message(t_entity_message message, t_entity* entity, const t_message_value& first,
                         std::initializer_list<t_message_value> further = {});

void register_entity_message_handler(t_entity_type type, t_entity_message message,
                                     t_entity_message_handler handler);
// Resets every chain to the default handler, then runs the classes' message registrars.
void register_entity_messages();
// Frees the chain nodes and leaves every chain at the default handler.
void release_entity_message_handlers();
// Does nothing and returns 0.
int32_t default_entity_message_handler(t_entity_message message, t_entity* entity,
                                       const t_message_value& first, t_message_arguments& further);
