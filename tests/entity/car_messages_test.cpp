// The running car's messages: collisions graded for the drivers, and the race-state notice.
#include <string>
#include <vector>

#include "car_running_fixture.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_msgs.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_race.h"
#include "game/translat.h"

namespace {

struct t_report {
    t_entity* driver;
    t_entity* car;
    t_entity* other;
    int32_t kind, blame, severity, band;
};

std::vector<t_report> collision_reports()
{
    std::vector<t_report> reports;
    for (const t_received_message& m : received_messages) {
        if (m.message == ENTITY_MESSAGE_DRIVER_CAR_COLLISION) {
            reports.push_back({m.receiver, m.first_entity, m.further[0].entity, m.further[1].int_value,
                               m.further[2].int_value, m.further[3].int_value, m.further[4].int_value});
        }
    }
    return reports;
}

void collide(t_entity* car, t_entity* other, double a, double b, double strength)
{
    send_entity_message(ENTITY_MESSAGE_COLLISION, car, other, {a, b, strength});
}

std::vector<std::u16string> shown_lines;
std::vector<t_entity*> closed_pit_menus;

}  // namespace

TEST_F(car_running_test, wall_hits_are_graded_and_blame_the_car)
{
    t_entity* car = add_car(0.3f);
    collide(car, nullptr, 0.7, 0.0, 20.0);
    collide(car, nullptr, 0.3, 0.0, 3.0);
    collide(car, nullptr, 0.9, 0.0, 1000.0);
    const std::vector<t_report> reports = collision_reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].driver, get_entity_first(car, LIST_TYPE_DRIVER));
    EXPECT_EQ(reports[0].car, car);
    EXPECT_EQ(reports[0].other, nullptr);
    EXPECT_EQ(reports[0].kind, COLLISION_KIND_WALL_HIT);
    EXPECT_EQ(reports[0].severity, 3);
    EXPECT_EQ(reports[0].band, 0);
    EXPECT_EQ(reports[0].blame, 1);
    EXPECT_EQ(reports[1].kind, COLLISION_KIND_WALL_SCRAPE);
    EXPECT_EQ(reports[1].severity, 1);
    EXPECT_EQ(reports[2].severity, 6);
    EXPECT_FLOAT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE), 1.0f);
}

TEST_F(car_running_test, car_collisions_report_to_both_drivers_and_blame_the_car_behind)
{
    t_entity* behind = add_car(0.300f);
    t_entity* ahead = add_car(0.301f);
    collide(behind, ahead, 0.1, 0.1, 5.0);
    std::vector<t_report> reports = collision_reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].driver, get_entity_first(behind, LIST_TYPE_DRIVER));
    EXPECT_EQ(reports[0].other, ahead);
    EXPECT_EQ(reports[0].kind, COLLISION_KIND_LIGHT_TOUCH);
    EXPECT_EQ(reports[0].blame, 1);
    EXPECT_EQ(reports[0].band, 1);
    EXPECT_EQ(reports[1].driver, get_entity_first(ahead, LIST_TYPE_DRIVER));
    EXPECT_EQ(reports[1].car, ahead);
    EXPECT_EQ(reports[1].other, behind);
    EXPECT_EQ(reports[1].kind, COLLISION_KIND_LIGHT_TOUCH);
    EXPECT_EQ(reports[1].blame, 0);
    EXPECT_FLOAT_EQ(get_entity_float(ahead, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE), 1.0f);

    // Told from the car ahead, the car behind is still to blame; a hard hit doubles the blame.
    received_messages.clear();
    collide(ahead, behind, 0.9, 0.9, 45.0);
    reports = collision_reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, COLLISION_KIND_HEAD_ON);
    EXPECT_EQ(reports[0].blame, 0);
    EXPECT_EQ(reports[1].blame, 2);
    EXPECT_EQ(reports[0].band, 5);
    EXPECT_EQ(reports[0].severity, 5);
}

TEST_F(car_running_test, collision_kinds_and_bands_follow_their_tables)
{
    const struct {
        float a, b;
        int32_t kind;
    } kinds[] = {{0.9f, 0.9f, 4}, {0.9f, 0.5f, 5}, {0.8f, 0.2f, 3}, {0.5f, 0.8f, 5}, {0.5f, 0.5f, 6},
                 {0.5f, 0.1f, 2}, {0.2f, 0.9f, 3}, {0.1f, 0.5f, 2}, {0.0f, 0.0f, 1}};
    for (const auto& c : kinds) {
        EXPECT_EQ(get_car_collision_kind(c.a, c.b), c.kind) << c.a << " " << c.b;
    }
    const struct {
        float strength;
        int32_t band;
    } bands[] = {{0.0f, 1}, {6.0f, 1}, {6.5f, 2}, {12.0f, 2}, {20.0f, 3}, {40.0f, 4}, {70.0f, 5}, {71.0f, 6}};
    for (const auto& c : bands) {
        EXPECT_EQ(get_collision_band(c.strength), c.band) << c.strength;
    }
}

TEST_F(car_running_test, an_obstacle_collision_changes_nothing)
{
    t_entity* car = add_car(0.3f);
    t_entity obstacle{ENTITY_TYPE_OBSTACLE, nullptr, nullptr, nullptr};
    collide(car, &obstacle, 0.9, 0.9, 50.0);
    EXPECT_TRUE(collision_reports().empty());
    EXPECT_EQ(get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE), 0.0f);
}

TEST_F(car_running_test, pit_announcements_in_races_on_every_state_write)
{
    set_language_text(TXT_CAR_STATE_HAS_ENTERED_THE_PITS, u"in the pits:");
    set_language_text(TXT_CAR_STATE_HAS_LEFT_THE_PITS, u"out of the pits:");
    t_car_frame_steps steps{};
    steps.show_race_line = [](const char16_t* text, float seconds) {
        EXPECT_EQ(seconds, PIT_LINE_SECONDS);
        shown_lines.emplace_back(text);
    };
    steps.close_pit_menu = [](t_entity* player) { closed_pit_menus.push_back(player); };
    set_car_frame_steps(steps);
    shown_lines.clear();
    closed_pit_menus.clear();

    t_entity* car = add_car(0.3f, 20);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_EXIT);
    ASSERT_EQ(shown_lines.size(), 3u);
    EXPECT_EQ(shown_lines[0].rfind(u"in the pits: ", 0), 0u);
    EXPECT_EQ(shown_lines[1], shown_lines[0]);
    EXPECT_EQ(shown_lines[2].rfind(u"out of the pits: ", 0), 0u);
    EXPECT_EQ(shown_lines[0].back(), u')');

    // Outside races nothing is announced; a player's car closes its pit panel on leaving.
    set_session_type(SESSION_TYPE_QUALIFYING);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_PIT_ENTRY);
    EXPECT_EQ(shown_lines.size(), 3u);
    t_entity* player_car = add_car(0.4f);
    t_entity* player = add_player(0, player_car);
    set_entity_int(player_car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_GARAGE_EXIT);
    EXPECT_EQ(closed_pit_menus, std::vector<t_entity*>{player});
    free_language_texts();
}

TEST_F(car_running_test, pit_lines_are_cut_to_their_capacity)
{
    const std::u16string long_name(300, u'x');
    char16_t line[PIT_LINE_CAPACITY];
    format_pit_line(line, u"in:", long_name.c_str(), nullptr);
    EXPECT_EQ(std::u16string(line).size(), static_cast<std::size_t>(PIT_LINE_CAPACITY - 1));
    format_pit_line(line, u"in:", u"Ann", u"Blue");
    EXPECT_EQ(std::u16string(line), u"in: Ann (Blue)");
}
