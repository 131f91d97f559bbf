// Races through the game harness with a player's car and the head-up display, with pictures of the
// tests' own: one and two players, the panels found where the HUD places them, and the in-game
// menu opened, answered and closed with the keyboard.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_skill.h"
#include "graphics/device/device.h"
#include "hud_pictures.h"
#include "screens/i_board.h"
#include "screens/i_dials.h"
#include "screens/i_hud.h"
#include "screens/i_main.h"
#include "screens/i_map.h"
#include "screens/i_mirror.h"
#include "screens/i_pitstop.h"
#include "screens/i_rcmess.h"
#include "support/session/game_harness.h"
#include "ui/a_popup.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t FRAME_NS = 1'000'000'000 / 30;
constexpr int32_t KEY_ESCAPE_CODE = 1;
constexpr int32_t KEY_RETURN_CODE = 0x1C;
constexpr int32_t KEY_UP_CODE = 200;
constexpr int32_t KEY_RIGHT_CODE = 205;
constexpr int32_t KEY_DOWN_CODE = 208;
constexpr int32_t PRESS = 2;    // STATE_DOWN
constexpr int32_t RELEASE = 1;  // STATE_UP

std::string game_folder;

struct t_rgb {
    int red;
    int green;
    int blue;
};

// At display pixels (x, y): the frame read back may be the window's size.
t_rgb pixel_at(const t_harness_frame& frame, float x, float y)
{
    const float sx = static_cast<float>(frame.width) / static_cast<float>(display_width);
    const float sy = static_cast<float>(frame.height) / static_cast<float>(display_height);
    const int px = std::clamp(static_cast<int>(x * sx), 0, frame.width - 1);
    const int py = std::clamp(static_cast<int>(y * sy), 0, frame.height - 1);
    const uint8_t* p = &frame.pixels[static_cast<std::size_t>((py * frame.width + px) * 4)];
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near_colour(const t_rgb& c, int red, int green, int blue, int tolerance = 40)
{
    if (std::abs(c.red - red) <= tolerance && std::abs(c.green - green) <= tolerance &&
        std::abs(c.blue - blue) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << c.red << ", " << c.green << ", " << c.blue
                                         << ") is not near (" << red << ", " << green << ", " << blue << ")";
}

void save_picture(const std::string& name)
{
    if (const char* folder = std::getenv("KVR_TEST_PICTURES")) {
        save_harness_frame_png(get_harness_frame(), std::string(folder) + "/" + name + ".png");
    }
}

bool start(int32_t width, int32_t height)
{
    t_harness_options options;
    options.width = width;
    options.height = height;
    options.frame_step_ns = FRAME_NS;
    options.prepare_folder = [](const std::string& folder) {
        game_folder = folder;
        write_hud_test_pictures(folder);
    };
    return start_harness_game(options);
}

// The map pictures of the session's track, drawn over the bounds the HUD maps the cars with.
void write_maps_for_session()
{
    const t_track_data* track = get_session_track_data();
    const t_track_record* record = get_current_track();
    if (track == nullptr || record == nullptr) {
        return;
    }
    const t_track_map_layout& l = get_track_map_layout();
    std::vector<t_map_point> line;
    for (int32_t i = 0; i < track->node_count; i += 4) {
        const t_vector4& p = track->centre_points[i];
        line.push_back({(p.x - l.world_left) / (l.world_right - l.world_left),
                        1.0f - (p.z - l.world_bottom) / (l.world_top - l.world_bottom)});
    }
    const fs::path maps = fs::path(game_folder) / "graphics" / "trackmap";
    write_track_map_picture((maps / (std::string(record->directory) + ".psd")).string(), line, 120);
    write_track_map_picture((maps / "2player" / (std::string(record->directory) + ".psd")).string(), line,
                            90);
}

void set_up_options(int32_t players)
{
    set_skill_level(SKILL_LEVEL_EXTREME);  // the fuel simulation, for the gauge
    set_game_display_option_a(1);
    set_game_display_option_b(1);
    for (int32_t player = 0; player < players; ++player) {
        set_player_assist(player, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 1);
        set_player_assist(player, DRIVER_ASSIST_TRACTION_CONTROL, 1);
        set_player_assist(player, DRIVER_ASSIST_CORNER_WARNING, 1);
    }
}

// What the HUD drew its panels by on the last frame, for the probes.
struct t_probes {
    float dial_x = 0.0f;  // the dial's hub
    float dial_y = 0.0f;
    float needle_x = 0.0f;  // its pivot, and its angle and half its length when last stepped
    float needle_y = 0.0f;
    float needle_angle = 0.0f;
    float half_needle = 0.0f;
    float dot_x = 0.0f;  // player 0's car on the map
    float dot_y = 0.0f;
    int32_t mode = -1;
};

t_probes take_probes()
{
    t_probes probes;
    // The dial sits 10 layout pixels in from the bottom right corner of the one player's view.
    const t_dials_anchor anchor = get_dials_anchor(0);
    const auto w = static_cast<float>(display_width);
    const auto h = static_cast<float>(display_height);
    const float dial_width = w - w * 10.0f / 640.0f - anchor.x;
    const float dial_height = h - h * 10.0f / 480.0f - anchor.y;
    probes.dial_x = anchor.x + dial_width * 0.5f;
    probes.dial_y = anchor.y + dial_height * 0.5f;
    probes.mode = get_needle_state(0).mode;
    const float angle = get_needle_state(0).angle;
    const float half_needle = dial_width * 0.38f * 0.5f;
    probes.needle_x = probes.dial_x;
    probes.needle_y = probes.dial_y;
    probes.needle_angle = angle;
    probes.half_needle = half_needle;
    // The hub, on the side away from the needle.
    probes.dial_x -= std::sin(angle) * 2.0f;
    probes.dial_y += std::cos(angle) * 2.0f;
    if (t_entity* car = get_player_car_entity(get_player_entity_by_id(0))) {
        t_vector4 position{};
        get_entity_vector(car, VECTOR_TYPE_POSITION, position);
        map_world_point(0, position.x, position.z, probes.dot_x, probes.dot_y);
    }
    return probes;
}

// A first short race lays out the map, whose pictures are then drawn for the sessions after it.
void lay_out_maps()
{
    t_harness_session first;
    first.frames = 2;
    first.max_ai_cars = 3;
    first.on_frame = [](int32_t frame) {
        if (frame == 1) {
            write_maps_for_session();
        }
    };
    run_harness_session(first);
}

void run_hud_race(int32_t width, int32_t height, const std::string& size)
{
    if (!start(width, height)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_options(2);
    lay_out_maps();
    // The map shows the square of the world that the track record gives it.
    const t_track_record* record = get_current_track();
    ASSERT_NE(record, nullptr);
    const t_track_map_layout& layout = get_track_map_layout();
    EXPECT_FLOAT_EQ(layout.world_left, static_cast<float>(record->map_offsets[0]));
    EXPECT_FLOAT_EQ(layout.world_bottom, static_cast<float>(record->map_offsets[1]));
    EXPECT_FLOAT_EQ(layout.world_right, static_cast<float>(record->map_offsets[2]));
    EXPECT_FLOAT_EQ(layout.world_top, static_cast<float>(record->map_offsets[3]));

    t_probes probes;
    t_harness_session one;
    one.frames = 75;
    one.max_ai_cars = 9;
    one.on_frame = [&](int32_t frame) {
        if (frame == 40) {
            set_player_hud_text(nullptr, u"Message for player one", 3.0f);
            i_rcmess(0, 5);
            set_race_message_visible(0, 1);
            reset_player_pit_stopwatch(0);
            // Split and gap texts as a checkpoint leaves them, for the eye.
            t_hud_player& p = get_hud_player(0);
            copy_hud_text(p.split.label, u"Sector 1");
            copy_hud_text(p.split.time, u"0:31.20");
            copy_hud_text(p.split.difference, u"-0:00.45");
            p.split.seconds = HUD_SPLIT_SECONDS;
            copy_hud_text(p.gaps[0].label, u"Jonas Albrecht");
            copy_hud_text(p.gaps[0].time, u"Korvanta Works Racing");
            copy_hud_text(p.gaps[0].difference, u"+0:01.20");
            p.gaps[0].seconds = HUD_SPLIT_SECONDS;
        }
        if (frame == 74) {
            probes = take_probes();
        }
    };
    run_harness_session(one);
    const t_harness_frame& frame = get_harness_frame();
    save_picture("hud_one_player_" + size);
    EXPECT_EQ(probes.mode, DIAL_MODE_ANALOGUE);
    // Halfway along the 3D needle, on either of its flanks; the revolutions may have moved it a
    // little since it was read. Half a turn away, where the needle is not, the dial shows.
    const auto needle_at = [&](float angle) {
        bool seen = false;
        for (float turn = -0.1f; turn <= 0.1f && !seen; turn += 0.02f) {
            const float a = angle + turn;
            const t_rgb c = pixel_at(frame, probes.needle_x + std::sin(a) * probes.half_needle,
                                     probes.needle_y - std::cos(a) * probes.half_needle);
            seen = near_colour(c, 246, 86, 40) || near_colour(c, 178, 52, 22);
        }
        return seen;
    };
    EXPECT_TRUE(needle_at(probes.needle_angle)) << "the needle at " << probes.needle_angle;
    EXPECT_FALSE(needle_at(probes.needle_angle + 3.1415927f)) << "the needle turned the wrong way";
    EXPECT_TRUE(near_colour(pixel_at(frame, probes.dial_x, probes.dial_y), 157, 174, 200))
        << "the needle's cap on the dial's hub";
    EXPECT_TRUE(near_colour(pixel_at(frame, probes.dot_x, probes.dot_y), 0xD2, 0x30, 0x30, 60))
        << "player one's dot on the map at " << probes.dot_x << ", " << probes.dot_y;

    t_harness_session two = one;
    two.human_players = 2;
    two.on_frame = [&](int32_t frame_number) {
        if (frame_number == 40) {
            t_entity* second = get_player_car_entity(get_player_entity_by_id(1));
            EXPECT_EQ(get_hud_player_index(second), 1) << "player two's camera views player two's car";
            set_player_hud_text(second, u"Player two", 3.0f);
            show_fastest_lap_message(get_player_car_entity(get_player_entity_by_id(0)), u"A. Driver", 83.45f);
        }
        if (frame_number == 74) {
            probes = take_probes();
        }
    };
    run_harness_session(two);
    save_picture("hud_two_players_" + size);
    EXPECT_EQ(probes.mode, DIAL_MODE_DIGITAL);
}

}  // namespace

TEST(hud_race, the_panels_are_drawn_for_one_and_two_players_at_640_by_480)
{
    run_hud_race(640, 480, "640x480");
}

TEST(hud_race, the_panels_are_drawn_for_one_and_two_players_at_1024_by_768)
{
    run_hud_race(1024, 768, "1024x768");
}

TEST(hud_race, the_in_game_menu_freezes_the_race_asks_before_leaving_and_resumes)
{
    if (!start(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_options(1);
    t_harness_session session;
    session.frames = 200;
    session.max_ai_cars = 5;
    const auto key = [&](int32_t frame, int32_t code) {
        session.keys.push_back({frame, code, PRESS});
        session.keys.push_back({frame + 1, code, RELEASE});
    };
    key(30, KEY_ESCAPE_CODE);  // opens the menu
    key(40, KEY_ESCAPE_CODE);  // again: nothing changes
    key(50, KEY_DOWN_CODE);    // Continue, Restart race, Exit: down twice to Exit
    key(55, KEY_DOWN_CODE);
    key(60, KEY_RETURN_CODE);  // the popup asks; its highlight starts on No
    key(70, KEY_RETURN_CODE);  // No: back to the menu with nothing changed
    key(80, KEY_UP_CODE);      // up twice to Continue
    key(85, KEY_UP_CODE);
    key(90, KEY_RETURN_CODE);   // the race resumes
    key(120, KEY_ESCAPE_CODE);  // open again, then Exit and Yes: the session is left
    key(130, KEY_UP_CODE);      // up from Continue wraps to Exit
    key(135, KEY_RETURN_CODE);
    key(140, KEY_RIGHT_CODE);  // to Yes
    key(145, KEY_RETURN_CODE);
    std::vector<float> times(201, -1.0f);
    std::vector<int32_t> open(201, 0);
    std::vector<int32_t> popup(201, 0);
    std::vector<int32_t> highlight(201, -1);
    std::vector<int32_t> layer(201, 0);
    session.on_frame = [&](int32_t frame) {
        times[static_cast<std::size_t>(frame)] = game_run_state.game_time;
        open[static_cast<std::size_t>(frame)] = is_ingame_menu_open();
        popup[static_cast<std::size_t>(frame)] = popup_box_is_open();
        highlight[static_cast<std::size_t>(frame)] = get_ingame_menu().highlighted[0];
        layer[static_cast<std::size_t>(frame)] = in_game_events_active();
    };
    t_harness_session shot = session;
    run_harness_session(session);

    EXPECT_EQ(open[29], 0);
    EXPECT_EQ(open[33], 1);
    EXPECT_EQ(highlight[33], INGAME_MENU_CONTINUE);
    EXPECT_EQ(times[33], times[49]) << "simulated time stands while the menu is open";
    EXPECT_EQ(open[45], 1) << "the pause key again leaves it open";
    EXPECT_EQ(highlight[58], INGAME_MENU_EXIT) << "hidden buttons are skipped";
    EXPECT_EQ(popup[63], 1);
    EXPECT_EQ(popup[73], 0);
    EXPECT_EQ(open[73], 1) << "No returns to the menu";
    EXPECT_EQ(times[73], times[33]);
    EXPECT_EQ(open[93], 0);
    EXPECT_GT(times[110], times[93]) << "time runs again";
    EXPECT_EQ(highlight[133], INGAME_MENU_EXIT);
    // Yes leaves the race session: the race runs on behind the front end without its layer.
    EXPECT_EQ(layer[144], 1);
    EXPECT_EQ(layer[150], 0) << "Yes leaves the session";
    EXPECT_EQ(open[150], 0);
    EXPECT_EQ(is_ingame_menu_open(), 0);

    // The menu, and the menu with its popup, for the eye.
    t_harness_session menu_only = session;
    menu_only.on_frame = {};
    menu_only.frames = 30;
    menu_only.keys = {{20, KEY_ESCAPE_CODE, PRESS}, {21, KEY_ESCAPE_CODE, RELEASE}};
    run_harness_session(menu_only);
    save_picture("hud_menu_640x480");
    shot.keys.clear();
    shot.frames = 48;
    shot.on_frame = {};
    shot.keys = {{20, KEY_ESCAPE_CODE, PRESS}, {21, KEY_ESCAPE_CODE, RELEASE}, {30, KEY_DOWN_CODE, PRESS},
                 {31, KEY_DOWN_CODE, RELEASE}, {34, KEY_DOWN_CODE, PRESS},     {35, KEY_DOWN_CODE, RELEASE},
                 {40, KEY_RETURN_CODE, PRESS}, {41, KEY_RETURN_CODE, RELEASE}};
    run_harness_session(shot);
    save_picture("hud_menu_popup_640x480");
    EXPECT_EQ(popup_box_is_open(), 0) << "leaving the session closes the popup";
}

TEST(hud_race, race_messages_fade_in_hold_and_fade_out_and_the_mirror_panel_sees_every_car_near)
{
    if (!start(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_options(1);
    // In the cockpit the mirror shows, and its panel looks at the one other car close by on the
    // grid: the search for cars in range ends after one round of the field.
    t_harness_session session;
    session.camera_view = 1;
    session.max_ai_cars = 1;
    session.frames = 150;
    std::vector<t_race_message> seen(151);
    uint32_t colour_after_new_type = 0;
    int32_t mirror_active = 0;
    session.on_frame = [&](int32_t frame) {
        seen[static_cast<std::size_t>(frame)] = get_race_message(0);
        t_entity* player = get_player_entity_by_id(0);
        if (frame == 5 && player != nullptr) {
            switch_camera_sub_type(get_player_camera_entity(player), CAMERA_SUB_TYPE_COCKPIT);
        }
        if (frame == 10) {
            i_rcmess(0, 7);
            set_race_message_visible(0, 1);
        }
        if (frame == 80) {
            i_rcmess(0, 8);
            colour_after_new_type = get_race_message(0).colour;
        }
        if (frame == 90) {
            set_race_message_visible(0, 0);
            mirror_active = is_player_mirror_active(player);
        }
    };
    run_harness_session(session);
    save_picture("hud_cockpit_mirror_640x480");
    EXPECT_EQ(seen[12].phase, RACE_MESSAGE_PHASE_FADING_IN);
    EXPECT_GT(seen[20].colour >> 24, seen[13].colour >> 24) << "the alpha rises";
    EXPECT_LT(seen[20].colour >> 24, 255u);
    EXPECT_EQ(seen[75].phase, RACE_MESSAGE_PHASE_HELD) << "held after 0.7 s";
    // The track's own triggers may have raised another type by then.
    EXPECT_EQ(seen[75].colour, get_race_message_colour(seen[75].type));
    EXPECT_EQ(colour_after_new_type, get_race_message_colour(8)) << "a new type takes its colour at once";
    EXPECT_EQ(seen[93].phase, RACE_MESSAGE_PHASE_FADING_OUT);
    EXPECT_EQ(seen[130].phase, RACE_MESSAGE_PHASE_IDLE) << "gone 0.4 s after it was hidden";
    EXPECT_EQ(seen[130].colour >> 24, 0u);
    EXPECT_EQ(mirror_active, 1);

    // On the grid, with the field close by, for the eye: the bars beside the mirror.
    // With a look range longer than the whole lap every car is near: the walk each way still
    // ends after one round of the field.
    t_harness_session grid;
    grid.camera_view = 1;
    grid.max_ai_cars = 9;
    grid.frames = 12;
    int32_t others = -1;
    std::array<int32_t, 2> walked = {-1, -1};
    grid.on_frame = [&](int32_t frame) {
        t_entity* own = get_player_car_entity(get_player_entity_by_id(0));
        if (frame == 2) {
            switch_camera_sub_type(get_player_camera_entity(get_player_entity_by_id(0)),
                                   CAMERA_SUB_TYPE_COCKPIT);
        }
        if (frame == 6 && own != nullptr) {
            others = -1;
            for (t_entity* car = get_entity_first(get_race_entity(), LIST_TYPE_CAR); car != nullptr;
                 car = get_entity_successor(car, LIST_TYPE_CAR)) {
                ++others;
            }
            constexpr float TINY_LAP = 0.001f;  // metres
            walked = {walk_proximity_cars(own, get_prev_car_wrapped, TINY_LAP, {}),
                      walk_proximity_cars(own, get_next_car_wrapped, TINY_LAP, {})};
        }
    };
    run_harness_session(grid);
    save_picture("hud_cockpit_grid_640x480");
    EXPECT_GT(others, 1);
    EXPECT_EQ(walked[0], others) << "behind";
    EXPECT_EQ(walked[1], others) << "ahead";
}

TEST(hud_race, the_pit_stop_panel_takes_its_keys_while_shown_and_hands_over_the_service_when_closed)
{
    if (!start(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_options(1);
    t_harness_session session;
    session.max_ai_cars = 1;
    session.frames = 60;
    session.keys = {{21, KEY_DOWN_CODE, PRESS},   {22, KEY_DOWN_CODE, RELEASE}, {24, KEY_DOWN_CODE, PRESS},
                    {25, KEY_DOWN_CODE, RELEASE}, {27, KEY_RIGHT_CODE, PRESS},  {28, KEY_RIGHT_CODE, RELEASE},
                    {41, KEY_DOWN_CODE, PRESS},   {42, KEY_DOWN_CODE, RELEASE}};
    std::vector<t_pit_panel> seen(61);
    session.on_frame = [&](int32_t frame) {
        if (frame == 20) {
            show_player_pit_panel(0);
        }
        if (frame == 35) {
            press_pit_panel_button(0, PIT_PANEL_ACCEPT);
        }
        seen[static_cast<std::size_t>(frame)] = get_pit_panel(0);
    };
    run_harness_session(session);
    EXPECT_EQ(seen[19].open, 0);
    EXPECT_EQ(seen[21].open, 1);
    EXPECT_EQ(seen[21].highlighted, PIT_PANEL_OUT_LAP);
    EXPECT_EQ(seen[26].highlighted, PIT_PANEL_FIRST_OPTION) << "down twice";
    EXPECT_EQ(seen[30].options[0], 1) << "right toggles the highlighted option";
    EXPECT_EQ(seen[30].options[1], 0);
    EXPECT_EQ(seen[36].open, 0) << "accept closes it";
    EXPECT_EQ(seen[45].highlighted, PIT_PANEL_FIRST_OPTION) << "its keys went with it";
    EXPECT_EQ(is_player_pit_panel_open(0), 0);
}
