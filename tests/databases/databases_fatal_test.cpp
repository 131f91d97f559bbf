#include <string>

#include <gtest/gtest.h>

#include "database_fixture.h"
#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_engine.h"
#include "databases/db_load.h"
#include "databases/db_radio.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"

namespace {

enum t_loader { LOAD_BRAKES, LOAD_TYRES, LOAD_ENGINES, LOAD_CARS, LOAD_ALL, LOAD_RADIO };

struct t_bad_file {
    const char* name;
    const char* path;  // replaces the built file
    const char* text;
    t_loader loader;
    const char* message;
};

void run_loader(t_loader loader)
{
    set_car_shape_lookup([](const char* name) {
        return std::string(name) == "NOPE" ? t_car_shape{} : find_any_car_shape(name);
    });
    switch (loader) {
    case LOAD_BRAKES:
        load_brake_database();
        break;
    case LOAD_TYRES:
        load_tyre_database();
        break;
    case LOAD_ENGINES:
        load_engine_database();
        break;
    case LOAD_CARS:
        load_car_database();
        break;
    case LOAD_ALL:
        load_game_databases(1, nullptr);
        break;
    case LOAD_RADIO:
        load_radio_database();
        break;
    }
}

constexpr t_bad_file bad_files[] = {
    {"tag_of_another_database", "data/cars/brakdata.dat", "TYPE AUDI_GT\nBRAKE_PAD_FRICTION 1\nEND\n",
     LOAD_BRAKES, "DB_BRAKE: unknown data file tag 23"},
    {"value_before_any_type", "data/cars/brakdata.dat", "BRAKE_SPEED 1.0\nEND\n", LOAD_BRAKES,
     "DB_BRAKE: data file tag 25 before any record"},
    {"counting_name_as_type", "data/cars/brakdata.dat", "TYPE NUM_BRAKE_TYPES\nEND\n", LOAD_BRAKES,
     "DB_BRAKE: value outside the brake type list"},
    {"heat_row_past_its_table", "data/cars/brakdata.dat",
     "TYPE AUDI_GT\nBRAKE_HEAT_EFFICIENCY 0 1 1 1 1 1 2 1 1 3 1 1 4 1 1 5 1 1 6 1 1 7 1 1 8 1 1 10 1 "
     "1\nEND\n",
     LOAD_BRAKES, "DB_BRAKE: data file index 10 out of range"},
    {"cut_inside_a_number", "data/cars/brakdata.dat", "TYPE AUDI_GT\nBRAKE_RADIUS 0.2,", LOAD_BRAKES,
     "FILE_TAG: get next float found the end of the file"},
    {"tyre_curve_past_its_table", "data/cars/tyredata.dat",
     "TYPE DEFAULT_TEST_TYRE\nVERTICAL_LOAD 0 1 1 1 2 1 3 1 4 1 5 1 6 1 7 1 8 1 12 1\nEND\n", LOAD_TYRES,
     "DB_TYRE: data file index 12 out of range"},
    {"more_torque_rows_than_the_curve_holds", "data/cars/engdata.dat",
     "TYPE AUDI_S4_GT\nMAX_RPM 20000\nTORQUE_ARRAY\nEND\n", LOAD_ENGINES,
     "DB_ENGINE: 21 torque rows are more than 20"},
    {"sound_curve_of_eleven_points", "data/cars/engdata.dat",
     "TYPE AUDI_S4_GT\nSOUND_INFO TYPE BASE1 SOUND_SAMPLE NONE NUMBER 11\nEND\n", LOAD_ENGINES,
     "DB_ENGINE: 11 sound curve points are more than 10"},
    {"shape_not_in_the_car_objects", "data/cars/cardata.dat", "TYPE AUDI_R8\nOBJECT_3D_SHAPE \"NOPE\"\nEND\n",
     LOAD_CARS, "DB_CAR: Unable to match name NOPE to 3d object shape"},
    {"wheel_tag_in_the_car_file", "data/cars/cardata.dat", "TYPE AUDI_R8\nWHEEL 1\nEND\n", LOAD_CARS,
     "DB_CAR: unknown data file tag 344"},
    {"ten_teams_in_a_category", "data/teams.dat",
     "CATEGORY 0\nNAME \"a\"\nNAME \"b\"\nNAME \"c\"\nNAME \"d\"\nNAME \"e\"\nNAME \"f\"\nNAME \"g\"\nNAME "
     "\"h\"\n"
     "NAME \"i\"\nNAME \"j\"\nEND\n",
     LOAD_ALL, "TEAMS.DAT: more than 9 teams in category 0"},
    {"fourth_category", "data/teams.dat", "CATEGORY 3\nEND\n", LOAD_ALL,
     "TEAMS.DAT: data file index 3 out of range"},
    {"offer_preset_past_the_table", "data/teams.dat", "OFFER_PROBABILITY_PRESET_ENTRY 16\nEND\n", LOAD_ALL,
     "TEAMS.DAT: data file index 16 out of range"},
    {"team_value_before_any_team", "data/teams.dat", "CATEGORY 0\nDIVISION 2\nEND\n", LOAD_ALL,
     "TEAMS.DAT: data file tag 92 before any record"},
    {"set_up_of_an_unknown_team", "data/cars/carsetup.dat", "NAME \"Nobody Racing\"\nEND\n", LOAD_ALL,
     "DB_SETUP: can't find team Nobody Racing"},
    {"gear_past_the_ratio_table", "data/cars/carsetup.dat",
     "NAME \"Varenna Corse\"\nGEARING_ARRAY 1 9 0.9\nEND\n", LOAD_ALL,
     "DB_SETUP: data file index 10 out of range"},
    {"driver_of_an_unknown_team", "data/drivers.dat", "NAME \"A\"\nTEAM_NAME \"Nobody Racing\"\nEND\n",
     LOAD_ALL, "DRIVERS.DAT: unknown team name Nobody Racing"},
    {"ability_after_single_values", "data/drivers.dat",
     "NAME \"A\"\nTRACKN_MONZA 0.5\nDRIVER_ABILITY 5\nEND\n", LOAD_ALL,
     "DB_DRIVR: Driver values already set, this tag will overwrite!"},
    {"start_in_the_drivers", "data/drivers.dat", "START\nEND\n", LOAD_ALL,
     "DRIVERS.DAT: unknown data file tag -33"},
    {"record_lap_of_an_unknown_team", "data/tracks.dat",
     "TRACK_ID TRACK_MONZA\nTRACK_FASTEST_LAPS_CAT_A 90.0, \"Nobody Racing\", \"A\"\nEND\n", LOAD_ALL,
     "track.DAT: unknown team name Nobody Racing"},
    {"track_value_before_any_track", "data/tracks.dat", "TRACK_LENGTH 4000\nEND\n", LOAD_ALL,
     "TRACKS.DAT: data file tag 232 before any record"},
    {"more_samples_than_number", "data/radio.dat",
     "RADIO_SAMPLE PCR_QUALIFYING_START\nNUMBER 1\nSOUND_SAMPLE PCR_01QUAL01\nSOUND_SAMPLE "
     "PCR_01QUAL02\nEND\n",
     LOAD_RADIO, "DB_RADIO: more SOUND_SAMPLE lines than NUMBER 1"},
};

class bad_database_file : public ::testing::TestWithParam<t_bad_file> {
protected:
    void SetUp() override
    {
        folder = make_test_folder("bad_databases");
        copy_built_data();
    }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

}  // namespace

TEST_P(bad_database_file, is_refused_with_its_message)
{
    const t_bad_file& bad = GetParam();
    write_test_file(bad.path, bad.text);
    EXPECT_DEATH(run_loader(bad.loader), std::string("ERROR: ") + bad.message);
}

INSTANTIATE_TEST_SUITE_P(databases, bad_database_file, ::testing::ValuesIn(bad_files),
                         [](const ::testing::TestParamInfo<t_bad_file>& info) {
                             return std::string(info.param.name);
                         });

// Every cut of a real file either still loads or stops with a reader's message; none reads past
// the end.
TEST(truncated_database, stops_with_a_reader_message)
{
    t_test_folder folder = make_test_folder("truncated_databases");
    copy_built_data();
    const std::string text = read_built_data("cars/tyredata.dat");
    ASSERT_GT(text.size(), 2000u);
    constexpr std::size_t CUT_STEP = 487;
    for (std::size_t cut = 300; cut < text.size(); cut += CUT_STEP) {
        write_test_file("data/cars/tyredata.dat", text.substr(0, cut));
        EXPECT_EXIT(
            {
                load_tyre_database();
                free_tyre_database();
                std::fprintf(stderr, "LOADED\n");
                std::exit(0);
            },
            [](int status) {
                return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
            },
            "(LOADED|ERROR: (FILE_TAG|DB_TYRE))")
            << "cut at " << cut;
    }
    remove_test_folder(folder);
}
