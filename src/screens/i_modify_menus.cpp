#include "screens/i_modify_menus.h"

#include <algorithm>

#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_surface.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/camera/ca_chase.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_skill.h"
#include "physics/car_model.h"
#include "physics/car_setup_geometry.h"
#include "physics/ph_collide.h"
#include "physics/ph_world.h"
#include "platform/log.h"

namespace {

constexpr float RADIANS_PER_DEGREE = 0.0174533f;

using t_items = std::array<t_modify_item, MODIFY_ITEM_SLOTS>;

constexpr t_modify_item value(const char16_t* name, float minimum, float maximum, float step)
{
    return {name, 0, minimum, maximum, step};
}

constexpr t_modify_item whole(const char16_t* name, float minimum, float maximum, float step)
{
    return {name, 1, minimum, maximum, step};
}

constexpr t_items SUSPENSION_ITEMS = {
    value(u"Min Extention", -1, 1, 0.001f),
    value(u"Max Extention", -1, 1, 0.001f),
    value(u"Spring Moe", 1000, 500000, 50),
    value(u"Spring Damping", 0, 500000, 50),
    value(u"Critical Damping", 0, 500000, 500),
    value(u"Natural Length", 0.01f, 10, 0.01f),
    value(u"Upper Tie Length", 0, 10, 0.001f),
    value(u"Lower Tie Length", 0, 10, 0.001f),
    value(u"Innter Tie Spacing", 0, 10, 0.001f),
    value(u"Outer Tie Spacing", 0, 10, 0.001f),
    value(u"Camber Angle", -10, 10, 0.01f),
    value(u"Anti Roll Bar", 0, 10000, 10),
    value(u"Toe in", -5, 5, 0.01f),
    value(u"Steering mass", 0, 100, 0.1f),
    value(u"Steering moe", 0, 50000, 10),
};

constexpr t_items ENGINE_ITEMS = {
    value(u"0 rpm", -10000, 1000, 10),     value(u"1000 rpm", -10000, 1000, 10),
    value(u"2000 rpm", -10000, 1000, 10),  value(u"3000 rpm", -10000, 1000, 10),
    value(u"4000 rpm", -10000, 1000, 10),  value(u"5000 rpm", -10000, 1000, 10),
    value(u"6000 rpm", -10000, 1000, 10),  value(u"7000 rpm", -10000, 1000, 10),
    value(u"8000 rpm", -10000, 1000, 10),  value(u"9000 rpm", -10000, 1000, 10),
    value(u"10000 rpm", -10000, 1000, 10), value(u"11000 rpm", -10000, 1000, 10),
    value(u"12000 rpm", -10000, 1000, 10), value(u"13000 rpm", -10000, 1000, 10),
    value(u"Roughness", 0, 1, 0.02f),
};
constexpr int32_t ENGINE_TORQUE_POINTS = 14;

constexpr t_items GEARBOX_ITEMS = {
    value(u"Reverse", -10, 10, 0.01f),
    value(u"Final drive", 0, 10, 0.01f),
    value(u"1st", 0, 10, 0.01f),
    value(u"2nd", 0, 10, 0.01f),
    value(u"3rd", 0, 10, 0.01f),
    value(u"4th", 0, 10, 0.01f),
    value(u"5th", 0, 10, 0.01f),
    value(u"6th", 0, 10, 0.01f),
    value(u"Clutch Max Power", 1, 5000, 50),
    whole(u"Transmission 0n,1a,2m", 0, 1, 1),
    whole(u"Drive type 0n, 1f, 2r, 3a", 0, 3, 1),
    value(u"Drive Split ", 0, 1, 0.1f),
    value(u"Clutch time", 0, 1, 0.1f),
    value(u"TCS cut-in", 0, 100, 0.1f),
    whole(u"Diff type 0-n, 1-lock 2-torson", 0, 2, 1),
};
constexpr int32_t GEARBOX_RATIO_ITEMS = 8;  // reverse, final drive, 1st to 6th

constexpr t_items BRAKE_ITEMS = {
    value(u"Pedal Speed", 0, 20, 0.1f),
    value(u"Front Disc Radius", 0, 1, 0.01f),
    value(u"Back Disc Radius", 0, 1, 0.01f),
    value(u"Front Pad Friction", 0, 1, 0.01f),
    value(u"Back Pad Friction", 0, 1, 0.01f),
    value(u"Front Max Force", 0, 100000, 100),
    value(u"Back Max Force", 0, 100000, 100),
    value(u"Ft Heat Distribution", 0, 100, 0.01f),
    value(u"Bk Heat Distribution", 0, 100, 0.01f),
    value(u"Force Distribution", 0, 100, 0.01f),
};

constexpr t_items BODYWORK_ITEMS = {
    value(u"Model Cd Factor", 0, 1, 0.001f),    value(u"AI Cd Factor", 0, 1, 0.001f),
    value(u"Aerofoil drag", 0, 100, 0.01f),     value(u"Aerofoil dwnfce", 0, 100, 0.01f),
    value(u"Ft Ground Clearance", 0, 1, 0.01f), value(u"Bk Ground Clearance", 0, 1, 0.01f),
    value(u"Front Spoiler angle", -90, 0, 1),   value(u"Rear Spoiler angle", -90, 0, 1),
};

constexpr t_items TYRE_ITEMS = {
    value(u"Ft Compound", 0, 100, 0.01f),      value(u"Bk Compound", 0, 100, 0.01f),
    value(u"Ft Grip Depth", 0, 1, 0.005f),     value(u"Bk Grip Depth", 0, 1, 0.005f),
    value(u"Ft Width", 0.1f, 0.5f, 0.01f),     value(u"Bk Width", 0.1f, 0.5f, 0.01f),
    value(u"Ft Radius", 0.2f, 1, 0.002f),      value(u"Bk Radius", 0.2f, 1, 0.002f),
    value(u"Ft Profile", 0.01f, 0.1f, 0.001f), value(u"Bk Profile", 0.01f, 0.1f, 0.001f),
    value(u"Ft Pressure", 0, 1, 0.01f),        value(u"Bk Pressure", 0, 1, 0.01f),
    value(u"Ft FMax", 0, 100000, 0),           value(u"Bk FMax", 0, 100000, 0),
    value(u"Ft Friction", 0, 10, 0),           value(u"Bk Friction", 0, 10, 0),
};

constexpr t_items MISC_ITEMS = {
    value(u"Relax length", 0, 10, 0.02f),     value(u"Flywheel mass", 0, 100, 0.01f),
    value(u"Flywheel radius", 0, 100, 0.01f), value(u"Static resistance", 0, 10000, 0.5f),
    value(u"Max resistance", 0, 10000, 10),   value(u"Mspeed", 0, 10000, 10),
    value(u"Torque Modifier", 0, 100, 0.01f), value(u"AI susp. moe", 0, 10000, 1),
    value(u"AI susp. damping", 0, 10000, 1),  value(u"AI susp. length", -1, 10, 0.001f),
    value(u"Phy x damping", 0, 10000, 0.1f),  value(u"Phy y damping", 0, 10000, 0.1f),
    value(u"Phy z damping", 0, 10000, 0.1f),  value(u"Catchup max power", 0, 1, 0.01f),
};

constexpr t_items WEAR_ITEMS = {
    value(u"Lateral tyre wear", 0, 100, 0.02f),    value(u"Longitudinal tyre wear", 0, 100, 0.02f),
    value(u"Engine General Wear", 0, 100, 0.02f),  value(u"Engine Rev-limiter Wear", 0, 100, 0.02f),
    value(u"Gearbox General Wear", 0, 100, 0.02f), value(u"Gearbox Change Wear", 0, 100, 0.02f),
    value(u"Brake Wear", 0, 100, 0.02f),           value(u"Clutch Wear", 0, 100, 0.02f),
    value(u"Gearbox percentage", 0, 100, 1),       value(u"Engine percentage", 0, 100, 1),
    value(u"Clutch percentage", 0, 100, 1),        value(u"FL tyre percentage", 0, 100, 1),
    value(u"FL brake percentage", 0, 100, 1),
};

constexpr t_items GENERAL_ITEMS = {
    whole(u"Car data", 0, 10, 1),
    whole(u"Engine data", 0, 10, 1),
    whole(u"Gearbox data", 0, 10, 1),
    whole(u"Brake data", 0, 10, 1),
    whole(u"Front tyre data", 0, 10, 1),
    whole(u"Rear tyre data", 0, 10, 1),
    value(u"Total Mass", 0, 10000, 0),
    value(u"Center of Gravity X", -10, 10, 0),
    value(u"Center of Gravity Y", -10, 10, 0),
    value(u"Center of Gravity Z", -10, 10, 0),
    value(u"Neutral Z point", -10, 10, 0),
    value(u"Ballast X", -10, 10, 0.01f),
    value(u"Ballast Y", -10, 10, 0.01f),
    value(u"Ballast Z", -10, 10, 0.01f),
    value(u"Ballast Mass", 0, 1000, 10),
    value(u"Fuel Mass", 0, 1000, 1),
};

constexpr t_items ENVIRONMENT_ITEMS = {
    value(u"Gravity", -100, 100, 0.1f),
    value(u"Air Temperature", -100, 100, 1),
    value(u"Dry Grip ", 0, 1000, 1),
    value(u"Wet Grip ", 0, 1000, 1),
    value(u"AI Dry Grip", 0, 1000, 1),
    value(u"AI Wet Grip", 0, 1000, 1),
    value(u"Stee Deadzone", 0, 1, 0.01f),
    value(u"Ac/Bk Deadzone", 0, 1, 0.01f),
    value(u"Wall min impulse", 0, 100, 0.1f),
    value(u"Wall max impulse", 0, 1000, 0.1f),
    value(u"Wall friction", 0, 1, 0.01f),
    value(u"Wall restitution", 0, 2, 0.01f),
    value(u"Object min impulse", 0, 100, 0.1f),
    value(u"Object max impulse", 0, 1000, 0.1f),
    value(u"Object friction", 0, 1, 0.01f),
    value(u"Object restitution", 0, 2, 0.01f),
};

constexpr t_items SURFACE_ITEMS = {
    whole(u"Surface type", 1, 7, 1),   value(u"Friction", 0, 1, 0.01f),
    value(u"Drag", 0, 500, 1),         value(u"Amplitude", 0, 10, 0.02f),
    value(u"Frequency", 0, 10, 0.01f), value(u"Sink in depth", 0, 10, 0.01f),
    value(u"1 = Tarmac", 0, 0, 0),     value(u"2 = Kerb", 0, 0, 0),
    value(u"3 = Concrete", 0, 0, 0),   value(u"4 = Dirt", 0, 0, 0),
    value(u"5 = Grass", 0, 0, 0),      value(u"6 = Gravel", 0, 0, 0),
    whole(u"Currently on:", 1, 7, 1),  value(u"Drag distribution across axel:", 0, 1, 0.01f),
};

constexpr t_items SOUND_ITEMS = {
    value(u"0.0", 0, 1, 0.1f),
    value(u"0.1", 0, 1, 0.1f),
    value(u"0.2", 0, 1, 0.1f),
    value(u"0.3", 0, 1, 0.1f),
    value(u"0.4", 0, 1, 0.1f),
    value(u"0.5", 0, 1, 0.1f),
    value(u"0.6", 0, 1, 0.1f),
    value(u"0.7", 0, 1, 0.1f),
    value(u"0.8", 0, 1, 0.1f),
    value(u"0.9", 0, 1, 0.1f),
    value(u"Start rpm", -10000, 50000, 50),
    value(u"Rpm to Hz", 0, 10, 0.01f),
};
constexpr int32_t SOUND_CURVE_POINTS = 10;

constexpr t_items CHASE_ITEMS = {
    value(u"Chase Max Dist", 0, 20, 0.1f),        value(u"Chase Min Dist", 0, 20, 0.1f),
    value(u"Chase Max Height", 0, 8, 0.1f),       value(u"Chase Min Height", 0, 8, 0.1f),
    value(u"Chase Basic Speed", 0, 20, 0.1f),     value(u"Chase Addtnl Speed", 0, 20, 0.1f),
    value(u"Chase Offset Depth", -10, 10, 0.25f), value(u"Chase Offset Height", -10, 10, 0.25f),
    value(u"Chase FOV Max", 0, 200, 1),           value(u"Chase FOV Min", 0, 200, 1),
    value(u"Chase Speed", 0, 10, 0.1f),           value(u"Chase Init Distance", 0, 100, 0.1f),
    value(u"Chase Init Fov", 0, 150, 0.1f),       value(u"Chase Init Height", 0, 100, 0.1f),
};

constexpr std::array<t_modify_menu, MODIFY_MENU_COUNT> MENUS = {{
    {u"Modify Front Suspension", 15, SUSPENSION_ITEMS},
    {u"Modify Rear Suspension", 13, SUSPENSION_ITEMS},
    {u"Modify Engine", 15, ENGINE_ITEMS},
    {u"Modify Gearbox", 15, GEARBOX_ITEMS},
    {u"Modify Brake", 10, BRAKE_ITEMS},
    {u"Modify Bodywork", 8, BODYWORK_ITEMS},
    {u"Modify Tyres", 16, TYRE_ITEMS},
    {u"Modify Misc", 14, MISC_ITEMS},
    {u"Component Wear", 13, WEAR_ITEMS},
    {u"Modify General", 16, GENERAL_ITEMS},
    {u"Modify Enviroment", 16, ENVIRONMENT_ITEMS},
    {u"Modify Track Surfaces", 14, SURFACE_ITEMS},
    {u"Modify Sounds", 12, SOUND_ITEMS},
    {u"Modify Chase Camera", 14, CHASE_ITEMS},
}};

// Where an item's value lives: one of the three kinds of field, or none.
struct t_item_address {
    float* real = nullptr;
    int32_t* integer = nullptr;
    uint8_t* byte = nullptr;
};

struct t_modify_state {
    t_modify_target target{};
    int32_t int_scratch = 0;  // a byte field or a computed entry, handed out as an int
};
t_modify_state modify{};

t_item_address real(float& field)
{
    return {.real = &field};
}

t_car_model* player_model()
{
    return get_player_car_model(modify.target.player);
}

t_entity* player_car()
{
    t_entity* player = get_player_entity_by_id(modify.target.player);
    return player != nullptr ? get_player_car_entity(player) : nullptr;
}

t_item_address suspension_address(int32_t item, int32_t axle)
{
    t_car_setup* setup = modify.target.setup;
    t_car_data* car = get_car_data(modify.target.car_type);
    if (item >= 13) {
        if (car == nullptr) {
            return {};
        }
        return real(item == 13 ? car->steering_mass : car->steering_moment);
    }
    if (setup == nullptr || item == 4) {
        return {};  // the critical damping follows from the spring and the damper
    }
    float* const fields[13] = {setup->min_extension,
                               setup->max_extension,
                               setup->suspension_moment,
                               setup->damping,
                               nullptr,
                               setup->natural_length,
                               setup->upper_tie_length,
                               setup->lower_tie_length,
                               setup->inner_tie_spacing,
                               setup->outer_tie_spacing,
                               setup->camber_angle,
                               setup->anti_roll_bar_stiffness,
                               setup->toe_in};
    return real(fields[item][axle]);
}

t_item_address engine_address(int32_t item)
{
    t_engine_data* engine = get_engine_data(modify.target.engine);
    if (engine == nullptr) {
        return {};
    }
    return item < ENGINE_TORQUE_POINTS ? real(engine->torque_curve[static_cast<std::size_t>(item)])
                                       : real(engine->roughness);
}

t_item_address gearbox_address(int32_t item)
{
    if (item < GEARBOX_RATIO_ITEMS) {
        return modify.target.setup != nullptr ? real(modify.target.setup->gear_ratios[item])
                                              : t_item_address{};
    }
    t_gearbox_data* gearbox = get_gearbox_data(modify.target.gearbox);
    if (gearbox == nullptr) {
        return {};
    }
    switch (item) {
    case 8:
        return real(gearbox->clutch_max_power);
    case 9:
        return {.byte = &gearbox->transmission};
    case 10:
        return {.byte = &gearbox->drive};
    case 11:
        return real(gearbox->drive_split);
    case 12:
        return real(gearbox->clutch_speed);
    case 14:
        return {.byte = &gearbox->differential};
    default:
        return {};
    }
}

t_item_address brake_address(int32_t item)
{
    t_car_setup* setup = modify.target.setup;
    t_brake_data* brake = get_brake_data(modify.target.brake);
    if (item == 3 || item == 4 || item == 9) {
        if (setup == nullptr) {
            return {};
        }
        return item == 9 ? real(setup->brake_distribution) : real(setup->brake_pad_friction[item - 3]);
    }
    if (brake == nullptr) {
        return {};
    }
    switch (item) {
    case 0:
        return real(brake->speed);
    case 1:
    case 2:
        return real(brake->radius[item - 1]);
    case 5:
    case 6:
        return real(brake->max_force[item - 5]);
    default:
        return real(brake->disc_heat_distribution[item - 7]);
    }
}

t_item_address bodywork_address(int32_t item)
{
    t_car_setup* setup = modify.target.setup;
    t_car_data* car = get_car_data(modify.target.car_type);
    switch (item) {
    case 0:
        return car != nullptr ? real(car->model_drag_factor) : t_item_address{};
    case 1:
        return car != nullptr ? real(car->ai_drag_factor) : t_item_address{};
    case 3:
        return car != nullptr ? real(car->model_downforce_factor) : t_item_address{};
    case 4:
    case 5:
        return setup != nullptr ? real(setup->ground_clearance[item - 4]) : t_item_address{};
    case 6:
    case 7:
        return setup != nullptr ? real(setup->aerofoil_angles[item - 6]) : t_item_address{};
    default:
        return {};
    }
}

t_item_address tyre_address(int32_t item)
{
    const int32_t axle = item % 2;
    t_car_setup* setup = modify.target.setup;
    t_tyre_data* tyre = get_tyre_data_record(axle == 0 ? modify.target.front_tyre : modify.target.back_tyre);
    switch (item / 2) {
    case 0:
        return setup != nullptr ? real(setup->tyre_compound[axle]) : t_item_address{};
    case 5:
        return setup != nullptr ? real(setup->tyre_pressure[axle]) : t_item_address{};
    case 1:
        return tyre != nullptr ? real(tyre->grip_depth) : t_item_address{};
    case 2:
        return tyre != nullptr ? real(tyre->width) : t_item_address{};
    case 3:
        return tyre != nullptr ? real(tyre->radius) : t_item_address{};
    case 4:
        return tyre != nullptr ? real(tyre->profile) : t_item_address{};
    default:
        return {};
    }
}

t_item_address misc_address(int32_t item)
{
    t_engine_data* engine = get_engine_data(modify.target.engine);
    t_car_data* car = get_car_data(modify.target.car_type);
    switch (item) {
    case 0:
        return modify.target.setup != nullptr ? real(modify.target.setup->relaxation_length)
                                              : t_item_address{};
    case 1:
        return engine != nullptr ? real(engine->flywheel_mass) : t_item_address{};
    case 2:
        return engine != nullptr ? real(engine->flywheel_radius) : t_item_address{};
    case 6:
        return engine != nullptr ? real(engine->torque_modifier) : t_item_address{};
    case 7:
        return car != nullptr ? real(car->suspension_moment) : t_item_address{};
    case 8:
        return car != nullptr ? real(car->suspension_damping) : t_item_address{};
    case 9:
        return car != nullptr ? real(car->suspension_natural_length) : t_item_address{};
    case 13:
        return real(car_model_settings.catchup_max_power);
    default:
        return {};
    }
}

t_item_address wear_address(int32_t item)
{
    t_car_model* model = player_model();
    if (model == nullptr) {
        return {};
    }
    switch (item) {
    case 8:
        return real(model->wear.gearbox.value);
    case 9:
        return real(model->wear.engine.value);
    case 10:
        return real(model->wear.clutch.value);
    case 11:
        return real(model->wear.tyre[0].value);
    case 12:
        return real(model->wear.brake[0].value);
    default:
        return {};  // the wear rates are the model's own constants
    }
}

t_item_address general_address(int32_t item)
{
    t_modify_target& target = modify.target;
    t_car_setup* setup = target.setup;
    int32_t* const indices[6] = {&target.car_type, &target.engine,     &target.gearbox,
                                 &target.brake,    &target.front_tyre, &target.back_tyre};
    if (item < 6) {
        return {.integer = indices[item]};
    }
    if (item == 6) {
        t_car_data* car = get_car_data(target.car_type);
        return car != nullptr ? real(car->summed_mass) : t_item_address{};
    }
    if (setup == nullptr || item < 11) {
        return {};
    }
    switch (item) {
    case 11:
    case 12:
    case 13:
        return real(setup->ballast_position[item - 11]);
    case 14:
        return real(setup->ballast_mass);
    default:
        return real(setup->max_fuel_mass);
    }
}

t_item_address environment_address(int32_t item)
{
    t_car_data* car = get_car_data(modify.target.car_type);
    switch (item) {
    case 0:
        return real(physics_gravity);
    case 2:
        return car != nullptr ? real(car->dry_grip_number) : t_item_address{};
    case 3:
        return car != nullptr ? real(car->wet_grip_number) : t_item_address{};
    case 4:
        return car != nullptr ? real(car->ai_dry_grip_number) : t_item_address{};
    case 5:
        return car != nullptr ? real(car->ai_wet_grip_number) : t_item_address{};
    case 6:
        return real(car_model_settings.steering_deadzone);
    case 7:
        return real(car_model_settings.accelerator_deadzone);
    case 8:
        return real(collision_tuning.wall_approach_min);
    case 9:
        return real(collision_tuning.wall_approach_max);
    case 10:
        return real(collision_tuning.wall_slowing);
    case 11:
        return real(collision_tuning.wall_impulse);
    case 12:
        return real(collision_tuning.car_approach_min);
    case 13:
        return real(collision_tuning.car_approach_max);
    case 15:
        return real(collision_tuning.car_impulse);
    default:
        return {};
    }
}

t_item_address surface_address(int32_t item)
{
    if (item == 0) {
        return {.integer = &modify.target.surface_type};
    }
    if (item == 12) {
        t_entity* car = player_car();
        modify.int_scratch = car != nullptr ? get_entity_int(car, INT_TYPE_CAR_AVERAGE_SURFACE_TYPE) : 0;
        return {.integer = &modify.int_scratch};
    }
    if (item == 13) {
        const std::size_t skill = static_cast<std::size_t>(
            std::clamp(get_skill_level(), 0,
                       static_cast<int32_t>(car_model_settings.surface_drag_distribution.size()) - 1));
        return real(car_model_settings.surface_drag_distribution[skill]);
    }
    t_surface_data* surface = get_surface_data(modify.target.surface_type);
    if (surface == nullptr) {
        return {};
    }
    switch (item) {
    case 1:
        return real(surface->friction);
    case 2:
        return real(surface->drag);
    case 3:
        return real(surface->bump_amplitude);
    case 4:
        return real(surface->bump_frequency);
    case 5:
        return real(surface->sink_factor);
    default:
        return {};  // the legend lines
    }
}

t_item_address sound_address(int32_t item)
{
    t_engine_data* engine = get_engine_data(modify.target.engine);
    if (engine == nullptr || item >= SOUND_CURVE_POINTS) {
        return {};
    }
    return real(engine->sound_curve[0][static_cast<std::size_t>(item)]);
}

// The chase camera of the player's view, in the order of the menu's items.
t_item_address chase_address(int32_t item)
{
    t_entity* player = get_player_entity_by_id(modify.target.player);
    t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
    if (camera == nullptr || camera->type != ENTITY_TYPE_CAMERA) {
        return {};
    }
    t_chase_working& chase = get_camera_chase_working(camera);
    float* const fields[] = {&chase.distance_max,
                             &chase.distance_min,
                             &chase.height_max,
                             &chase.height_min,
                             &chase.basic_speed,
                             &chase.additional_speed,
                             &chase.focus_offset_depth,
                             &chase.focus_offset_height,
                             &chase.fov_max,
                             &chase.fov_min,
                             &chase.speed,
                             &chase.init_distance,
                             &chase.init_fov,
                             &chase.init_height};
    return real(*fields[item]);
}

t_item_address find_item_address(int32_t item)
{
    const t_modify_menu& menu = get_modify_menu(modify.target.menu);
    if (item < 0 || item >= menu.item_count) {
        fatal_error("I_MODIFY: get_float_ptr, unknown type %d", item);
    }
    switch (modify.target.menu) {
    case MODIFY_MENU_FRONT_SUSPENSION:
        return suspension_address(item, 0);
    case MODIFY_MENU_REAR_SUSPENSION:
        return suspension_address(item, 1);
    case MODIFY_MENU_ENGINE:
        return engine_address(item);
    case MODIFY_MENU_GEARBOX:
        return gearbox_address(item);
    case MODIFY_MENU_BRAKE:
        return brake_address(item);
    case MODIFY_MENU_BODYWORK:
        return bodywork_address(item);
    case MODIFY_MENU_TYRES:
        return tyre_address(item);
    case MODIFY_MENU_MISC:
        return misc_address(item);
    case MODIFY_MENU_WEAR:
        return wear_address(item);
    case MODIFY_MENU_GENERAL:
        return general_address(item);
    case MODIFY_MENU_ENVIRONMENT:
        return environment_address(item);
    case MODIFY_MENU_SURFACES:
        return surface_address(item);
    case MODIFY_MENU_SOUNDS:
        return sound_address(item);
    case MODIFY_MENU_CHASE_CAMERA:
        return chase_address(item);
    default:
        return {};
    }
}

// What the car derives from a value it has just been given.
void update_derived_values(int32_t item)
{
    t_car_setup* setup = modify.target.setup;
    switch (modify.target.menu) {
    case MODIFY_MENU_FRONT_SUSPENSION:
    case MODIFY_MENU_REAR_SUSPENSION:
        if (setup != nullptr) {
            for (int32_t axle = 0; axle < 2; ++axle) {
                setup->natural_length_reciprocal[axle] =
                    setup->natural_length[axle] != 0.0f ? 1.0f / setup->natural_length[axle] : 0.0f;
            }
        }
        break;
    case MODIFY_MENU_BODYWORK:
        if (setup != nullptr && (item == 6 || item == 7)) {
            update_car_setup_derived_values(modify.target.car_type,
                                            item == 6 ? AEROFOIL_FRONT_SPOILER : AEROFOIL_REAR_SPOILER,
                                            setup->aerofoil_angles[item - 6] * RADIANS_PER_DEGREE);
        }
        break;
    case MODIFY_MENU_TYRES:
        if (t_tyre_data* tyre =
                get_tyre_data_record(item % 2 == 0 ? modify.target.front_tyre : modify.target.back_tyre);
            tyre != nullptr && tyre->radius != 0.0f) {
            tyre->radius_reciprocal = 1.0f / tyre->radius;
        }
        break;
    case MODIFY_MENU_ENVIRONMENT:
        if (item == 0) {
            physics_set_gravity(physics_gravity);
        }
        break;
    default:
        break;
    }
}

}  // namespace

const t_modify_menu& get_modify_menu(int32_t menu)
{
    return MENUS[static_cast<std::size_t>(std::clamp(menu, 0, MODIFY_MENU_COUNT - 1))];
}

t_modify_target& get_modify_target()
{
    return modify.target;
}

float* get_float_ptr(int32_t item)
{
    return find_item_address(item).real;
}

int32_t* get_int_ptr(int32_t item)
{
    const t_modify_menu& menu = get_modify_menu(modify.target.menu);
    if (item < 0 || item >= menu.item_count) {
        fatal_error("I_MODIFY: get_int_ptr, unknown type %d", item);
    }
    const t_item_address address = find_item_address(item);
    if (address.byte != nullptr) {
        modify.int_scratch = *address.byte;
        return &modify.int_scratch;
    }
    return address.integer;
}

float get_modify_value(int32_t item)
{
    if (get_modify_menu(modify.target.menu).items[static_cast<std::size_t>(item)].is_int != 0) {
        const int32_t* field = get_int_ptr(item);
        return field != nullptr ? static_cast<float>(*field) : 0.0f;
    }
    const float* field = get_float_ptr(item);
    return field != nullptr ? *field : 0.0f;
}

void set_modify_value(int32_t item, float value)
{
    const t_modify_item& row = get_modify_menu(modify.target.menu).items[static_cast<std::size_t>(item)];
    const float clamped =
        std::clamp(value, std::min(row.minimum, row.maximum), std::max(row.minimum, row.maximum));
    const t_item_address address = find_item_address(item);
    if (address.real != nullptr) {
        *address.real = clamped;
    } else if (address.integer != nullptr) {
        *address.integer = static_cast<int32_t>(clamped);
    } else if (address.byte != nullptr) {
        *address.byte = static_cast<uint8_t>(static_cast<int32_t>(clamped));
    }
    update_derived_values(item);
}

void step_modify_value(int32_t item, int32_t direction)
{
    const t_modify_item& row = get_modify_menu(modify.target.menu).items[static_cast<std::size_t>(item)];
    set_modify_value(item, get_modify_value(item) + (direction < 0 ? -row.step : row.step));
}
