#include "entity/special/soundeff/se_updt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "databases/db_engine.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/soundeff/se_car_mix.h"
#include "entity/special/soundeff/se_creat.h"
#include "entity/special/soundeff/se_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "physics/ph_collide.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_voice_lists.h"

namespace {

constexpr int32_t FINAL_DRIVE_INDEX = 1;  // of the set-up's gear ratios; gear g is element g + 1
constexpr float COMPUTER_DRIVE_RPM = 3000.0f;
constexpr float SOURCE_AHEAD_FRONT_ENGINE = 1.5f;  // metres along the car's forward axis
constexpr float SOURCE_AHEAD_REAR_ENGINE = -1.5f;
constexpr float SOURCE_AHEAD_MID_ENGINE = -0.5f;
constexpr float SLIP_ANGLE_LIMIT = std::numbers::pi_v<float> * 0.5f;  // radians
constexpr float SLIP_RATIO_LIMIT = 100.0f;                            // percent
// A computer car's tyres by their sound state: the slip they stand for.
constexpr float SKID_SLIP_RATIO = 60.0f;   // state 2, percent
constexpr float SLIDE_SLIP_ANGLE = 0.35f;  // state 3, radians
constexpr float DRIFT_SLIP_ANGLE = 0.26f;  // state 4
constexpr float PA_FIRST_FRACTION = 0.9f;  // of the lap, where each public address speaker stands
constexpr float PA_SECOND_FRACTION = 0.1f;
constexpr int32_t SESSION_PRACTICE = 0;
constexpr uint8_t SURFACE_HARD_LAST = 3;  // surface codes 1 to 3: tarmac, kerb, concrete

struct t_sound_effect_state {
    t_car_sound_state car;
    std::array<float, ENVIRONMENT_SAMPLE_COUNT> repeat_timers;  // seconds
};

t_sound_effect_state state = {{1u, 0.0f}, {}};

float finite_or(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

t_vector3 add(const t_vector3& a, const t_vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

t_vector3 scaled(const t_vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

t_vector3 velocity_of(t_entity* entity)
{
    t_vector4 v;
    get_entity_vector(entity, VECTOR_TYPE_VELOCITY, v);
    return {finite_or(v.x, 0.0f), finite_or(v.y, 0.0f), finite_or(v.z, 0.0f)};
}

int32_t camera_mode_of(t_entity* camera)
{
    return camera != nullptr ? get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) : NO_LISTENER_CAMERA;
}

int32_t listener_of(t_entity* player)
{
    const int32_t id = player != nullptr ? get_entity_int(player, INT_TYPE_PLAYER_ID) : 0;
    return id >= 0 && id < SOUND_EFFECT_LISTENERS ? id : 0;
}

int32_t category_of(int32_t slot)
{
    return slot <= CAR_SAMPLE_WIND_NOISE ? SOUND_CATEGORY_ENGINE : SOUND_CATEGORY_TYRES;
}

bool is_surface_slot(int32_t slot)
{
    return slot >= CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL &&
           slot <= CAR_SAMPLE_TYPE_NOISE_WET_SURFACE_EXTERNAL;
}

bool is_tyre_slot(int32_t slot)
{
    return slot >= CAR_SAMPLE_TYRE_SQUEAK && slot <= CAR_SAMPLE_TYRE_SQUALL;
}

// What the wheels of a human's car touch: surface kinds, the mean contact points, the slip.
struct t_wheel_sounds {
    uint32_t surfaces_touched;
    bool all_in_contact;
    bool any_in_contact;
    t_vector3 contact_mean;
    bool any_hard;
    t_vector3 hard_mean;
    float slip_angle;  // radians, the largest of the wheels
    float slip_ratio;  // percent
    float driven_wheel_rpm;
};

t_wheel_sounds read_body_wheels(const t_rigid_body& body)
{
    t_wheel_sounds out{};
    out.all_in_contact = true;
    int32_t contacts = 0;
    int32_t hard = 0;
    int32_t driven = 0;
    for (int32_t i = 0; i < body.contact_count && body.contact_points != nullptr; ++i) {
        const t_contact_point& point = body.contact_points[i];
        if (point.kind != CONTACT_KIND_WHEEL || point.wheel == nullptr) {
            continue;
        }
        const t_physics_wheel& wheel = *point.wheel;
        out.slip_angle = std::max(out.slip_angle, std::fabs(finite_or(wheel.slip_angle, 0.0f)));
        out.slip_ratio = std::max(out.slip_ratio, std::fabs(finite_or(wheel.slip, 0.0f)));
        if (wheel.driven != 0) {
            out.driven_wheel_rpm += std::fabs(finite_or(wheel.rotation_speed, 0.0f));
            ++driven;
        }
        if (point.in_contact == 0) {
            out.all_in_contact = false;
            continue;
        }
        out.surfaces_touched |= 1u << (point.surface_property & 31u);
        out.contact_mean = add(out.contact_mean, point.ground_point);
        ++contacts;
        if (point.surface_property >= 1 && point.surface_property <= SURFACE_HARD_LAST) {
            out.hard_mean = add(out.hard_mean, point.ground_point);
            ++hard;
        }
    }
    // The mean of no contacts is no point: the callers keep the engine's.
    out.any_in_contact = contacts > 0;
    out.any_hard = hard > 0;
    if (contacts > 0) {
        out.contact_mean = scaled(out.contact_mean, 1.0f / static_cast<float>(contacts));
    } else {
        out.all_in_contact = false;
    }
    if (hard > 0) {
        out.hard_mean = scaled(out.hard_mean, 1.0f / static_cast<float>(hard));
    }
    if (driven > 0) {
        out.driven_wheel_rpm /= static_cast<float>(driven);
    }
    return out;
}

// A computer car's slip from the tyre sound states that its motion model leaves.
void read_computer_slip(t_entity* car, t_car_sound_inputs& in)
{
    for (int32_t wheel = 0; wheel < 4; ++wheel) {
        switch (get_car_tyre_sound_state(car, wheel)) {
        case 2:
            in.slip_ratio = std::max(in.slip_ratio, SKID_SLIP_RATIO);
            break;
        case 3:
            in.slip_angle = std::max(in.slip_angle, SLIDE_SLIP_ANGLE);
            break;
        case 4:
            in.slip_angle = std::max(in.slip_angle, DRIFT_SLIP_ANGLE);
            break;
        default:
            break;
        }
    }
}

float gear_drive_ratio(t_entity* car)
{
    const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
    if (setup == nullptr) {
        return 0.0f;
    }
    const int32_t gear = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
    return setup->gear_ratios[std::clamp(gear + 1, 0, GEAR_RATIO_COUNT - 1)] *
           setup->gear_ratios[FINAL_DRIVE_INDEX];
}

float source_ahead(const t_engine_data& engine)
{
    switch (engine.location) {
    case ENGINE_FRONT:
        return SOURCE_AHEAD_FRONT_ENGINE;
    case ENGINE_REAR:
        return SOURCE_AHEAD_REAR_ENGINE;
    default:
        return SOURCE_AHEAD_MID_ENGINE;
    }
}

struct t_car_sound_frame {
    t_car_sound_inputs in;
    t_sound_curves tyre_curves;
    std::array<float, CAR_SOUND_SLOT_COUNT> tyre_pitch;
    t_wheel_sounds wheels;
    bool has_wheels;
    t_vector3 source;
    t_vector3 velocity;
};

void gather_car_inputs(t_entity* car, t_entity* player, const t_engine_data& engine, t_car_sound_frame& f)
{
    t_car_sound_inputs& in = f.in;
    in = {};
    in.engine = &engine;
    in.rpm = finite_or(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM), 0.0f);
    in.speed = finite_or(get_entity_float(car, FLOAT_TYPE_SPEED), 0.0f);
    in.max_speed = finite_or(get_entity_float(car, FLOAT_TYPE_MAX_SPEED), 0.0f);
    const float speed_fraction = in.max_speed > 0.0f ? in.speed / in.max_speed : 0.0f;
    in.car_type_factor = car_type_sound_factor(get_entity_int(car, INT_TYPE_CAR_TYPE));
    in.track_wetness = std::clamp(finite_or(track_config.track_wetness, 0.0f), 0.0f, 1.0f);
    in.average_surface = get_entity_int(car, INT_TYPE_CAR_AVERAGE_SURFACE_TYPE);
    in.slip_angle_limit = SLIP_ANGLE_LIMIT;
    in.slip_ratio_limit = SLIP_RATIO_LIMIT;
    const int32_t tyre_type = get_entity_int(car, INT_TYPE_CAR_FRONT_TYRE_TYPE);
    const t_tyre_data* tyre = get_tyre_data_record(tyre_type);
    if (tyre != nullptr) {
        for (int32_t slot = CAR_SAMPLE_TYRE_SQUEAK; slot <= CAR_SAMPLE_TYRE_SQUALL; ++slot) {
            const float* curve = get_tyre_sound_curve(tyre_type, slot);
            std::copy(curve, curve + SOUND_CURVE_COUNT,
                      f.tyre_curves[static_cast<std::size_t>(slot)].begin());
        }
        f.tyre_pitch = tyre->sound_value;
        in.tyre_curves = &f.tyre_curves;
        in.tyre_pitch_offset = &f.tyre_pitch;
    }
    const float ratio = gear_drive_ratio(car);
    const t_car_model* model =
        player != nullptr ? static_cast<const t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                          : nullptr;
    in.player_car = get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) == 1 && model != nullptr;
    f.has_wheels = false;
    if (in.player_car) {
        in.load = std::clamp(finite_or(model->throttle, 0.0f), -1.0f, 1.0f);
        in.turbo_pressure = finite_or(model->turbo_boost, 0.0f);
        in.turbo_speed = finite_or(model->turbo_spool, 0.0f);
        in.model_speed = finite_or(model->speed, 0.0f);
        if (model->rigid_body != nullptr) {
            f.wheels = read_body_wheels(*model->rigid_body);
            f.has_wheels = true;
            in.surface_codes_touched = f.wheels.surfaces_touched;
            in.all_wheels_in_contact = f.wheels.all_in_contact;
            in.slip_angle = f.wheels.slip_angle;
            in.slip_ratio = f.wheels.slip_ratio;
        }
        in.drive_value = ratio * f.wheels.driven_wheel_rpm;
    } else {
        const float accelerator = finite_or(get_entity_float(car, FLOAT_TYPE_DRIVER_ACCEL_INPUT), 0.0f);
        const float brake = finite_or(get_entity_float(car, FLOAT_TYPE_DRIVER_BRAKE_INPUT), 0.0f);
        in.load = brake > accelerator ? -brake : accelerator;
        in.drive_value = ratio * speed_fraction * COMPUTER_DRIVE_RPM;
        read_computer_slip(car, in);
    }
    in.whine_drive_a = in.drive_value;
    in.whine_drive_b = 1.0f;
    const t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    f.source = add(get_mobile_position(car), scaled(forward, source_ahead(engine)));
    f.velocity = velocity_of(car);
}

// Where a slot sounds: the engine's point, or for a human's car the wheels that make the noise.
t_vector3 slot_source(const t_car_sound_frame& f, int32_t slot)
{
    if (f.in.player_car && f.has_wheels) {
        if (is_surface_slot(slot) && f.wheels.any_in_contact) {
            return f.wheels.contact_mean;
        }
        if (is_tyre_slot(slot) && f.wheels.any_hard) {
            return f.wheels.hard_mean;
        }
    }
    return f.source;
}

}  // namespace

void update_sound_effect(t_entity* sound_effect)
{
    const int32_t type = get_entity_int(sound_effect, INT_TYPE_ENTITY_SUB_TYPE);
    switch (type) {
    case SOUND_EFFECT_CAR:
        update_car_sounds(sound_effect);
        break;
    case SOUND_EFFECT_RACE:
        update_race_sounds(sound_effect);
        break;
    case SOUND_EFFECT_SILENT:
        break;
    default:
        fatal_error("SE_UPDT: unknown sound type %d", type);
    }
}

void update_car_sounds(t_entity* sound_effect)
{
    if (!sound_effect_has_voice_sets(sound_effect)) {
        return;
    }
    t_entity* car = get_entity_parent(sound_effect, LIST_TYPE_SOUND_EFFECT);
    if (car == nullptr || car->type != ENTITY_TYPE_CAR) {
        return;
    }
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    if (engine == nullptr) {
        return;
    }
    t_entity* camera = get_entity_first(car, LIST_TYPE_CAMERA_VIEWING);
    t_entity* player = get_car_player(car);
    const int32_t set = listener_of(player);
    const int32_t camera_mode = camera_mode_of(camera);
    const float dt = get_frame_dt();
    t_car_sound_frame frame;
    gather_car_inputs(car, player, *engine, frame);
    const bool limiter = car_sound_rpm_fraction(*engine, frame.in.rpm) > CAR_SOUND_LIMITER_RPM;
    // One limiter cycle a frame for the car, however many of its samples it cuts.
    float limiter_step = dt;
    float* volumes = get_sound_effect_volumes(sound_effect, set);
    int32_t* frequencies = get_sound_effect_frequencies(sound_effect, set);
    for (int32_t slot = 0; slot < CAR_SAMPLE_COUNT; ++slot) {
        if (get_sound_effect_voice(sound_effect, set, slot) == nullptr) {
            continue;
        }
        t_car_slot_mix mix = mix_car_sample(frame.in, slot, state.car);
        if (limiter && (slot == CAR_SAMPLE_BASE2 || slot == CAR_SAMPLE_BASE2_DISTORTION)) {
            apply_car_sound_limiter(mix, state.car, limiter_step);
            limiter_step = 0.0f;
        }
        const float target = std::clamp(mix.volume, 0.0f, 1.0f) * get_car_sample_volume(camera_mode, slot);
        frequencies[slot] = mix.frequency;
        volumes[slot] = is_surface_slot(slot) ? target : slew_car_sound_volume(volumes[slot], target, dt);
        play_entity_sound_effect(sound_effect, category_of(slot), slot, slot_source(frame, slot),
                                 frame.velocity);
    }
}

void update_race_sounds(t_entity* sound_effect)
{
    if (!sound_effect_has_voice_sets(sound_effect)) {
        return;
    }
    const float dt = get_frame_dt();
    for (float& timer : state.repeat_timers) {
        timer -= dt;
    }
    t_entity* race = get_race_entity();
    const t_track_data* track = get_session_track_data();
    if (race == nullptr || track == nullptr) {
        return;
    }
    const bool practice = get_session_type() == SESSION_PRACTICE;
    t_vector3 crowd_point;
    t_vector3 pa_points[2];
    get_track_centre_point_at_distance(*track, 0.0f, 0, crowd_point);
    get_track_centre_point_at_distance(*track, PA_FIRST_FRACTION, 0, pa_points[0]);
    get_track_centre_point_at_distance(*track, PA_SECOND_FRACTION, 0, pa_points[1]);
    const t_vector3 still = {0.0f, 0.0f, 0.0f};
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        const int32_t set = listener_of(player);
        t_entity* camera = get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
        // Heard from outside when the player has no camera.
        const int32_t camera_mode = camera != nullptr ? camera_mode_of(camera) : -1;
        float* volumes = get_sound_effect_volumes(sound_effect, set);
        int32_t* frequencies = get_sound_effect_frequencies(sound_effect, set);
        for (int32_t sample :
             {ENVIRONMENT_SAMPLE_CROWD, ENVIRONMENT_SAMPLE_AMBIENT_PA1, ENVIRONMENT_SAMPLE_AMBIENT_PA2}) {
            const bool crowd = sample == ENVIRONMENT_SAMPLE_CROWD;
            const float target = ((crowd ? !practice : practice) ? 1.0f : 0.0f) *
                                 get_environment_sample_volume(camera_mode, sample);
            const t_vector3& point = crowd ? crowd_point : pa_points[sample - ENVIRONMENT_SAMPLE_AMBIENT_PA1];
            // Each loop plays at the rate it was recorded at.
            frequencies[sample] =
                get_sound_effect_sample(crowd ? 46 : 47 + sample - ENVIRONMENT_SAMPLE_AMBIENT_PA1);
            volumes[sample] = slew_car_sound_volume(volumes[sample], target, dt);
            play_entity_sound_effect(sound_effect, SOUND_CATEGORY_AMBIENT, sample, point, still);
        }
    }
}

void play_environment_sound(int32_t camera_mode, int32_t sample, const t_vector3& point,
                            const t_vector3& velocity, float volume)
{
    if (sample < 0 || sample >= ENVIRONMENT_SAMPLE_COUNT ||
        state.repeat_timers[static_cast<std::size_t>(sample)] >= 0.0f) {
        return;
    }
    t_entity* race = get_race_entity();
    t_entity* sound_effect = race != nullptr ? get_entity_first(race, LIST_TYPE_SOUND_EFFECT) : nullptr;
    if (sound_effect == nullptr || !sound_effect_has_voice_sets(sound_effect)) {
        return;
    }
    const float level = finite_or(volume, 0.0f) * get_environment_sample_volume(camera_mode, sample);
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        get_sound_effect_volumes(sound_effect, set)[sample] = level;
    }
    if (play_entity_sound_effect(sound_effect, SOUND_CATEGORY_EFFECTS, sample, point, velocity) != 0) {
        state.repeat_timers[static_cast<std::size_t>(sample)] = ENVIRONMENT_REPEAT_TIME;
    }
}

void reset_environment_sound_timers()
{
    state.repeat_timers.fill(0.0f);
    state.car.limiter_timer = 0.0f;
}

namespace {

void play_collision_environment_sound(int32_t camera_mode, int32_t sample, const t_vector3& point,
                                      float volume)
{
    play_environment_sound(camera_mode, sample, point, {0.0f, 0.0f, 0.0f}, volume);
}

// The car model's sounds 3 to 19 are the environment samples of the same numbers.
void play_car_model_sound(t_entity* car, int32_t sound, const t_vector3& position, const t_vector3& velocity,
                          float volume)
{
    t_entity* camera = car != nullptr ? get_entity_first(car, LIST_TYPE_CAMERA_VIEWING) : nullptr;
    play_environment_sound(camera_mode_of(camera), sound, position, velocity, volume);
}

void make_race_sound_effect(t_entity* race)
{
    reset_environment_sound_timers();
    create_race_sound_effect(race);
}

}  // namespace

void install_sound_effect_links()
{
    get_car_links().set_up_sound_effect = create_sound_effect;
    t_race_services services = get_race_services();
    services.create_race_sound_effect = make_race_sound_effect;
    set_race_services(services);
    get_collision_hooks().play_environment_sound = play_collision_environment_sound;
    t_car_model_services model{};
    model.play_car_model_sound = play_car_model_sound;
    add_car_model_services(model);
}
