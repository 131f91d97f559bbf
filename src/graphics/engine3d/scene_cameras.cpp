#include "graphics/engine3d/scene_cameras.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ONE_THIRD = 1.0f / 3.0f;
constexpr float TWO_THIRDS = 2.0f / 3.0f;
constexpr float FOUR_THIRDS = 4.0f / 3.0f;
constexpr float VANISHING_COEFFICIENT = 1.0e-7f;  // of coefficients scaled to a sum of 1
constexpr float ROOT_TOLERANCE = 1.0e-6f;         // of the curve parameter
constexpr int32_t ROOT_ITERATIONS = 64;
constexpr int32_t CUBIC_TERMS = 4;

// Coefficients of a cubic, constant term first.
struct t_cubic {
    float c[CUBIC_TERMS];
};

// The cubic of a Bezier segment with controls p0 .. p3 over a parameter 0..1.
t_cubic bezier_cubic(float p0, float p1, float p2, float p3)
{
    return {{p0, 3.0f * (p1 - p0), 3.0f * (p2 - 2.0f * p1 + p0), p3 - 3.0f * p2 + 3.0f * p1 - p0}};
}

float evaluate_cubic(const t_cubic& cubic, float p)
{
    return ((cubic.c[3] * p + cubic.c[2]) * p + cubic.c[1]) * p + cubic.c[0];
}

// One root inside [a, b], where the cubic changes sign or is zero at an end: bisection steps,
// each followed by a secant guess kept when it falls inside the narrowed bracket.
float refine_root(const t_cubic& cubic, float a, float b)
{
    float fa = evaluate_cubic(cubic, a);
    float fb = evaluate_cubic(cubic, b);
    for (int32_t i = 0; i < ROOT_ITERATIONS && b - a > ROOT_TOLERANCE; ++i) {
        if (fa == 0.0f) {
            return a;
        }
        if (fb == 0.0f) {
            return b;
        }
        float middle = 0.5f * (a + b);
        if (fb != fa) {
            const float secant = a - fa * (b - a) / (fb - fa);
            if (secant > a && secant < b) {
                middle = 0.5f * (middle + secant);
            }
        }
        const float fm = evaluate_cubic(cubic, middle);
        if ((fm < 0.0f) == (fa < 0.0f)) {
            a = middle;
            fa = fm;
        } else {
            b = middle;
            fb = fm;
        }
    }
    return 0.5f * (a + b);
}

// The roots of the cubic in [0, 1]; returns how many were found (distinct), the first in `root`.
int32_t find_roots_in_unit_interval(t_cubic cubic, float& root)
{
    float magnitude = 0.0f;
    for (float c : cubic.c) {
        magnitude += std::fabs(c);
    }
    if (magnitude == 0.0f) {
        return 0;
    }
    int32_t degree = CUBIC_TERMS - 1;
    for (float& c : cubic.c) {
        c /= magnitude;
    }
    while (degree > 0 && std::fabs(cubic.c[degree]) < VANISHING_COEFFICIENT) {
        cubic.c[degree--] = 0.0f;
    }
    if (degree == 0) {
        return 0;
    }
    if (degree == 1) {
        root = -cubic.c[0] / cubic.c[1];
        return root >= 0.0f && root <= 1.0f ? 1 : 0;
    }
    // Between the turning points the cubic is monotonic: each piece holds a root at most.
    float bounds[4] = {0.0f};
    int32_t bound_count = 1;
    const float qa = 3.0f * cubic.c[3];
    const float qb = 2.0f * cubic.c[2];
    const float qc = cubic.c[1];
    float turns[2] = {};
    int32_t turn_count = 0;
    if (std::fabs(qa) < VANISHING_COEFFICIENT) {
        turns[turn_count++] = -qc / qb;
    } else {
        const float discriminant = qb * qb - 4.0f * qa * qc;
        if (discriminant >= 0.0f) {
            const float s = std::sqrt(discriminant);
            turns[turn_count++] = (-qb - s) / (2.0f * qa);
            turns[turn_count++] = (-qb + s) / (2.0f * qa);
        }
    }
    std::sort(turns, turns + turn_count);
    for (int32_t i = 0; i < turn_count; ++i) {
        if (turns[i] > 0.0f && turns[i] < 1.0f) {
            bounds[bound_count++] = turns[i];
        }
    }
    bounds[bound_count++] = 1.0f;
    int32_t count = 0;
    float last = -1.0f;
    for (int32_t i = 0; i + 1 < bound_count; ++i) {
        const float fa = evaluate_cubic(cubic, bounds[i]);
        const float fb = evaluate_cubic(cubic, bounds[i + 1]);
        if ((fa < 0.0f && fb < 0.0f) || (fa > 0.0f && fb > 0.0f)) {
            continue;
        }
        const float found = refine_root(cubic, bounds[i], bounds[i + 1]);
        if (count > 0 && std::fabs(found - last) <= 2.0f * ROOT_TOLERANCE) {
            continue;  // the same root at the end of one piece and the start of the next
        }
        if (count == 0) {
            root = found;
        }
        last = found;
        ++count;
    }
    return count;
}

float tangent_slope(float dv, float dt)
{
    return dt == 0.0f ? CAMERA_VERTICAL_SLOPE : (dv / 3.0f) / (dt / 3.0f);
}

// A segment whose time controls are not at the thirds: the controls are pulled into the range
// where time still runs forward along the curve, then the curve parameter of the time is found.
float evaluate_weighted(float t, float t0, float t1, float ya, float yb,
                        const t_3d_camera_channel_key& out_key, const t_3d_camera_channel_key& in_key)
{
    const float x1 = t0 + out_key.out_time / 3.0f;
    const float x2 = t1 - in_key.in_time / 3.0f;
    const float span = t1 - t0;
    float y1 = ya + out_key.out_value / 3.0f;
    float y2 = yb - in_key.in_value / 3.0f;
    float e = (x1 - t0) / span;
    float c = (x2 - t0) / span;
    const float tau = t == t0 ? 0.0f : (t == t1 ? 1.0f : (t - t0) / span);
    float p = tau;
    if (e != ONE_THIRD || c != TWO_THIRDS) {
        const float old_e = e;
        const float old_c = c;
        e = std::max(e, 0.0f);
        c = std::min(c, 1.0f);
        if (e > 1.0f || c < 0.0f) {
            float cp = std::max(1.0f - c, 0.0f);
            e = std::max(e, 0.0f);
            if (cp * cp + (e - 2.0f) * cp + (e - 1.0f) * (e - 1.0f) > 0.0f) {
                if (e >= FOUR_THIRDS) {
                    e = FOUR_THIRDS;
                    cp = ONE_THIRD;
                } else {
                    const float s = std::sqrt(std::max(0.0f, (4.0f - 3.0f * e) * e));
                    cp = std::clamp(cp, 0.5f * (2.0f - e - s), 0.5f * (2.0f - e + s));
                }
            }
            c = 1.0f - cp;
        }
        if (e != old_e && old_e != 0.0f) {
            y1 = ya + (y1 - ya) * e / old_e;
        }
        if (c != old_c && old_c != 1.0f) {
            y2 = yb - (yb - y2) * (1.0f - c) / (1.0f - old_c);
        }
        t_cubic time_curve = bezier_cubic(0.0f, e, c, 1.0f);
        time_curve.c[0] -= tau;
        float root = 0.0f;
        p = find_roots_in_unit_interval(time_curve, root) == 1 ? root : 0.0f;
    }
    return evaluate_cubic(bezier_cubic(ya, y1, y2, yb), p);
}

float evaluate_channel(const t_3d_camera_key& from, const t_3d_camera_key& to, int32_t channel, float t,
                       bool weighted)
{
    const t_3d_camera_channel_key& a = from.channels[static_cast<std::size_t>(channel)];
    const t_3d_camera_channel_key& b = to.channels[static_cast<std::size_t>(channel)];
    const float duration = to.time - from.time;
    // A held key, and keys out of time order, keep the first value.
    if ((a.out_time == 0.0f && a.out_value == 0.0f) || duration <= 0.0f) {
        return a.value;
    }
    if (weighted) {
        return evaluate_weighted(t, from.time, to.time, a.value, b.value, a, b);
    }
    const float s0 = tangent_slope(a.out_value, a.out_time);
    const float s1 = tangent_slope(b.in_value, b.in_time);
    const float delta = b.value - a.value;
    const float u = t - from.time;
    const float c2 = (3.0f * delta - 2.0f * duration * s0 - duration * s1) / (duration * duration);
    const float c3 = (duration * s0 + duration * s1 - 2.0f * delta) / (duration * duration * duration);
    return a.value + s0 * u + c2 * u * u + c3 * u * u * u;
}

}  // namespace

void evaluate_3d_camera_channels(const t_3d_scene_camera& camera, float time, t_3d_camera_key& out)
{
    out = {};
    out.time = time;
    if (camera.key_count <= 0 || camera.keys == nullptr) {
        for (int32_t i = 0; i < CAMERA_CHANNEL_COUNT; ++i) {
            out.channels[static_cast<std::size_t>(i)].value = camera.channels[static_cast<std::size_t>(i)];
        }
        return;
    }
    int32_t segment = camera.key_count - 1;
    for (int32_t i = 0; i + 1 < camera.key_count; ++i) {
        if (camera.keys[i + 1].time > time) {
            segment = i;
            break;
        }
    }
    if (segment == camera.key_count - 1) {
        out = camera.keys[segment];
        return;
    }
    for (int32_t i = 0; i < CAMERA_CHANNEL_COUNT; ++i) {
        const bool weighted = (camera.channel_weighting >> i & 1U) != 0;
        out.channels[static_cast<std::size_t>(i)].value =
            evaluate_channel(camera.keys[segment], camera.keys[segment + 1], i, time, weighted);
    }
}

float get_3d_camera_view(const t_3d_scene_camera& camera, float time, t_matrix& out)
{
    t_3d_camera_key values{};
    evaluate_3d_camera_channels(camera, time, values);
    const auto channel = [&values](t_camera_channel c) {
        return values.channels[static_cast<std::size_t>(c)].value;
    };
    t_matrix heading{};
    t_matrix pitch{};
    t_matrix roll{};
    matrix_from_angles(heading, channel(CAMERA_CHANNEL_HEADING), 0.0f, 0.0f);
    matrix_from_angles(pitch, 0.0f, channel(CAMERA_CHANNEL_PITCH), 0.0f);
    matrix_from_angles(roll, 0.0f, 0.0f, -channel(CAMERA_CHANNEL_ROLL));
    t_matrix pitch_heading{};
    multiply_rotation_matrices(pitch_heading, pitch, heading);
    t_matrix orientation{};
    multiply_rotation_matrices(orientation, pitch_heading, roll);
    out = {};
    for (int32_t row = 0; row < 3; ++row) {
        set_matrix_row(out, row, get_matrix_row(orientation, row));
    }
    set_matrix_row(out, MATRIX_ROW_POSITION,
                   {channel(CAMERA_CHANNEL_X), channel(CAMERA_CHANNEL_Y), channel(CAMERA_CHANNEL_Z)});
    matrix_element(out, MATRIX_ROW_POSITION, 3) = 1.0f;
    return channel(CAMERA_CHANNEL_FIELD_OF_VIEW);
}

float get_3d_camera_animation_length(const t_3d_scene_camera& camera)
{
    return camera.key_count > 0 && camera.keys != nullptr ? camera.keys[camera.key_count - 1].time : 0.0f;
}

float get_3d_camera_position_x(const t_3d_scene_camera& camera)
{
    return camera.position.x;
}
float get_3d_camera_position_y(const t_3d_scene_camera& camera)
{
    return camera.position.y;
}
float get_3d_camera_position_z(const t_3d_scene_camera& camera)
{
    return camera.position.z;
}
float get_3d_camera_parameter_a(const t_3d_scene_camera& camera)
{
    return camera.parameter_a;
}
float get_3d_camera_parameter_b(const t_3d_scene_camera& camera)
{
    return camera.parameter_b;
}
float get_3d_camera_parameter_c(const t_3d_scene_camera& camera)
{
    return camera.parameter_c;
}
float get_3d_camera_parameter_d(const t_3d_scene_camera& camera)
{
    return camera.parameter_d;
}
float get_3d_camera_parameter_e(const t_3d_scene_camera& camera)
{
    return camera.parameter_e;
}
float get_3d_camera_angle_a(const t_3d_scene_camera& camera)
{
    return camera.angle_a;
}
float get_3d_camera_angle_b(const t_3d_scene_camera& camera)
{
    return camera.angle_b;
}
int32_t get_3d_camera_kind(const t_3d_scene_camera& camera)
{
    return camera.kind;
}
uint32_t get_3d_camera_flag_a(const t_3d_scene_camera& camera)
{
    return camera.flag_a;
}
uint32_t get_3d_camera_flag_b(const t_3d_scene_camera& camera)
{
    return camera.flag_b;
}
const uint8_t* get_3d_camera_data(const t_3d_scene_camera& camera)
{
    return camera.data;
}
