#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entity/special/trigger/tr_file.h"
#include "platform/memory.h"
#include "tracks/track_triggers.h"

namespace {

// A closed line of straights and arcs sampled every metre: each arc is (length of straight
// before it, radius, angle turned).
struct t_arc {
    float straight;
    float radius;
    float angle;
};

t_racing_line line_of(const std::vector<t_arc>& arcs)
{
    t_racing_line line{};
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    const auto add = [&](float curvature) {
        line.points.push_back({x, 0.0f, z});
        line.curvature.push_back(curvature);
        x += std::sin(heading);
        z += std::cos(heading);
    };
    for (const t_arc& a : arcs) {
        for (int i = 0; i < static_cast<int>(a.straight); ++i) {
            add(0.0f);
        }
        const int steps = static_cast<int>(a.radius * a.angle);
        for (int i = 0; i < steps; ++i) {
            add(1.0f / a.radius);
            heading += 1.0f / a.radius;
        }
    }
    line.length = static_cast<float>(line.points.size());
    line.offset.assign(line.points.size(), 0.0f);
    return line;
}

TEST(track_triggers, each_corner_gets_its_gear_shortly_before_it_and_fast_bends_none)
{
    const float half = std::numbers::pi_v<float>;
    // Hairpin after 600 m, a 400 m sweeper after 500 m, a medium bend after 400 m.
    const t_racing_line line =
        line_of({{600.0f, 25.0f, half}, {500.0f, 400.0f, 0.5f}, {400.0f, 90.0f, half}});
    const std::vector<t_corner_trigger> found = find_corner_triggers(line);
    ASSERT_EQ(found.size(), 2u);
    const float hairpin_entry = 600.0f / line.length;
    const float bend_entry = (600.0f + 25.0f * half + 500.0f + 200.0f + 400.0f) / line.length;
    struct t_want {
        float entry;
        int gear;
    } const wants[] = {{hairpin_entry, 2}, {bend_entry, 4}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const float ahead = wants[i].entry - found[static_cast<size_t>(i)].interpolant;
        EXPECT_GT(ahead * line.length, 40.0f) << "too late to read";
        EXPECT_LT(ahead * line.length, 200.0f) << "too early";
        EXPECT_EQ(found[static_cast<size_t>(i)].gear, wants[i].gear);
    }
}

TEST(track_triggers, corner_icons_show_the_way_the_bend_and_the_braking)
{
    const float pi = std::numbers::pi_v<float>;
    // A line turns by curvature and angle; negative angles turn left.
    const auto arc = [](float straight, float radius, float angle) { return t_arc{straight, radius, angle}; };
    struct t_case {
        const char* name;
        std::vector<t_arc> arcs;
        int icon;  // of the first corner
    } const cases[] = {
        {"right hairpin",
         {arc(600, 25, pi), arc(600, 25, pi)},
         corner_icon(BEND_HAIRPIN, true, CORNER_BRAKE_HARD)},
        {"tight third-gear right",
         {arc(600, 60, 1.8f), arc(600, 60, 2 * pi - 1.8f)},
         corner_icon(BEND_TIGHT, true, CORNER_BRAKE)},
        {"medium fourth-gear right",
         {arc(600, 110, 1.2f), arc(600, 60, 2 * pi - 1.2f)},
         corner_icon(BEND_MEDIUM, true, CORNER_LIFT)},
        {"chicane, left then right",
         {arc(600, 25, -1.0f), arc(30, 25, 1.0f), arc(600, 40, 2 * pi)},
         corner_icon(BEND_CHICANE, false, CORNER_BRAKE_HARD)},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left turns as mirrored curvature.
        t_racing_line line{};
        {
            float x = 0.0f;
            float z = 0.0f;
            float heading = 0.0f;
            for (const t_arc& a : c.arcs) {
                for (int i = 0; i < static_cast<int>(a.straight); ++i) {
                    line.points.push_back({x, 0.0f, z});
                    line.curvature.push_back(0.0f);
                    x += std::sin(heading);
                    z += std::cos(heading);
                }
                const float k = (a.angle < 0.0f ? -1.0f : 1.0f) / a.radius;
                for (int i = 0; i < static_cast<int>(a.radius * std::fabs(a.angle)); ++i) {
                    line.points.push_back({x, 0.0f, z});
                    line.curvature.push_back(k);
                    x += std::sin(heading);
                    z += std::cos(heading);
                    heading += k;
                }
            }
            line.length = static_cast<float>(line.points.size());
            line.offset.assign(line.points.size(), 0.0f);
        }
        const std::vector<t_corner_trigger> found = find_corner_triggers(line);
        ASSERT_GE(found.size(), 2u);
        EXPECT_EQ(found[0].icon, c.icon);
        EXPECT_GT(found[0].exit, found[0].interpolant) << "cleared after it is shown";
        if (c.icon == corner_icon(BEND_CHICANE, false, CORNER_BRAKE_HARD)) {
            EXPECT_EQ(found[1].icon, -1) << "the chicane's second bend is shown with the first";
            EXPECT_FLOAT_EQ(found[0].exit, found[1].exit);
        }
    }
}

TEST(track_triggers, written_triggers_read_back_and_fire_at_their_corners)
{
    const float half = std::numbers::pi_v<float>;
    const t_racing_line line = line_of({{300.0f, 30.0f, half}, {300.0f, 30.0f, half}});
    std::string text =
        make_track_triggers(line, "TRACK_SEBRING") + make_track_triggers(line, "TRACK_MONZA") + "END\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    t_memory_file file{bytes.data(), bytes.data(), static_cast<int32_t>(bytes.size())};
    std::vector<t_trigger> read;
    ASSERT_TRUE(read_trigger_file(&file, 5, read));
    const std::vector<t_corner_trigger> corners = find_corner_triggers(line);
    ASSERT_EQ(corners.size(), 2u);
    ASSERT_EQ(read.size(), 7u) << "a start-line message, and per corner its gear, its icon and the clearing";
    EXPECT_EQ(read[0].sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH);
    EXPECT_EQ(read[0].icon_preset, corners[0].icon);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        t_trigger& gear = read[1 + 3 * i];
        t_trigger& icon = read[2 + 3 * i];
        t_trigger& clear = read[3 + 3 * i];
        EXPECT_EQ(gear.sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR);
        EXPECT_EQ(icon.sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET);
        EXPECT_EQ(clear.sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR);
        EXPECT_EQ(gear.track, 5);
        // A car driving round passes them once: told the corner's gear and shown its icon at the
        // braking point, the icon hidden again where the corner ends.
        int gears = 0;
        int icons = 0;
        float shown_at = -1.0f;
        float hidden_at = -1.0f;
        for (float x = 0.0f; x < 1.0f; x += 0.0005f) {
            const t_trigger_hint g = update_player_trigger(gear, x, 1.0f, 1);
            gears += g.show_gear == corners[i].gear ? 1 : 0;
            EXPECT_TRUE(g.show_gear == -1 || g.show_gear == corners[i].gear);
            const t_trigger_hint h = update_player_trigger(icon, x, 1.0f, 1);
            if (h.show_preset == corners[i].icon) {
                ++icons;
                shown_at = x;
            }
            if (update_player_trigger(clear, x, 1.0f, 1).hide_message != 0) {
                hidden_at = x;
            }
        }
        EXPECT_GE(gears, 1);
        EXPECT_LE(gears, 5);
        EXPECT_GE(icons, 1);
        EXPECT_LE(icons, 5);
        EXPECT_GT(hidden_at, shown_at);
    }
}

}  // namespace

namespace {

TEST(track_triggers, the_built_file_has_gear_and_corner_hints_for_every_track_but_the_oval)
{
    FILE* f = std::fopen(KVR_DIST_DIR "/data/triggers/tr_game.dat", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    for (int32_t track = 0; track < TRIGGER_TRACK_COUNT; ++track) {
        SCOPED_TRACE(track);
        t_memory_file file{bytes.data(), bytes.data(), static_cast<int32_t>(bytes.size())};
        std::vector<t_trigger> read;
        ASSERT_TRUE(read_trigger_file(&file, track, read));
        int32_t gears = 0;
        int32_t icons = 0;
        for (const t_trigger& t : read) {
            EXPECT_GE(t.interpolant, 0.0f);
            EXPECT_LT(t.interpolant, 1.0f);
            gears += t.sub_type == ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR ? 1 : 0;
            icons += t.sub_type == ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET ? 1 : 0;
            if (t.sub_type == ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET) {
                EXPECT_GE(t.icon_preset, 0);
                EXPECT_LE(t.icon_preset, 29);
            }
        }
        EXPECT_EQ(read.front().sub_type, ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH);
        if (track != 11) {
            EXPECT_GE(gears, 3);
            EXPECT_GE(icons, 2);
        }
    }
}

}  // namespace
