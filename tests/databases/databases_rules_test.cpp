#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "database_fixture.h"
#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_load.h"
#include "databases/db_surface.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "game/g_options.h"
#include "game/g_race_entry.h"

namespace {

class database_rules : public ::testing::Test {
protected:
    void SetUp() override { folder = make_test_folder("database_rules"); }
    void TearDown() override
    {
        free_game_databases(1);
        set_car_shape_lookup(nullptr);
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

}  // namespace

TEST_F(database_rules, tag_table_keeps_its_order_and_end)
{
    EXPECT_STREQ(file_tag_names[TAG_FIRST_APPLICATION_TAG], "FIRST_APPLICATION_TAG");
    EXPECT_STREQ(file_tag_names[TAG_BRAKE_PAD_FRICTION], "BRAKE_PAD_FRICTION");
    EXPECT_EQ(TAG_BRAKE_PAD_FRICTION, 23);
    EXPECT_EQ(TAG_OFFER_ON_SAME_CAT_WIN_CHAMP + 1, TAG_OFFER_ON_SAME_CAT_TOP_THREE);
    EXPECT_STREQ(file_tag_names[FILE_TAG_NAME_COUNT - 1], "APPLICATION_LAST_TAG");
    // The closing name is no tag: a file that holds it gets an unknown word.
    write_test_file("data/cars/brakdata.dat",
                    "TYPE AUDI_GT\nNAME \"discarded\"\nAPPLICATION_LAST_TAG\nEND\n");
    EXPECT_DEATH(load_brake_database(), "DB_BRAKE: unknown data file tag -35");
}

TEST_F(database_rules, missing_and_empty_files_leave_tables_clear)
{
    write_test_file("data/cars/brakdata.dat", "END\n");
    load_game_databases(1, nullptr);
    EXPECT_EQ(get_brake_data(3)->max_force[0], 0.0f);
    EXPECT_EQ(get_car_data(3)->summed_mass, 0.0f);
    EXPECT_EQ(get_team_count(0), 0);
    EXPECT_EQ(get_team_by_id(0)->driver_seats[0], EMPTY_SEAT);
    EXPECT_EQ(get_track(4)->race_lengths[2][1], 1);
    EXPECT_EQ(is_track_unlocked(4), 0);  // no name
    EXPECT_EQ(load_surface_database(), 0);
}

TEST_F(database_rules, a_reload_without_the_team_file_counts_no_teams)
{
    write_test_file("data/teams.dat", "CATEGORY 0\nNAME \"T\"\nNAME \"U\"\nEND\n");
    load_game_databases(1, nullptr);
    ASSERT_EQ(get_team_count(0), 2);
    free_game_databases(0);
    std::filesystem::remove("data/teams.dat");
    load_game_databases(0, nullptr);
    EXPECT_EQ(get_team_count(0), 0);
    EXPECT_EQ(find_team_by_key(0), nullptr);
}

TEST_F(database_rules, engine_tyre_and_car_readings)
{
    set_car_shape_lookup([](const char* name) {
        return std::string(name) == "BARE" ? t_car_shape{true, 3, false, {}} : find_any_car_shape(name);
    });
    write_test_file(
        "data/cars/engdata.dat",
        "TYPE BMW_V8_GT\nMAX_RPM 7500\nTORQUE_ARRAY 0 100 0 1000 200 10 2000 250 50 3000 300 90 "
        "4000 320 90 5000 300 80 6000 280 70 7000 250 60\nTURBO_MASS 0\n"
        "SOUND_INFO TYPE BASE2 SOUND_SAMPLE BMW_GT_B2 NUMBER 2 0 0.5 9 0.9 START_RPM 6000 RPM_TO_HZ 1.5\n"
        "END\n");
    write_test_file("data/cars/tyredata.dat",
                    "TYPE DEFAULT_TEST_TYRE\nRADIUS 0.3\nWIDTH 0.3\nPROFILE 0.05\n"
                    "VERTICAL_LOAD 0 0 1 10 2 20 3 30 4 40 5 50 6 60 7 70 8 80 9 90\n"
                    "TYPE PIRELLI_340x300\nRADIUS 0.33\nWIDTH 0.34\nPROFILE 0.04\nEND\n");
    write_test_file("data/cars/cardata.dat", "TYPE AUDI_TT\nOBJECT_3D_SHAPE \"BARE\"\nTYPE DOME_S101\n"
                                             "OBJECT_3D_SHAPE \"BODY\"\nDIMENSIONS 1.9, 1.1, 4.6\n"
                                             "MASS BODYWORK 800 0 0.3 0\nMASS DRIVER 80 0.3 0.3 0.2\nEND\n");
    load_game_databases(1, nullptr);

    const t_engine_data* engine = get_engine_data(4);
    EXPECT_EQ(engine->torque_curve[7], 250.0f);
    EXPECT_EQ(engine->torque_curve[8], 0.0f);    // eight rows for 7500 rpm
    EXPECT_EQ(engine->peak_power_rpm, 3000.0f);  // the first of two equal maxima
    EXPECT_EQ(engine->turbo_mass_reciprocal, 1.0f);
    EXPECT_FLOAT_EQ(get_engine_curve_value(4, 1, 1.0f), 0.9f);
    EXPECT_FLOAT_EQ(get_engine_curve_value(4, 1, -0.0f), 0.5f);
    EXPECT_FLOAT_EQ(engine->sound_value_a[1], 6000.0f);

    // The profile pass evaluates the contact value; the getter keeps it at the reference point.
    const t_tyre_data* tyre = get_tyre_data_record(0);
    const float g = 0.98f * 0.05f + (0.3f - 0.05f);
    const float expected = (std::sqrt(0.3f * 0.3f - g * g) * 2.0f + 0.01f) * 0.3f;
    EXPECT_FLOAT_EQ(tyre->reference_profile_radius, expected);
    EXPECT_FLOAT_EQ(get_tyre_profile_radius(0, 0.98f, 0.0f), expected);
    EXPECT_NEAR(get_tyre_profile_radius(0, 0.98f, 0.2f), expected * std::cos(0.2f), 1e-6f);
    EXPECT_EQ(get_tyre_profile_radius(0, 1.0f / 0.05f * 0.6f, 0.0f), 0.0f);  // outside the tyre
    EXPECT_EQ(get_tyre_vertical_load_table(5), get_tyre_vertical_load_table(0));
    EXPECT_EQ(get_tyre_lateral_table(5), nullptr);  // tyre 0 has none either

    EXPECT_EQ(get_car_data(1)->dimensions[0], 1.0f);  // no collision geometry
    EXPECT_EQ(get_car_data(5)->dimensions[2], 4.6f);  // DIMENSIONS overrides the shape
    EXPECT_EQ(get_car_data(5)->summed_mass, 880.0f);
    EXPECT_EQ(get_car_data(5)->mass_points->kind, MASS_POINT_DRIVER);  // newest first
}

TEST_F(database_rules, names_of_full_length_stay_terminated)
{
    const std::string long_name(80, 'x');
    write_test_file("data/cars/cardata.dat", "TYPE AUDI_TT\nNAME \"" + long_name + "\"\nCOCKPIT_FILENAME \"" +
                                                 long_name + "\"\nEND\n");
    write_test_file("data/teams.dat", "CATEGORY 0\nNAME \"T\"\nEND\n");
    write_test_file("data/drivers.dat", "NAME \"" + long_name + "\"\nTEAM_NAME \"T\"\nEND\n");
    load_game_databases(1, nullptr);
    const t_car_data* car = get_car_data(1);
    EXPECT_EQ(car->name[CAR_NAME_LENGTH - 1], u'x');
    EXPECT_EQ(car->name[CAR_NAME_LENGTH], u'\0');
    EXPECT_EQ(std::string(car->cockpit_file_name), std::string(COCKPIT_NAME_LENGTH, 'x'));
    const t_driver_record* driver = get_driver(0);
    EXPECT_EQ(driver->name[DRIVER_NAME_LENGTH - 1], u'x');
    EXPECT_EQ(driver->name[DRIVER_NAME_LENGTH], u'\0');
    EXPECT_EQ(get_team(0, 0)->driver_seats[0], 0);
    EXPECT_EQ(get_category_driver_count(0), 1);
}

TEST_F(database_rules, drivers_under_a_challenge_are_dropped)
{
    write_test_file("data/teams.dat", "CATEGORY 0\nNAME \"T\"\nCATEGORY 1\nNAME \"U\"\nEND\n");
    write_test_file("data/drivers.dat",
                    "NAME \"A\"\nDRIVER_ABILITY 10\nTRIGGER_CHALLENGE_ID 1\nNAME \"B\"\n"
                    "TEAM_NAME \"T\"\nTRIGGER_CHALLENGE_ID 0\nNAME \"C\"\nTEAM_NAME \"U\"\n"
                    "DRIVER_ABILITY 0\nDRIVER_ABILITY_PATIENCE 0.25\nEND\n");
    load_game_databases(1, nullptr);
    EXPECT_EQ(get_driver(0)->name[0], u'A');
    EXPECT_EQ(get_driver(1)->name[0], u'C');
    EXPECT_EQ(get_team(0, 0)->driver_seats[0], EMPTY_SEAT);  // B took no seat
    EXPECT_EQ(get_driver_category(get_driver(1)), 1);
    EXPECT_EQ(get_driver_category(get_driver(0)), NO_CATEGORY);
    EXPECT_FLOAT_EQ(get_driver(0)->abilities[ABILITY_COMPOSURE], 1.0f);
    EXPECT_FLOAT_EQ(get_driver(1)->abilities[ABILITY_PATIENCE], 0.25f);
    EXPECT_FLOAT_EQ(get_driver(1)->abilities[ABILITY_COMPOSURE], 0.0f);
    EXPECT_EQ(get_driver(2)->overall_ability, 5);  // defaults
}

TEST_F(database_rules, seats_unlocks_and_the_race_entry)
{
    write_test_file("data/teams.dat", "CATEGORY 0\nNAME \"T\"\nTEAM_ID TEAM_DOME\nTEAM_UNLOCKED 0\nEND\n");
    load_game_databases(1, nullptr);
    t_team_record* team = get_team(0, 0);
    replace_team_driver(team, get_driver(4), nullptr);
    replace_team_driver(team, get_driver(5), nullptr);
    replace_team_driver(team, nullptr, get_driver(4));
    EXPECT_EQ(team->driver_seats[0], 5);  // a single driver moves to the first seat
    EXPECT_EQ(team->driver_seats[1], EMPTY_SEAT);
    EXPECT_EQ(get_driver(4)->team_id, NO_TEAM_ID);
    EXPECT_EQ(get_team_driver(team, 1), nullptr);
    team->driver_seats[1] = DRIVER_COUNT;
    EXPECT_EQ(get_team_driver(team, 1), nullptr);
    EXPECT_DEATH(replace_team_driver(team, get_driver(6), get_driver(7)),
                 "DB_TEAM: could not find driver to replace so no space for new driver");

    set_game_data_changed(0);
    EXPECT_EQ(unlock_team(TEAM_KEY_COUNT - 1), 1);  // no team has that key
    EXPECT_EQ(game_data_needs_saving(), 0);
    EXPECT_EQ(find_newly_unlocked_team(), -1);
    EXPECT_EQ(unlock_team(1), 1);
    EXPECT_EQ(find_newly_unlocked_team(), 0);
    EXPECT_EQ(game_data_needs_saving(), 1);

    clear_race_entry();
    get_driver(8)->score = 3;
    get_driver(9)->score = 12;
    add_race_entry(2, 8);
    add_race_entry(2, 9);
    t_driver_record* sorted[SORTED_ENTRY_COUNT];
    sort_entries_by_score(sorted, 2);
    EXPECT_EQ(sorted[0], get_driver(9));
    EXPECT_EQ(sorted[1], get_driver(8));
    EXPECT_EQ(sorted[2], nullptr);
}

TEST_F(database_rules, set_up_items_by_type)
{
    t_car_setup setup = {};
    set_car_setup_value(22, &setup, 40000.0f);
    EXPECT_EQ(setup.suspension_moment[0], 40000.0f);
    EXPECT_FLOAT_EQ(setup.damping[0], std::sqrt(40000.0f * 250.0f) * 2.0f);
    set_car_setup_value(6, &setup, 0.1f);
    EXPECT_EQ(setup.gear_ratios[2], 0.1f);
    EXPECT_FLOAT_EQ(get_car_setup_fraction(6, &setup), 1.0f);  // falling direction
    set_car_setup_from_fraction(49, &setup, 0.25f);
    EXPECT_FLOAT_EQ(setup.ballast_position[0], -0.5f);
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    get_car_setup_range(16, &minimum, &maximum, &step);
    EXPECT_EQ(step, -1.0f);
    EXPECT_EQ(get_car_setup_step_count(28), 98);
    EXPECT_EQ(get_gear_label_text(4), 0);
    EXPECT_EQ(get_gear_label_text(12), 188);
    EXPECT_EQ(get_car_setup_side_text(45), 24);
    EXPECT_EQ(get_car_setup_side_text(44), 23);
    EXPECT_EQ(get_car_setup_side_text(47), 0);
    EXPECT_EQ(get_car_setup_description_text(1, 27), 17);
    EXPECT_DEATH(get_car_setup_value(52, &setup), "DB_SETUP: Unknown setup type 52");
    EXPECT_DEATH(get_car_setup_side_text(48), "g_csetup: unknown car setup type");
    EXPECT_DEATH(get_category_string(3), "db_team: unknown category to get category string");
}

TEST_F(database_rules, surfaces_and_their_textures)
{
    write_test_file("data/surface.dat", "TYPE SURFACE_GRASS FRICTION 0.4 DRAG 1.5 A 0.02 B 2 C 0.03 D 0.9\n"
                                        "WHEEL 3 junk\nEND\n");
    EXPECT_EQ(load_surface_database(), 1);
    const t_surface_data* grass = get_surface_data(SURFACE_GRASS);
    EXPECT_EQ(grass->type, SURFACE_GRASS);
    EXPECT_FLOAT_EQ(grass->friction, 0.4f);
    EXPECT_FLOAT_EQ(grass->drag, 1.5f);
    EXPECT_FLOAT_EQ(grass->cooling_factor, 0.9f);
    const char* names[] = {"TARMAC_MAIN", "UNKNOWN_TARMAC", "sky", "GRASS2", "KERB_RED"};
    load_track_surface_textures(names, 5);
    ASSERT_EQ(get_surface_texture_count(), 3);
    EXPECT_EQ(get_surface_texture_pair(1)->texture_index, 3);
    EXPECT_EQ(get_surface_texture_pair(1)->surface_type, SURFACE_GRASS);
    load_track_surface_textures(nullptr, 0);
    EXPECT_EQ(get_surface_texture_count(), 0);
}
