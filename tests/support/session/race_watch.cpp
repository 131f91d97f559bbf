#include "support/session/race_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "support/session/game_harness.h"

namespace {

constexpr int32_t PATH_SAMPLE_FRAMES = 4;
constexpr float STANDING_SPEED = 1.0f;      // metres per second
constexpr int32_t NEAREST_NODE_SEARCH = 3;  // nodes either side of the lap fraction's node

struct t_car_progress {
    t_entity* car;
    int32_t last_place;
    float stand_run;  // seconds
    t_watch_point last_point;
    bool has_point;
};

// What the watch keeps of the cars between frames, beside the figures it reports.
std::vector<t_car_progress> progress;

bool is_finite(float v)
{
    return std::isfinite(v);
}

void take_track(t_race_watch& watch)
{
    const t_track_data* track = get_session_track_data();
    if (!watch.centre.empty() || track == nullptr || track->node_count <= 0) {
        return;
    }
    watch.lap_length = track->lap_length;
    for (int32_t i = 0; i < track->node_count; ++i) {
        watch.centre.push_back({track->centre_points[i].x, track->centre_points[i].z});
        watch.side.push_back({track->side_vectors[i].x, track->side_vectors[i].z});
        watch.half_width.push_back(0.5f * track->node_widths[i]);
    }
}

// Metres beyond the road's nearer edge (negative on the road).
float distance_beyond_edge(const t_race_watch& watch, t_entity* car, const t_vector3& position)
{
    const int32_t n = static_cast<int32_t>(watch.centre.size());
    if (n == 0) {
        return 0.0f;
    }
    const int32_t node = static_cast<int32_t>(std::trunc(get_car_lap_fraction(car) * static_cast<float>(n)));
    float best_distance = 0.0f;
    float beyond = 0.0f;
    bool found = false;
    for (int32_t d = -NEAREST_NODE_SEARCH; d <= NEAREST_NODE_SEARCH; ++d) {
        const int32_t i = ((node + d) % n + n) % n;
        const float dx = position.x - watch.centre[i].x;
        const float dz = position.z - watch.centre[i].z;
        const float distance = dx * dx + dz * dz;
        if (!found || distance < best_distance) {
            found = true;
            best_distance = distance;
            const float across = dx * watch.side[i].x + dz * watch.side[i].z;
            beyond = std::fabs(across) - watch.half_width[i];
        }
    }
    return beyond;
}

bool is_racing_state(int32_t state)
{
    return state == CAR_RACE_STATE_RACING || state == CAR_RACE_STATE_POSITION_BATTLE ||
           state == CAR_RACE_STATE_IN_LAP || state == CAR_RACE_STATE_OUT_LAP ||
           state == CAR_RACE_STATE_FLYING_LAP;
}

t_car_watch& car_watch_of(t_race_watch& watch, t_entity* car)
{
    for (std::size_t i = 0; i < progress.size(); ++i) {
        if (progress[i].car == car) {
            return watch.cars[i];
        }
    }
    progress.push_back({car, -1, 0.0f, {}, false});
    t_car_watch& added = watch.cars.emplace_back();
    added.car = car;
    added.driver_index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    added.category = get_car_category(car);
    added.car_type = get_entity_int(car, INT_TYPE_CAR_TYPE);
    return added;
}

void watch_car(t_race_watch& watch, t_entity* car, float dt, bool running)
{
    t_car_watch& w = car_watch_of(watch, car);
    t_car_progress& p = progress[static_cast<std::size_t>(&w - watch.cars.data())];
    const t_vector3 position = get_mobile_position(car);
    const float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    if (!is_finite(position.x) || !is_finite(position.y) || !is_finite(position.z) || !is_finite(speed)) {
        w.not_finite = true;
        return;
    }
    w.top_speed = std::max(w.top_speed, speed);
    const t_watch_point point{position.x, position.z};
    if (p.has_point) {
        w.distance += std::hypot(point.x - p.last_point.x, point.z - p.last_point.z);
    }
    p.last_point = point;
    p.has_point = true;
    if (watch.frames % PATH_SAMPLE_FRAMES == 0) {
        w.path.push_back(point);
    }
    float height = 0.0f;
    if (get_track_height(position.x, position.z, height)) {
        w.below_road = std::max(w.below_road, height - position.y);
    } else {
        w.no_ground_time += dt;
    }
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    const bool racing = running && is_racing_state(state) &&
                        get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED;
    if (racing) {
        const float beyond = distance_beyond_edge(watch, car, position);
        w.beyond_edge = std::max(w.beyond_edge, beyond);
        if (beyond > 0.0f) {
            w.off_road_time += dt;
        }
    }
    p.stand_run = racing && speed < STANDING_SPEED ? p.stand_run + dt : 0.0f;
    w.standing_time = std::max(w.standing_time, p.stand_run);
    const int32_t place = get_entity_int(car, INT_TYPE_RACE_POSITION);
    if (running && p.last_place >= 0 && place != p.last_place) {
        ++w.place_changes;
    }
    p.last_place = place;
}

}  // namespace

void watch_race_frame(t_race_watch& watch)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    if (watch.frames == 0) {
        progress.clear();
        watch.last_game_time = game_run_state.game_time;
    }
    take_track(watch);
    const float dt = std::max(game_run_state.game_time - watch.last_game_time, 0.0f);
    watch.last_game_time = game_run_state.game_time;
    const bool running = get_entity_int(race, INT_TYPE_RACE_STATE) != RACE_STATE_BEFORE_START;
    if (running) {
        watch.race_time += dt;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        watch_car(watch, car, dt, running);
    }
    ++watch.frames;
}

void read_race_results(t_race_watch& watch)
{
    progress.clear();
    for (t_car_watch& car : watch.cars) {
        car.car = nullptr;
    }
    watch.results.clear();
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < WEEKEND_CATEGORY_CAPACITY; ++index) {
            const t_result_row* row = get_session_result(SESSION_TYPE_RACE, category, index);
            if (row == nullptr || row->driver_index == EMPTY_RESULT_DRIVER) {
                continue;
            }
            watch.results.push_back({row->driver_index, category, row->overall_position, row->race_time,
                                     get_result_best_lap_time(*row), row->laps_completed,
                                     row->not_classified});
        }
    }
    std::sort(watch.results.begin(), watch.results.end(),
              [](const t_race_result_row& a, const t_race_result_row& b) {
                  return a.overall_position < b.overall_position;
              });
}

const t_car_watch* find_car_watch(const t_race_watch& watch, int32_t driver_index)
{
    for (const t_car_watch& car : watch.cars) {
        if (car.driver_index == driver_index) {
            return &car;
        }
    }
    return nullptr;
}

namespace {

struct t_picture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;  // RGBA rows from the top
    float min_x;
    float min_z;
    float scale;  // pixels per metre

    void put(int32_t x, int32_t y, const uint8_t (&colour)[3])
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
        p[3] = 255;
    }
    // North (+z) up.
    void at(float wx, float wz, float& px, float& py) const
    {
        px = (wx - min_x) * scale;
        py = static_cast<float>(height - 1) - (wz - min_z) * scale;
    }
    void line(float ax, float az, float bx, float bz, const uint8_t (&colour)[3])
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        at(ax, az, x0, y0);
        at(bx, bz, x1, y1);
        const int32_t steps =
            std::max(1, static_cast<int32_t>(std::trunc(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
        if (steps > 4 * std::max(width, height)) {
            return;
        }
        for (int32_t s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            put(static_cast<int32_t>(std::trunc(x0 + (x1 - x0) * t)),
                static_cast<int32_t>(std::trunc(y0 + (y1 - y0) * t)), colour);
        }
    }
};

constexpr uint8_t GROUND[3] = {40, 60, 40};
constexpr uint8_t ROAD[3] = {120, 120, 120};
constexpr uint8_t START_LINE[3] = {255, 255, 255};
constexpr uint8_t CATEGORY_COLOURS[3][3] = {{230, 40, 40}, {40, 120, 255}, {250, 210, 40}};
constexpr uint8_t UNKNOWN_CATEGORY[3] = {255, 0, 255};
constexpr float PLOT_MARGIN = 20.0f;  // metres round the road

}  // namespace

bool write_race_plot(const t_race_watch& watch, const std::string& path, int32_t size)
{
    if (watch.centre.empty() || size <= 0) {
        return false;
    }
    float min_x = watch.centre[0].x;
    float max_x = min_x;
    float min_z = watch.centre[0].z;
    float max_z = min_z;
    for (std::size_t i = 0; i < watch.centre.size(); ++i) {
        const float w = watch.half_width[i] + PLOT_MARGIN;
        min_x = std::min(min_x, watch.centre[i].x - w);
        max_x = std::max(max_x, watch.centre[i].x + w);
        min_z = std::min(min_z, watch.centre[i].z - w);
        max_z = std::max(max_z, watch.centre[i].z + w);
    }
    // The longer side of the track takes the size; the picture keeps the track's proportions.
    const float scale = static_cast<float>(size - 1) / std::max(max_x - min_x, max_z - min_z);
    const int32_t width = std::max(1, static_cast<int32_t>(std::trunc((max_x - min_x) * scale)) + 1);
    const int32_t height = std::max(1, static_cast<int32_t>(std::trunc((max_z - min_z) * scale)) + 1);
    t_picture picture{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width * height * 4)),
                      min_x, min_z,  scale};
    for (int32_t i = 0; i < width * height; ++i) {
        picture.put(i % width, i / width, GROUND);
    }
    // The road: lines across it at every node and half way to the next.
    const std::size_t n = watch.centre.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const float cx = watch.centre[i].x + (watch.centre[j].x - watch.centre[i].x) * t;
            const float cz = watch.centre[i].z + (watch.centre[j].z - watch.centre[i].z) * t;
            const float w = watch.half_width[i];
            picture.line(cx - watch.side[i].x * w, cz - watch.side[i].z * w, cx + watch.side[i].x * w,
                         cz + watch.side[i].z * w, ROAD);
        }
    }
    const float w0 = watch.half_width[0];
    picture.line(watch.centre[0].x - watch.side[0].x * w0, watch.centre[0].z - watch.side[0].z * w0,
                 watch.centre[0].x + watch.side[0].x * w0, watch.centre[0].z + watch.side[0].z * w0,
                 START_LINE);
    for (const t_car_watch& car : watch.cars) {
        const uint8_t(&colour)[3] =
            car.category >= 0 && car.category < 3 ? CATEGORY_COLOURS[car.category] : UNKNOWN_CATEGORY;
        for (std::size_t i = 1; i < car.path.size(); ++i) {
            picture.line(car.path[i - 1].x, car.path[i - 1].z, car.path[i].x, car.path[i].z, colour);
        }
    }
    t_harness_frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(picture.pixels);
    return save_harness_frame_png(frame, path);
}

bool write_race_plot_if_asked(const t_race_watch& watch, const std::string& name)
{
    const char* folder = std::getenv("KVR_TEST_PICTURES");
    if (folder == nullptr || *folder == '\0') {
        return false;
    }
    std::filesystem::create_directories(folder);
    return write_race_plot(watch, std::string(folder) + "/" + name + ".png");
}
