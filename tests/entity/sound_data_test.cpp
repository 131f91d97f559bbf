#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/soundeff/se_funcs.h"
#include "support/test_folder.h"

namespace {

class sound_data : public ::testing::Test {
protected:
    void SetUp() override { folder = make_test_folder("sound_data"); }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

}  // namespace

TEST_F(sound_data, volumes_by_camera_inside_or_outside)
{
    write_test_file("data/sound.dat", "// the race's sample volumes\n"
                                      "CAR_SOUND_VOLUME BASE1 0.5 1.0\n"
                                      "ENVIRONMENT_SOUND_VOLUME CRASH_HEAVY3 0.25 0.75\n"
                                      "CAR_SOUND_VOLUME TYRE_SQUALL 0.1 0.2\n"
                                      "CAR_SOUND_VOLUME TYRE_SQUALL 0.3 0.4\n");
    load_sound_data();
    struct t_case {
        int32_t mode;
        float base1, squall, heavy3;
    };
    const t_case cases[] = {
        {CAMERA_SUB_TYPE_CHASE, 1.0f, 0.4f, 0.75f},
        {CAMERA_SUB_TYPE_TV, 1.0f, 0.4f, 0.75f},
        {CAMERA_SUB_TYPE_SCREENSHOT_FRONTLEFT, 1.0f, 0.4f, 0.75f},
        {CAMERA_SUB_TYPE_NONE, 1.0f, 0.4f, 0.75f},
        {CAMERA_SUB_TYPE_COCKPIT, 0.5f, 0.3f, 0.25f},
        {CAMERA_SUB_TYPE_COCKPIT_CENTRE, 0.5f, 0.3f, 0.25f},
        {CAMERA_SUB_TYPE_REAR_VIEW_MIRROR, 0.5f, 0.3f, 0.25f},
        {CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK, 0.5f, 0.3f, 0.25f},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(get_car_sample_volume(c.mode, CAR_SAMPLE_BASE1), c.base1) << c.mode;
        EXPECT_EQ(get_car_sample_volume(c.mode, CAR_SAMPLE_TYRE_SQUALL), c.squall) << c.mode;  // later wins
        EXPECT_EQ(get_environment_sample_volume(c.mode, ENVIRONMENT_SAMPLE_CRASH_HEAVY3), c.heavy3) << c.mode;
        EXPECT_EQ(get_car_sample_volume(c.mode, CAR_SAMPLE_BASE2), 0.0f) << c.mode;  // not named: silent
        EXPECT_EQ(get_environment_sample_volume(c.mode, ENVIRONMENT_SAMPLE_CROWD), 0.0f) << c.mode;
    }
}

TEST_F(sound_data, missing_file_silences_what_an_earlier_load_set)
{
    write_test_file("data/sound.dat", "CAR_SOUND_VOLUME BASE2 1.0 1.0\n");
    load_sound_data();
    ASSERT_EQ(get_car_sample_volume(CAMERA_SUB_TYPE_CHASE, CAR_SAMPLE_BASE2), 1.0f);
    remove_test_folder(folder);
    folder = make_test_folder("sound_data_missing");
    load_sound_data();
    EXPECT_EQ(get_car_sample_volume(CAMERA_SUB_TYPE_CHASE, CAR_SAMPLE_BASE2), 0.0f);
}

TEST_F(sound_data, refused_files_and_lookups)
{
    struct t_case {
        const char* file;
        const char* message;
    };
    const t_case cases[] = {
        {"CAR_SOUND_VOLUME BASE1 1 1\nMASS 3\n", "SOUNDEFF: unknown data file tag"},
        {"CAR_SOUND_VOLUME CROWD 1 1\n", "FILE_TAG: unrecognised tag CROWD"},
        // The list's counting name is one past the table: refused, not written.
        {"CAR_SOUND_VOLUME NUM_CAR_SAMPLES 1 1\n", "SOUNDEFF: value outside the car sample list"},
        {"ENVIRONMENT_SOUND_VOLUME NUM_ENVIRONMENT_SAMPLES 1 1\n",
         "SOUNDEFF: value outside the environment sample list"},
    };
    for (const t_case& c : cases) {
        write_test_file("data/sound.dat", c.file);
        EXPECT_DEATH(load_sound_data(), c.message) << c.file;
    }
    write_test_file("data/sound.dat", "END\n");
    load_sound_data();
    EXPECT_DEATH(get_car_sample_volume(NUM_ENTITY_SUB_TYPE_CAMERA, 0), "SOUNDEFF: unknown camera type 34");
    EXPECT_DEATH(get_environment_sample_volume(-2, 0), "SOUNDEFF: unknown camera type -2");
    EXPECT_DEATH(get_car_sample_volume(0, CAR_SAMPLE_COUNT), "SOUNDEFF: data file index 20 out of range");
}

TEST_F(sound_data, shipped_file_gives_every_sample_a_voice)
{
    std::ifstream shipped(std::filesystem::path(KVR_DIST_DIR) / "data" / "sound.dat", std::ios::binary);
    ASSERT_TRUE(shipped.good());
    std::ostringstream text;
    text << shipped.rdbuf();
    write_test_file("data/sound.dat", text.str());
    load_sound_data();
    for (int32_t sample = 0; sample < CAR_SAMPLE_COUNT; ++sample) {
        const t_sample_volume& row = get_car_sample_volume_row(sample);
        EXPECT_GT(row.inside + row.outside, 0.0f) << car_sample_names[sample];
        EXPECT_LE(std::max(row.inside, row.outside), 1.0f) << car_sample_names[sample];
    }
    for (int32_t sample = 0; sample < ENVIRONMENT_SAMPLE_COUNT; ++sample) {
        const t_sample_volume& row = get_environment_sample_volume_row(sample);
        EXPECT_GT(row.inside + row.outside, 0.0f) << environment_sample_names[sample];
        EXPECT_LE(std::max(row.inside, row.outside), 1.0f) << environment_sample_names[sample];
    }
}
