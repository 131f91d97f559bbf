// The car-tuning overlay opened over a race: it stops simulated time, its keys edit the player
// car's values within their ranges, and leaving it exports every team's set-up in the format
// that the set-up database reads back with the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "databases/db_gearbox.h"
#include "databases/db_team.h"
#include "databases/g_csetup.h"
#include "entity/mobile/camera/ca_chase.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "front_end_frames.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "platform/input/input_events.h"
#include "screens/i_modify.h"
#include "screens/i_modify_menus.h"
#include "support/session/game_harness.h"
#include "ui/ui_screen.h"

namespace fs = std::filesystem;

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int64_t FRAME_NS = 1'000'000'000 / 30;
constexpr int32_t FINAL_DRIVE_LINE = 1;
constexpr int32_t TRANSMISSION_LINE = 9;
constexpr int32_t CHASE_MAX_DISTANCE_LINE = 0;
constexpr int32_t CHASE_INIT_HEIGHT_LINE = 13;

bool press(int32_t key)
{
    return press_bound_key(0, key, STATE_DOWN);
}

void press_times(int32_t key, int32_t times)
{
    for (int32_t i = 0; i < times; ++i) {
        press(key);
    }
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values the export writes, each by its place in the record.
std::vector<float> exported_values(const t_car_setup& s)
{
    std::vector<float> values = {s.relaxation_length,   s.brake_distribution, s.max_fuel_mass,
                                 s.mixture_setting,     s.ballast_mass,       s.ballast_position[0],
                                 s.ballast_position[1], s.ballast_position[2]};
    for (const float(*pair)[2] :
         {&s.tyre_compound, &s.tyre_pressure, &s.brake_pad_friction, &s.aerofoil_angles, &s.ground_clearance,
          &s.anti_roll_bar_stiffness, &s.suspension_moment, &s.damping, &s.natural_length, &s.min_extension,
          &s.max_extension, &s.upper_tie_length, &s.lower_tie_length, &s.inner_tie_spacing,
          &s.outer_tie_spacing, &s.camber_angle, &s.toe_in}) {
        values.push_back((*pair)[0]);
        values.push_back((*pair)[1]);
    }
    values.insert(values.end(), s.gear_ratios, s.gear_ratios + 8);
    return values;
}

struct t_overlay_run {
    bool opened = false;
    float time_acceleration = -1.0f;  // while the menus show
    bool edits_the_car_setup = false;
    float final_drive_before = 0.0f;
    float final_drive_after = 0.0f;
    int32_t transmission_after = -1;
    int32_t team = -1;
    float chase_distance_max = 0.0f;  // of the player's camera, after the chase menu's edits
    float chase_init_height = 0.0f;
    std::vector<std::vector<float>> written;  // by team id, what the export held when it was written
    bool closed = false;
};

}  // namespace

TEST(car_tuning, the_overlay_edits_the_player_car_in_its_ranges_and_exports_what_the_database_reads_back)
{
    if (!start_harness_game({.frame_step_ns = FRAME_NS})) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_human_player_count(1);
    t_overlay_run run;
    t_harness_session session;
    session.human_players = 1;
    session.max_ai_cars = 3;
    session.frames = 40;
    session.draw = false;
    session.on_frame = [&](int32_t frame) {
        if (frame == 10) {
            show_ui_screen(get_modify_menu_screen());
            run.opened = get_active_ui_screen() == get_modify_menu_screen();
            run.time_acceleration = frame_timing.time_acceleration;
        }
        if (frame == 12) {
            press_times(PAD_KEY_DOWN, MODIFY_MENU_GEARBOX);
            press(PAD_KEY_CROSS);
            t_entity* car = get_player_car_entity(get_player_entity_by_id(0));
            const t_modify_target& target = get_modify_target();
            run.edits_the_car_setup = target.menu == MODIFY_MENU_GEARBOX && target.setup != nullptr &&
                                      target.setup == get_entity_ptr(car, PTR_TYPE_DRIVER);
            run.team = get_entity_int(car, INT_TYPE_TEAM_INDEX);
            run.final_drive_before = get_modify_value(FINAL_DRIVE_LINE);
            press(PAD_KEY_DOWN);
            press_times(PAD_KEY_RIGHT, 3);
            run.final_drive_after = target.setup != nullptr ? target.setup->gear_ratios[1] : 0.0f;
            // At the top of its range the transmission stays where it is.
            set_modify_value(TRANSMISSION_LINE, 1.0f);
            press_times(PAD_KEY_DOWN, TRANSMISSION_LINE - FINAL_DRIVE_LINE);
            press(PAD_KEY_RIGHT);
            run.transmission_after = get_gearbox_data(target.gearbox)->transmission;
            // The chase camera's menu edits the camera the player looks through, in its ranges.
            open_modify_menu(MODIFY_MENU_CHASE_CAMERA);
            set_modify_value(CHASE_MAX_DISTANCE_LINE, 7.5f);
            set_modify_value(CHASE_INIT_HEIGHT_LINE, 150.0f);
            if (t_entity* camera = get_player_camera_entity(get_player_entity_by_id(0))) {
                run.chase_distance_max = get_camera_chase_working(camera).distance_max;
                run.chase_init_height = get_camera_chase_working(camera).init_height;
            }
            press(PAD_KEY_TRIANGLE);  // back to the menus
            press(PAD_KEY_TRIANGLE);  // and out: the export
            run.closed = get_active_ui_screen() != get_modify_menu_screen();
            // The end of the session puts the player's stored set-up back: what was exported is
            // taken now.
            for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
                const t_team_record* each = get_team_by_id(id);
                const t_car_setup* runs = id == run.team ? target.setup : get_team_car_setup_by_id(id);
                run.written.push_back(each != nullptr && each->name != nullptr ? exported_values(*runs)
                                                                               : std::vector<float>{});
            }
        }
    };
    run_harness_session(session);

    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.time_acceleration, 0.0f) << "simulated time stands while the overlay shows";
    EXPECT_TRUE(run.edits_the_car_setup) << "the gearbox menu edits the set-up the player's car runs";
    EXPECT_NEAR(run.final_drive_after - run.final_drive_before, 0.03f, 1e-4f);
    EXPECT_EQ(run.transmission_after, 1);
    EXPECT_EQ(run.chase_distance_max, 7.5f);
    EXPECT_EQ(run.chase_init_height, 100.0f) << "the top of the item's range";
    EXPECT_TRUE(run.closed);
    ASSERT_GE(run.team, 0);

    const std::string exported = read_text("data/carsetup.new");
    ASSERT_FALSE(exported.empty()) << "leaving the overlay writes the export";
    EXPECT_EQ(exported.substr(0, exported.find('\n')),
              "// ************* Logfile data\\carsetup.new Created *************");
    const t_team_record* team = get_team_by_id(run.team);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(get_gearbox_data(team->gearbox_type)->max_gear, 8.0f);
    EXPECT_NE(exported.find(":GEARING_ARRAY 8\n\t-1, "), std::string::npos);
    EXPECT_NE(exported.find("\n\t6, "), std::string::npos) << "eight gears number their rows -1 to 6";
    EXPECT_EQ(exported.find("\n\t7, "), std::string::npos);

    // The export read back as the set-up file: every team's base set-up takes the exported values,
    // the player's team those of the tuned car.
    ASSERT_EQ(run.written.size(), static_cast<std::size_t>(TEAM_SLOT_COUNT));
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        if (!run.written[static_cast<std::size_t>(id)].empty()) {
            get_team_car_setup_by_id(id)->relaxation_length = -1.0f;
        }
    }
    // The game folder's data/cars links to the built data, which stays as it is: the folder gets
    // a data/cars of its own, linking the other files, for the read.
    const fs::path cars = "data/cars";
    const fs::path built = fs::read_symlink(cars);
    fs::remove(cars);
    fs::create_directory(cars);
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() != "carsetup.dat") {
            fs::create_symlink(entry.path(), cars / entry.path().filename());
        }
    }
    fs::copy_file("data/carsetup.new", cars / "carsetup.dat");
    load_car_setup_database(0);
    fs::remove_all(cars);
    fs::create_directory_symlink(built, cars);
    int32_t compared = 0;
    for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
        if (run.written[static_cast<std::size_t>(id)].empty()) {
            continue;
        }
        const std::vector<float> read = exported_values(*get_team_car_setup_by_id(id));
        ASSERT_EQ(read.size(), run.written[static_cast<std::size_t>(id)].size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            // Two decimals in the file.
            EXPECT_NEAR(read[i], run.written[static_cast<std::size_t>(id)][i], 0.005f)
                << "team " << id << " value " << i;
        }
        ++compared;
    }
    EXPECT_GT(compared, 9);
    EXPECT_NEAR(get_team_car_setup_by_id(run.team)->gear_ratios[1], run.final_drive_after, 0.005f)
        << "the tuned final drive came back";
}

TEST(car_tuning, an_item_beyond_the_menu_has_no_value_line_and_is_refused)
{
    get_modify_target().menu = MODIFY_MENU_BODYWORK;
    EXPECT_EQ(get_modify_menu(MODIFY_MENU_BODYWORK).item_count, 8);
    EXPECT_DEATH(get_float_ptr(8), "I_MODIFY: get_float_ptr, unknown type 8");
    EXPECT_DEATH(get_int_ptr(8), "I_MODIFY: get_int_ptr, unknown type 8");
}

TEST(car_tuning, the_value_list_lies_over_the_race_for_the_eye)
{
    if (!start_harness_game({.frame_step_ns = FRAME_NS})) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_human_player_count(1);
    t_harness_session session;
    session.human_players = 1;
    session.max_ai_cars = 3;
    session.frames = 30;
    session.on_frame = [&](int32_t frame) {
        if (frame == 10) {
            show_ui_screen(get_modify_menu_screen());
            press_times(PAD_KEY_DOWN, MODIFY_MENU_GEARBOX);
            press(PAD_KEY_CROSS);
        }
    };
    run_harness_session(session);
    const t_harness_frame& frame = get_harness_frame();
    save_screen_picture(frame, "car_tuning_over_race_640x480");
    EXPECT_GT(lit_share(frame), 0.2f) << "the race shows round the list";
}
