#include "tracks/track_lap_time.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GRAVITY = 9.81f;    // m/s^2
constexpr int SMOOTHING_REACH = 3;  // samples each way

struct t_category_car {
    float mass;       // kg
    float power;      // W at the wheels
    float grip;       // tyre friction coefficient
    float downforce;  // 1/m: extra grip acceleration per (m/s)^2, as a share of g
    float drag;       // 1/m: drag deceleration per (m/s)^2
    float traction;   // largest driving acceleration, m/s^2
};

// Open-wheel prototypes, then two classes of sports cars.
constexpr std::array<t_category_car, TRACK_CATEGORY_COUNT> CARS{{
    {640.0f, 300000.0f, 1.22f, 0.00018f, 0.0011f, 7.5f},
    {1050.0f, 320000.0f, 1.16f, 0.0001f, 0.0008f, 6.5f},
    {1200.0f, 280000.0f, 1.1f, 0.00004f, 0.00075f, 5.5f},
}};

float corner_speed(const t_category_car& car, float curvature)
{
    // v^2 k = grip (g + downforce g v^2): the speed at which the lateral grip is used up.
    const float k = std::fabs(curvature);
    const float aero = car.grip * car.downforce * GRAVITY;
    if (k <= aero + 1e-6f) {
        return 150.0f;
    }
    return std::min(150.0f, std::sqrt(car.grip * GRAVITY / (k - aero)));
}

float lap_time(const t_category_car& car, const std::vector<float>& step, const std::vector<float>& curvature)
{
    const std::size_t n = step.size();
    std::vector<float> limit(n);
    for (std::size_t i = 0; i < n; ++i) {
        limit[i] = corner_speed(car, curvature[i]);
    }
    std::vector<float> speed = limit;
    // Two passes each way so that the lap closes on itself.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = k, j = (k + 1) % n;
            const float v = std::max(speed[i], 1.0f);
            const float grip_left = car.grip * GRAVITY * (1.0f + car.downforce * v * v);
            const float lateral = v * v * std::fabs(curvature[i]);
            const float spare = std::sqrt(std::max(0.0f, grip_left * grip_left - lateral * lateral));
            const float drive = std::min({car.power / (car.mass * v), car.traction, spare});
            const float a = drive - car.drag * v * v;
            speed[j] = std::min(speed[j], std::sqrt(std::max(1.0f, v * v + 2.0f * a * step[i])));
        }
        for (std::size_t k = n; k-- > 0;) {
            const std::size_t i = k, j = (k + 1) % n;
            const float v = std::max(speed[j], 1.0f);
            const float grip_left = car.grip * GRAVITY * (1.0f + car.downforce * v * v);
            const float lateral = v * v * std::fabs(curvature[j]);
            const float spare = std::sqrt(std::max(0.0f, grip_left * grip_left - lateral * lateral));
            const float a = spare + car.drag * v * v;
            speed[i] = std::min(speed[i], std::sqrt(v * v + 2.0f * a * step[i]));
        }
    }
    double time = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = 0.5f * (speed[i] + speed[(i + 1) % n]);
        time += step[i] / std::max(v, 1.0f);
    }
    return static_cast<float>(time);
}

}  // namespace

std::vector<float> smooth_line_curvature(const t_racing_line& line)
{
    const int n = static_cast<int>(line.curvature.size());
    std::vector<float> smooth(line.curvature.size(), 0.0f);
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f, weights = 0.0f;
        for (int k = -SMOOTHING_REACH; k <= SMOOTHING_REACH; ++k) {
            const float w = static_cast<float>(SMOOTHING_REACH + 1 - std::abs(k));
            sum += w * line.curvature[static_cast<std::size_t>((i + k + n) % n)];
            weights += w;
        }
        smooth[static_cast<std::size_t>(i)] = sum / weights;
    }
    return smooth;
}

std::array<float, TRACK_CATEGORY_COUNT> estimate_lap_times(const t_racing_line& line)
{
    const std::size_t n = line.points.size();
    std::vector<float> step(n);
    for (std::size_t i = 0; i < n; ++i) {
        const t_layout_vector& a = line.points[i];
        const t_layout_vector& b = line.points[(i + 1) % n];
        step[i] = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                            (b[2] - a[2]) * (b[2] - a[2]));
    }
    const std::vector<float> curvature = smooth_line_curvature(line);
    std::array<float, TRACK_CATEGORY_COUNT> times{};
    for (int c = 0; c < TRACK_CATEGORY_COUNT; ++c) {
        times[static_cast<std::size_t>(c)] = lap_time(CARS[static_cast<std::size_t>(c)], step, curvature);
    }
    return times;
}
