// A whole session's worth of entity traffic, run twice from a fresh start: creation under the
// world, phase walks whose members destroy themselves and each other and bring new ones in,
// messages through the lists, and the world's family destroyed at the end.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "entity_fixture.h"

namespace {

using entity_scene_test = entity_test;

constexpr int32_t SCENE_CAR_COUNT = 12;
constexpr int32_t SCENE_FRAME_COUNT = 40;
constexpr int32_t RETIRE_LAP = 9;  // a car that reaches it leaves, and a new car takes its place

std::vector<std::string> scene_trace;
int32_t scene_frame = 0;
void trace(const char* format, int32_t a, int32_t b, float c)
{
    char line[96];
    std::snprintf(line, sizeof line, format, a, b, static_cast<double>(c));
    scene_trace.emplace_back(line);
}

int32_t pending_joins = 0;  // new cars wait for the end of the walk, so freed handles stay free during it

void join_waiting_cars()
{
    for (; pending_joins > 0; --pending_joins) {
        t_entity* cars = get_update_phase_list(2);
        t_entity* joining = create_entity(
            ENTITY_TYPE_CAR,
            {entity_attr_parent(LIST_TYPE_UPDATE, cars),
             entity_attr_child_pred(LIST_TYPE_UPDATE, get_last_in_entity_list(cars, LIST_TYPE_UPDATE)),
             entity_attr_float(FLOAT_TYPE_SPEED, 10.0 + scene_frame)});
        create_entity(ENTITY_TYPE_SOUND_EFFECT,
                      {entity_attr_parent(LIST_TYPE_SOUND_EFFECT, joining),
                       entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(5))});
        trace("frame %d: car %d joins", scene_frame, get_entity_index(joining), 0.0f);
    }
}

int32_t race_hears_checkpoint(t_entity_message message, t_entity* race, const t_message_value& first,
                              t_message_arguments& further)
{
    t_entity* car = message_entity(message, first);
    int32_t lap = next_message_int(further);
    trace("race %d hears car %d", get_entity_index(race), get_entity_index(car), 0.0f);
    trace("  lap %d of car %d, speed %.3f", lap, get_entity_index(car),
          get_entity_float(car, FLOAT_TYPE_SPEED));
    return 1;
}

// Speeds differ by car; every car adds laps at its own rate, tells the race, and on its retiring
// lap destroys the car after it (when there is one) or itself; a new car joins after the walk.
void scene_car_update(t_entity* car)
{
    t_entity* race = get_entity_first(get_update_phase_list(3), LIST_TYPE_UPDATE);
    int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    float speed = get_entity_float(car, FLOAT_TYPE_SPEED);
    set_entity_float(car, FLOAT_TYPE_SPEED, speed * 1.03125f + 0.5f);
    if ((scene_frame + get_entity_index(car)) % 3 == 0) {
        set_entity_int(car, INT_TYPE_LAP_NUMBER, lap + 1);
        send_entity_message(ENTITY_MESSAGE_CHECKPOINT_PASSED, race, car, {lap + 1});
    }
    if (lap + 1 < RETIRE_LAP) {
        return;
    }
    t_entity* next = get_entity_successor(car, LIST_TYPE_UPDATE);
    t_entity* leaving = next != nullptr && scene_frame % 2 == 0 ? next : car;
    trace("frame %d: car %d leaves", scene_frame, get_entity_index(leaving), 0.0f);
    destroy_entity_family(leaving);
    ++pending_joins;
}

std::vector<std::string> run_scene()
{
    scene_trace.clear();
    pending_joins = 0;
    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_CHECKPOINT_PASSED,
                                    race_hears_checkpoint);
    test_car_update = scene_car_update;

    create_test_world();
    create_entity(ENTITY_TYPE_RACE, {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(3))});
    for (int32_t i = 0; i < SCENE_CAR_COUNT; ++i) {
        t_entity* cars = get_update_phase_list(2);
        t_entity* car = create_entity(
            ENTITY_TYPE_CAR,
            {entity_attr_parent(LIST_TYPE_UPDATE, cars),
             entity_attr_child_pred(LIST_TYPE_UPDATE, get_last_in_entity_list(cars, LIST_TYPE_UPDATE)),
             entity_attr_int(INT_TYPE_LAP_NUMBER, i % 4),
             entity_attr_float(FLOAT_TYPE_SPEED, 20.0 + i * 0.7)});
        create_entity(ENTITY_TYPE_SOUND_EFFECT,
                      {entity_attr_parent(LIST_TYPE_SOUND_EFFECT, car),
                       entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(5))});
    }
    for (scene_frame = 0; scene_frame < SCENE_FRAME_COUNT; ++scene_frame) {
        for (int32_t phase : {3, 4, 2, 1, 5}) {
            run_test_update_phase(phase);
        }
        join_waiting_cars();
    }
    std::vector<int32_t> grid = list_indices(get_update_phase_list(2), LIST_TYPE_UPDATE);
    for (int32_t index : grid) {
        t_entity* car = &entity_pool.handles[index];
        trace("end: car %d lap %d speed %.3f", index, get_entity_int(car, INT_TYPE_LAP_NUMBER),
              get_entity_float(car, FLOAT_TYPE_SPEED));
    }
    trace("end: %d entities, %d sound effects", count_used_entities(),
          static_cast<int32_t>(list_indices(get_update_phase_list(5), LIST_TYPE_UPDATE).size()), 0.0f);

    destroy_entity_family(test_world);
    trace("after the world: %d entities", count_used_entities(), 0, 0.0f);
    test_car_update = nullptr;
    return scene_trace;
}

TEST_F(entity_scene_test, the_same_scene_twice_gives_the_same_result)
{
    std::vector<std::string> first = run_scene();
    int32_t departures = 0;
    for (const std::string& line : first) {
        departures += line.find("leaves") != std::string::npos ? 1 : 0;
    }
    // The scene does what it is meant to: cars leave and join, and everything goes with the world.
    EXPECT_GT(departures, SCENE_CAR_COUNT);
    EXPECT_EQ(first.back(), "after the world: 0 entities");
    EXPECT_NE(std::find(first.begin(), first.end(), "end: 31 entities, 12 sound effects"), first.end());

    shutdown_entity_system();
    init_entity_system(ENTITY_POOL_CAPACITY);
    std::vector<std::string> second = run_scene();
    EXPECT_EQ(first, second);
}

}  // namespace
