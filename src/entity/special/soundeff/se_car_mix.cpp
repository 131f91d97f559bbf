#include "entity/special/soundeff/se_car_mix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log.h"

namespace {

constexpr float WIND_PITCH_PER_SPEED = 0.0025f;
constexpr float SURFACE_FULL_SPEED = 35.0f;  // metres per second
constexpr float WHINE_LIGHT_LOAD = 0.3f;
constexpr float JITTER_CHANCE = 0.8f;
constexpr float SQUEAK_MIN_MODEL_SPEED = 2.0f;
constexpr float SQUEAL_PITCH_SPAN = 6000.0f;  // hertz over the whole slide level

float clamp01(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float safe_ratio(float a, float b)
{
    return b > 0.0f ? a / b : 0.0f;
}

int32_t to_frequency(double hz)
{
    if (!std::isfinite(hz)) {
        return CAR_SOUND_BASE_FREQUENCY;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(hz), static_cast<double>(CAR_SOUND_MIN_FREQUENCY),
                                           static_cast<double>(CAR_SOUND_MAX_FREQUENCY)));
}

// The rate that plays the sample at the engine speed: the sample was made at its reference rpm.
double pitch_step(const t_engine_data& engine, int32_t sample)
{
    const float reference = engine.sound_value_a[static_cast<std::size_t>(sample)];
    if (!(reference > 0.0f)) {
        return 0.0;
    }
    return static_cast<double>(CAR_SOUND_BASE_FREQUENCY) / reference *
           engine.sound_value_b[static_cast<std::size_t>(sample)];
}

float next_jitter(t_car_sound_state& state)
{
    state.seed = state.seed * 1103515245u + 12345u;
    return (static_cast<float>((state.seed >> 16) & 32767u) - 16384.0f) / 16384.0f;
}

float engine_curve(const t_engine_data& engine, int32_t sample, float x)
{
    return lookup_sound_curve(engine.sound_curve[static_cast<std::size_t>(sample)].data(), x);
}

bool surface_kind_touched(uint32_t touched, std::initializer_list<int32_t> codes)
{
    for (int32_t code : codes) {
        if ((touched & (1u << static_cast<uint32_t>(code))) != 0) {
            return true;
        }
    }
    return false;
}

float surface_volume(const t_car_sound_inputs& in, int32_t sample, float level)
{
    const int32_t kind =
        (sample - CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL) / 2;  // tarmac, kerb, grass, gravel, wet
    const bool external = ((sample - CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL) % 2) == 1;
    if (!in.player_car) {
        // A computer car sounds only the outside noise of its average surface.
        if (!external) {
            return 0.0f;
        }
        switch (in.average_surface) {
        case 1:
        case 3:
            return kind == 0 ? level : 0.0f;
        case 2:
            return kind == 1 ? level : 0.0f;
        case 4:
        case 5:
            return kind == 2 ? level : 0.0f;
        case 6:
            return kind == 3 ? level : 0.0f;
        default:
            return 0.0f;
        }
    }
    switch (kind) {
    case 0:
        return surface_kind_touched(in.surface_codes_touched, {1, 3}) ? level : 0.0f;
    case 1:
        return surface_kind_touched(in.surface_codes_touched, {2}) ? level : 0.0f;
    case 2:
        return surface_kind_touched(in.surface_codes_touched, {4, 5}) ? level : 0.0f;
    case 3:
        return surface_kind_touched(in.surface_codes_touched, {6}) ? level : 0.0f;
    default:
        return in.surface_codes_touched != 0 ? level * in.track_wetness : 0.0f;
    }
}

}  // namespace

float car_type_sound_factor(int32_t car_type)
{
    switch (car_type) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 10:
    case 12:
    case 14:
        return 1.0f;
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 15:
    case 16:
        return 0.3f;
    default:
        fatal_error("SOUNDEFF: unknown car type %d", car_type);
    }
}

float car_sound_rpm_fraction(const t_engine_data& engine, float rpm)
{
    return clamp01(safe_ratio(rpm, engine.max_rpm));
}

t_car_slot_mix mix_car_sample(const t_car_sound_inputs& in, int32_t sample, t_car_sound_state& state)
{
    const t_engine_data& engine = *in.engine;
    const float rpm_fraction = car_sound_rpm_fraction(engine, in.rpm);
    const float k = std::isfinite(in.load) ? std::clamp(in.load, -1.0f, 1.0f) : 0.0f;
    const float speed_fraction = safe_ratio(in.speed, in.max_speed);
    const float transmission =
        clamp01(in.player_car ? safe_ratio(in.drive_value, engine.max_rpm) : speed_fraction);
    const double step = pitch_step(engine, sample);
    // The engine's samples play at the rate the rpm gives; without a reference they play as made.
    double frequency = step > 0.0 ? std::trunc(step * in.rpm) : CAR_SOUND_BASE_FREQUENCY;
    if (step > 0.0 && in.pitch_follows_load) {
        frequency *= std::max(0.95f, k);
    }
    float v = 0.0f;
    switch (sample) {
    case CAR_SAMPLE_BASE1:
    case CAR_SAMPLE_BASE2:
        v = engine_curve(engine, sample, rpm_fraction);
        if (std::fabs(k) < (1.0f - rpm_fraction) * 0.2f) {
            const float r = next_jitter(state);
            if (r > JITTER_CHANCE) {
                frequency = std::trunc(frequency * r * 1.1111);
            }
        }
        break;
    case CAR_SAMPLE_BASE2_DISTORTION:
        v = engine_curve(engine, sample, rpm_fraction) * k;
        break;
    case CAR_SAMPLE_GEARBOX_WHINE: {
        frequency = step * in.drive_value;
        v = engine_curve(engine, sample, transmission);
        if (std::fabs(k) < WHINE_LIGHT_LOAD) {
            const float cycles = std::fabs(in.whine_drive_a) / 3000.0f * in.whine_drive_b * 30.0f;
            const float phase = std::isfinite(cycles) ? cycles - std::floor(cycles) : 0.0f;
            v *= phase;
            frequency += phase * 1000.0;
        }
        break;
    }
    case CAR_SAMPLE_AIR_FILTER:
        v = engine_curve(engine, sample, rpm_fraction);
        v *= k > 0.5f ? clamp01(2.0f * k - 1.0f) : 0.5f;
        break;
    case CAR_SAMPLE_TURBO:
        if (in.player_car) {
            v = safe_ratio(in.turbo_pressure, engine.max_turbo_pressure);
            frequency = CAR_SOUND_BASE_FREQUENCY + in.turbo_speed * 0.00001 * 11025.0;
        }
        break;
    case CAR_SAMPLE_WIND_NOISE:
        v = speed_fraction * (in.player_car ? 1.0f - in.wind_damping : 1.0f) * in.car_type_factor;
        frequency = CAR_SOUND_BASE_FREQUENCY * (1.0 + WIND_PITCH_PER_SPEED * in.speed);
        break;
    case CAR_SAMPLE_TYRE_SQUEAK:
    case CAR_SAMPLE_TYRE_SQUEAL:
    case CAR_SAMPLE_TYRE_SQUALL: {
        const float angle_level =
            clamp01(std::min(in.slip_angle, in.slip_angle_limit) * 2.0f / std::numbers::pi_v<float>);
        float ratio_level = clamp01(std::min(in.slip_ratio, in.slip_ratio_limit) * 0.01f);
        if (ratio_level <= 0.2f) {
            ratio_level = 0.0f;
        }
        float level = 0.0f;
        if (sample == CAR_SAMPLE_TYRE_SQUEAK) {
            level = in.player_car && std::fabs(in.model_speed) < SQUEAK_MIN_MODEL_SPEED ? 0.0f : angle_level;
        } else {
            level = clamp01(angle_level + ratio_level);
        }
        if (in.tyre_curves != nullptr) {
            v = std::max(
                0.0f, lookup_sound_curve((*in.tyre_curves)[static_cast<std::size_t>(sample)].data(), level));
        }
        if (in.player_car && !in.all_wheels_in_contact) {
            v = 0.0f;
        }
        if (sample == CAR_SAMPLE_TYRE_SQUEAK) {
            v = v * std::min(3.0f * speed_fraction, 1.0f) + 2.0f * ratio_level * in.track_wetness;
        } else {
            v *= 1.0f - in.track_wetness;
        }
        const float offset = in.tyre_pitch_offset != nullptr
                                 ? (*in.tyre_pitch_offset)[static_cast<std::size_t>(sample)]
                                 : 0.0f;
        frequency = CAR_SOUND_BASE_FREQUENCY - std::trunc(offset) + level * SQUEAL_PITCH_SPAN;
        break;
    }
    default:
        if (sample >= CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL &&
            sample <= CAR_SAMPLE_TYPE_NOISE_WET_SURFACE_EXTERNAL) {
            v = surface_volume(in, sample, clamp01(0.9f * in.speed / SURFACE_FULL_SPEED + 0.1f));
            frequency = CAR_SOUND_BASE_FREQUENCY;
        }
        break;
    }
    return {clamp01(v), to_frequency(frequency)};
}

void apply_car_sound_limiter(t_car_slot_mix& mix, t_car_sound_state& state, float frame_time)
{
    state.limiter_timer += 2.5f * frame_time;
    if (state.limiter_timer > 1.0f) {
        state.limiter_timer = 0.0f;
    }
    mix.volume = state.limiter_timer >= 0.2f ? 1.0f : 0.0f;
    mix.frequency = to_frequency(mix.frequency + std::trunc((state.limiter_timer - 0.5f) * 3000.0f));
}

float slew_car_sound_volume(float stored, float target, float frame_time)
{
    const float step = std::clamp(CAR_SOUND_SLEW * frame_time, 0.0f, 1.0f);
    return stored + (target - stored) * step;
}
