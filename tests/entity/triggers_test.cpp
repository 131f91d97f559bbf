#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entity/special/trigger/tr_funcs.h"
#include "platform/memory.h"

namespace {

struct t_read {
    bool complete;
    std::vector<t_trigger> triggers;
};

t_read read_text(const std::string& text, int32_t track)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    t_memory_file file{bytes.data(), bytes.data(), static_cast<int32_t>(bytes.size())};
    t_read result{};
    result.complete = read_trigger_file(&file, track, result.triggers);
    return result;
}

const char* const GOOD = "// corner hints\n"
                         "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR\n"
                         ":TRIGGER_TRACK TRACK_MONZA\n"
                         ":TRIGGER_INTERPOLANT 0.25\n"
                         ":TRIGGER_SUGGESTED_GEAR 2\n"
                         ":TRIGGER_ICON_MAX_TIME 3.0\n"
                         ":TRIGGER_END\n"
                         ":TRIGGER_INTERPOLANT 0.5\n"
                         ":TRIGGER_SUGGESTED_GEAR 4\n"
                         ":TRIGGER_END\n"
                         "TYPE ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET\n"
                         ":TRIGGER_TRACK TRACK_FUKUOKA\n"
                         ":TRIGGER_ICON_PRESET 7\n"
                         ":MASS 12\n"
                         ":TRIGGER_INTERPOLANT 0.75\n"
                         ":TRIGGER_END\n"
                         "END\n";

TEST(trigger_file, good_input_gives_the_tracks_triggers_with_values_carried_over)
{
    const t_read monza = read_text(GOOD, 2);
    EXPECT_TRUE(monza.complete);
    ASSERT_EQ(monza.triggers.size(), 2u);
    EXPECT_EQ(monza.triggers[0].sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR);
    EXPECT_FLOAT_EQ(monza.triggers[0].interpolant, 0.25f);
    EXPECT_EQ(monza.triggers[0].suggested_gear, 2);
    EXPECT_EQ(monza.triggers[0].icon_preset, -1);
    EXPECT_FLOAT_EQ(monza.triggers[0].icon_timer, 10.0f);
    // The second omits its track and type: the first's stand.
    EXPECT_EQ(monza.triggers[1].track, 2);
    EXPECT_EQ(monza.triggers[1].sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR);
    EXPECT_EQ(monza.triggers[1].suggested_gear, 4);

    const t_read fukuoka = read_text(GOOD, 7);
    ASSERT_EQ(fukuoka.triggers.size(), 1u);
    EXPECT_EQ(fukuoka.triggers[0].icon_preset, 7);
    EXPECT_EQ(fukuoka.triggers[0].suggested_gear, 4) << "carried over from the trigger before";
    EXPECT_TRUE(read_text(GOOD, 0).triggers.empty());
}

TEST(trigger_file, truncated_and_garbled_input_keeps_what_was_read_and_never_stops_the_game)
{
    const std::string good = GOOD;
    const std::string without_end = good.substr(0, good.find("END\n", good.size() - 5));
    struct t_case {
        std::string text;
        bool complete;
        size_t monza_triggers;
    } const cases[] = {
        {without_end, true, 2},                                              // ends at the end of the file
        {good.substr(0, good.find("0.5")), false, 1},                        // cut after a tag
        {good.substr(0, good.find(":TRIGGER_END", 180)), true, 1},           // cut before a close
        {std::string(GOOD).replace(good.find("0.25"), 4, "abc"), false, 0},  // a word for a number
        {std::string(GOOD).replace(good.find("TRACK_MONZA"), 11, "MONZA"), false, 0},  // unknown track
        {std::string(GOOD).replace(good.find("2\n"), 1, "99999999999"), false, 0},     // out of range
        {"", true, 0},
        {"\x01\xff garbage ::: 12 ]]\n", true, 0},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const t_read r = read_text(c.text, 2);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.triggers.size(), c.monza_triggers);
    }
}

TEST(triggers, the_distance_wraps_around_the_lap)
{
    const t_trigger near_line{ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR, -1, -1, 0, 10.0f, 0.9995f, 0};
    EXPECT_EQ(is_car_at_trigger(near_line, 0.0004f, TRIGGER_TOLERANCE), 1);
    EXPECT_EQ(is_car_at_trigger(near_line, 0.0006f, TRIGGER_TOLERANCE), 0);
    EXPECT_EQ(is_car_at_trigger(near_line, 0.9990f, TRIGGER_TOLERANCE), 1);
    EXPECT_EQ(is_car_at_trigger(near_line, 0.5f, TRIGGER_TOLERANCE), 0);

    std::vector<t_trigger> list(2, near_line);
    list[0].interpolant = 0.499f;
    list[1].interpolant = 0.5015f;
    EXPECT_FLOAT_EQ(nearest_trigger_interpolant(list, 0.5f), 0.499f);
    list[1].interpolant = 0.02f;
    EXPECT_FLOAT_EQ(nearest_trigger_interpolant(list, 0.99f), 0.02f);
    EXPECT_FLOAT_EQ(nearest_trigger_interpolant({}, 0.3f), 0.3f);
}

TEST(triggers, a_passing_car_gets_the_hint_of_the_trigger_kind)
{
    struct t_case {
        const char* name;
        int32_t sub_type;
        int32_t preset;
        int32_t lap;
        float heading;
        t_trigger_hint wanted;
    } const cases[] = {
        {"gear", ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR, -1, 1, 1.0f, {0, -1, 3}},
        {"preset", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET, 5, 2, 1.0f, {0, 5, -1}},
        {"no preset", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET, -1, 2, 1.0f, {0, -1, -1}},
        {"start on lap 0", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH, 4, 0, 1.0f, {0, 4, -1}},
        {"start on lap 1", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH, 4, 1, 1.0f, {0, -1, -1}},
        {"clear", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR, 4, 1, 1.0f, {1, -1, -1}},
        {"preset while turned round", ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET, 5, 1, -1.0f, {0, 5, -1}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_trigger t{c.sub_type, 3, c.preset, 0, 10.0f, 0.4f, 0};
        const t_trigger_hint hit = update_player_trigger(t, 0.4005f, c.heading, c.lap);
        EXPECT_EQ(hit.hide_message, c.wanted.hide_message);
        EXPECT_EQ(hit.show_preset, c.wanted.show_preset);
        EXPECT_EQ(hit.show_gear, c.wanted.show_gear);
        EXPECT_EQ(t.switch_on, 1);
        const t_trigger_hint past = update_player_trigger(t, 0.41f, c.heading, c.lap);
        EXPECT_EQ(t.switch_on, 0);
        EXPECT_EQ(past.show_preset, -1);
        EXPECT_EQ(past.show_gear, -1);
        EXPECT_EQ(past.hide_message, c.heading < 0.1f ? 1 : 0);
    }
}

}  // namespace
