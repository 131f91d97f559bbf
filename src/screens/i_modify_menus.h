// The menus of the car-tuning overlay: fourteen fixed menus of up to nineteen values each, and
// where each value lives in the records of the player's car (its car, engine, gearbox, tyre and
// brake records, its set-up, its car model), the track surfaces, the physics, the collision
// tuning and the chase camera the player looks through. A value the game keeps nowhere has no
// address and shows as 0.
#pragma once

#include <array>
#include <cstdint>

struct t_car_setup;

inline constexpr int32_t MODIFY_MENU_COUNT = 14;
inline constexpr int32_t MODIFY_ITEM_SLOTS = 19;

struct t_modify_item {
    const char16_t* name;
    int32_t is_int;  // 1: the value is an integer
    float minimum;
    float maximum;
    float step;
};

struct t_modify_menu {
    const char16_t* title;
    int32_t item_count;
    std::array<t_modify_item, MODIFY_ITEM_SLOTS> items;
};

enum t_modify_menu_id : int32_t {
    MODIFY_MENU_FRONT_SUSPENSION,
    MODIFY_MENU_REAR_SUSPENSION,
    MODIFY_MENU_ENGINE,
    MODIFY_MENU_GEARBOX,
    MODIFY_MENU_BRAKE,
    MODIFY_MENU_BODYWORK,
    MODIFY_MENU_TYRES,
    MODIFY_MENU_MISC,
    MODIFY_MENU_WEAR,
    MODIFY_MENU_GENERAL,
    MODIFY_MENU_ENVIRONMENT,
    MODIFY_MENU_SURFACES,
    MODIFY_MENU_SOUNDS,
    MODIFY_MENU_CHASE_CAMERA,
};

// What the overlay edits: the menu, the player car's records by index, its set-up and the
// surface type of the surfaces menu.
struct t_modify_target {
    int32_t menu = 0;
    int32_t player = 0;
    int32_t team = -1;  // of the tuned car
    int32_t car_type = 0;
    int32_t engine = 0;
    int32_t gearbox = 0;
    int32_t front_tyre = 0;
    int32_t back_tyre = 0;
    int32_t brake = 0;
    int32_t surface_type = 1;  // 1 tarmac to 7
    t_car_setup* setup = nullptr;
};

const t_modify_menu& get_modify_menu(int32_t menu);
t_modify_target& get_modify_target();

// The address of item `item` of the current menu, or null when the game keeps that value
// nowhere; an item beyond the menu's count is fatal. The float one serves the float items, the
// int one the integer items.
float* get_float_ptr(int32_t item);
int32_t* get_int_ptr(int32_t item);

// The value of an item, 0 without an address.
float get_modify_value(int32_t item);
// Stores the value within the item's range (nothing without an address) and recomputes what
// the car derives from it.
void set_modify_value(int32_t item, float value);
// One step up (+1) or down (-1).
void step_modify_value(int32_t item, int32_t direction);
