// The career records, player name, challenge select, team manager and save screens in the running
// game: drawn at 640 x 480 and 1024 x 768 in English and German into PNGs under the build folder,
// and worked with their keys.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_challenge.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_save.h"
#include "game/translat.h"
#include "graphics/movies/play_mov.h"
#include "host/host_gpu.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "screens/s_autosv.h"
#include "screens/s_ca_rec.h"
#include "screens/s_chall.h"
#include "screens/s_manage.h"
#include "screens/s_memcrd.h"
#include "screens/s_pl_nam.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace fs = std::filesystem;

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int32_t ENGLISH = 0;
constexpr int32_t GERMAN = 3;
constexpr int32_t SETTLE_FRAMES = 60;  // enough for a screen change's fades

int32_t frames_left = 0;

void run_frames(int32_t frames)
{
    frames_left = frames;
    set_ui_loop_callback([] {
        if (--frames_left <= 0) {
            end_ui_loop(1);
        }
    });
    run_ui_loop();
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
}

bool press(int32_t key, int32_t player = 0)
{
    t_key_handler_function handler = find_key_handler(player, key, MODIFIER_NONE, STATE_DOWN);
    if (handler == nullptr) {
        return false;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.player = static_cast<uint8_t>(player);
    event.state = STATE_DOWN;
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
    return true;
}

void save_picture(const std::string& name)
{
    t_harness_frame frame;
    ASSERT_TRUE(host_gpu_read_frame(frame.pixels, frame.width, frame.height));
    const fs::path folder = fs::path(KVR_BINARY_DIR) / "pictures";
    fs::create_directories(folder);
    const std::string size = std::to_string(frame.width) + "x" + std::to_string(frame.height);
    EXPECT_TRUE(save_harness_frame_png(frame, (folder / (name + "_" + size + ".png")).string()));
}

// Back to the main menu alone on the stack, with no popup open.
void back_to_main_menu()
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    run_frames(SETTLE_FRAMES);
    if (get_active_ui_screen() == nullptr) {
        show_ui_screen(s_main_menu);
    } else if (get_active_ui_screen() != s_main_menu) {
        show_ui_screen(s_main_menu);
    }
    run_frames(2);
}

void fill_driver_records()
{
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        t_driver_record* driver = get_driver(index);
        for (int32_t category = 0; category < DRIVER_CATEGORY_COUNT; ++category) {
            for (int32_t word = 0; word < CATEGORY_STATISTIC_COUNT; ++word) {
                driver->category_statistics[static_cast<std::size_t>(category)]
                                           [static_cast<std::size_t>(word)] =
                    static_cast<int16_t>((index + 3 * category + word) % 12);
            }
        }
    }
}

void set_up_career_offers()
{
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    start_career();
    make_transfer_offers();
    build_player_offers(0);
}

class career_screens : public ::testing::Test {
protected:
    void start(int32_t width, int32_t height)
    {
        t_harness_options options;
        options.width = width;
        options.height = height;
        if (!start_harness_game(options)) {
            GTEST_SKIP() << "no display";
        }
        static bool entered = false;
        if (!entered) {
            entered = true;
            push_ui_events_overlay();
        }
        set_human_player_count(1);
        back_to_main_menu();
    }
    void SetUp() override {}
    void TearDown() override
    {
        back_to_main_menu();
        // The language file is not read while a background movie streams.
        stop_movie_stream();
        set_language(ENGLISH);
    }

    static void draw_every_screen(const std::string& language)
    {
        fill_driver_records();
        show_ui_screen(s_ca_rec);
        run_frames(SETTLE_FRAMES);
        save_picture("career_records_" + language);
        back_to_main_menu();

        show_ui_screen(s_pl_nam);
        run_frames(4);
        for (const int32_t key : {PAD_KEY_UP, PAD_KEY_LEFT}) {
            press(key);
        }
        run_frames(SETTLE_FRAMES);
        save_picture("player_name_" + language);
        back_to_main_menu();

        for (int32_t event = 0; event < 6; ++event) {
            unlock_challenge(event);
        }
        get_challenge_record(0).completed = 1;
        get_challenge_record(1).completed = 1;
        show_ui_screen(s_chall);
        run_frames(SETTLE_FRAMES);
        save_picture("challenge_" + language);
        // Back past event 0 to the last shown event, which is locked.
        for (int32_t step = 0; step < 3; ++step) {
            press(PAD_KEY_LEFT);
            run_frames(SETTLE_FRAMES);
        }
        save_picture("challenge_locked_" + language);
        back_to_main_menu();

        set_up_career_offers();
        show_ui_screen(s_manage);
        run_frames(SETTLE_FRAMES);
        save_picture("contract_offers_" + language);
        back_to_main_menu();
        end_career();

        ASSERT_EQ(write_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0), 1);
        start_memory_card_screen(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_CHAMPIONSHIP);
        run_frames(SETTLE_FRAMES);
        save_picture("save_game_" + language);
        back_to_main_menu();
    }
};

TEST_F(career_screens, pictures_at_640x480)
{
    start(640, 480);
    for (const auto& [language, name] : {std::pair{ENGLISH, "en"}, std::pair{GERMAN, "de"}}) {
        stop_movie_stream();
        set_language(language);
        draw_every_screen(name);
    }
}

TEST_F(career_screens, pictures_at_1024x768)
{
    start(1024, 768);
    for (const auto& [language, name] : {std::pair{ENGLISH, "en"}, std::pair{GERMAN, "de"}}) {
        stop_movie_stream();
        set_language(language);
        draw_every_screen(name);
    }
}

// ---- saving and loading

std::u16string file_label(int32_t file)
{
    char16_t label[96] = {};
    make_memory_card_file_label(file, label, 96);
    return label;
}

void remove_saves()
{
    std::error_code error;
    fs::remove_all("savedata", error);
}

TEST_F(career_screens, an_empty_set_up_file_screen_numbers_five_empty_files)
{
    start(640, 480);
    remove_saves();
    start_memory_card_screen(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_CAR_SETUP);
    run_frames(SETTLE_FRAMES);
    EXPECT_EQ(get_active_ui_screen(), s_memcrd);
    for (int32_t file = 0; file < SAVE_SLOT_COUNT; ++file) {
        const std::u16string number = std::u16string(u"(") + static_cast<char16_t>(u'1' + file) + u") ";
        EXPECT_EQ(file_label(file), number + insert_number_in_text(TXT_MEMCARD_EMPTY_SAVE_SLOT, file + 1));
    }
}

TEST_F(career_screens, saving_over_a_file_asks_first_and_into_an_empty_one_never)
{
    start(640, 480);
    remove_saves();
    start_memory_card_screen(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_CHAMPIONSHIP);
    run_frames(SETTLE_FRAMES);

    choose_memory_card_file(1);
    EXPECT_TRUE(fs::exists("savedata/champ2/champ2"));
    ASSERT_EQ(popup_box_is_open(), 1);  // "saved"
    close_popup_box();
    EXPECT_NE(file_label(1).find(u":"), std::u16string::npos);  // the save time

    const auto written = fs::last_write_time("savedata/champ2/champ2");
    choose_memory_card_file(1);
    ASSERT_EQ(popup_box_is_open(), 1);  // "overwrite?"
    press(PAD_KEY_CROSS);               // the box opens on "No"
    EXPECT_EQ(popup_box_is_open(), 0);
    EXPECT_EQ(fs::last_write_time("savedata/champ2/champ2"), written);
}

// A save that cannot be written says so and keeps the screen; the slot's old files stay.
TEST_F(career_screens, a_failed_save_is_shown_as_failed)
{
    start(640, 480);
    remove_saves();
    fs::create_directories("savedata");
    std::ofstream("savedata/champ3") << "not a folder";
    start_memory_card_screen(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_CHAMPIONSHIP);
    run_frames(SETTLE_FRAMES);
    choose_memory_card_file(2);
    EXPECT_EQ(popup_box_is_open(), 1);
    EXPECT_EQ(get_memory_card_retry(), 1);
    EXPECT_EQ(get_active_ui_screen(), s_memcrd);
    EXPECT_TRUE(fs::is_regular_file("savedata/champ3"));
    remove_saves();
}

TEST_F(career_screens, the_autosave_returns_at_once_and_a_failed_one_stays_unsaved)
{
    start(640, 480);
    remove_saves();
    set_game_data_changed(1);
    start_autosave(1);
    EXPECT_EQ(popup_box_is_open(), 0);
    EXPECT_EQ(game_data_needs_saving(), 0);
    EXPECT_EQ(get_active_ui_screen(), s_main_menu);
    EXPECT_TRUE(fs::exists("savedata/autosave/autosave"));

    remove_saves();
    fs::create_directories("savedata");
    std::ofstream("savedata/autosave") << "not a folder";
    set_game_data_changed(1);
    start_autosave(1);
    EXPECT_EQ(popup_box_is_open(), 1);
    EXPECT_EQ(game_data_needs_saving(), 1);
    close_popup_box();
    start_autosave(0);
    EXPECT_EQ(game_data_needs_saving(), 0);
    remove_saves();
}

TEST_F(career_screens, loading_without_saves_warns_and_an_empty_file_is_refused)
{
    start(640, 480);
    remove_saves();
    start_memory_card_screen(MEMCARD_OPERATION_LOAD, MEMCARD_FILE_CHAMPIONSHIP);
    run_frames(SETTLE_FRAMES);
    EXPECT_EQ(popup_box_is_open(), 1);  // no save data
    close_popup_box();
    choose_memory_card_file(0);
    EXPECT_EQ(popup_box_is_open(), 0);
    EXPECT_EQ(get_memory_card_retry(), 0);
}

// ---- the other screens' keys

TEST_F(career_screens, the_challenge_strip_wraps_and_ignores_keys_while_it_slides)
{
    start(640, 480);
    reset_challenge_data();
    load_challenge_database();
    show_ui_screen(s_chall);
    run_frames(2);
    const int32_t shown = get_challenge_screen_shown();
    ASSERT_GT(shown, 1);
    EXPECT_EQ(get_challenge_screen_event(), 0);
    press(PAD_KEY_LEFT);
    EXPECT_EQ(get_challenge_screen_event(), shown - 1);
    EXPECT_NE(get_challenge_strip_state(), STRIP_STILL);
    press(PAD_KEY_LEFT);
    EXPECT_EQ(get_challenge_screen_event(), shown - 1);
    run_frames(SETTLE_FRAMES);
    EXPECT_EQ(get_challenge_strip_state(), STRIP_STILL);
    press(PAD_KEY_RIGHT);
    EXPECT_EQ(get_challenge_screen_event(), 0);
    EXPECT_EQ(get_challenge_index(), 0);
    run_frames(SETTLE_FRAMES);

    // The last shown event is locked: Cross does nothing there.
    press(PAD_KEY_LEFT);
    run_frames(SETTLE_FRAMES);
    ASSERT_EQ(is_challenge_unlocked(shown - 1), 0);
    press(PAD_KEY_CROSS);
    run_frames(SETTLE_FRAMES);
    EXPECT_EQ(get_active_ui_screen(), s_chall);
    back_to_main_menu();
    stop_movie_stream();
    reset_challenge_data();
    load_challenge_database();
}

TEST_F(career_screens, contract_offers_step_in_a_ring_and_cross_accepts_the_shown_one)
{
    start(640, 480);
    set_up_career_offers();
    set_transfers_done(0);
    const int32_t offers = count_player_offers(0);
    ASSERT_GE(offers, 2);
    show_ui_screen(s_manage);
    run_frames(2);
    EXPECT_EQ(get_team_manager_offer(), 0);
    ASSERT_NE(get_team_manager_message_text(), nullptr);
    EXPECT_NE(std::u16string(get_team_manager_message_text()), u"");
    press(PAD_KEY_LEFT);
    EXPECT_EQ(get_team_manager_offer(), offers - 1);
    press(PAD_KEY_RIGHT);
    press(PAD_KEY_RIGHT);
    EXPECT_EQ(get_team_manager_offer(), 1);
    const int32_t offer = get_team_manager_offer();
    const int32_t team = find_team_id(get_offer_team(0, offer));
    ASSERT_EQ(get_offer_state(0, offer), OFFER_STATE_PLACE);
    press(PAD_KEY_CROSS);
    EXPECT_EQ(get_player_team_id(0), team);
    EXPECT_EQ(get_team_manager_player(), 0);
    run_frames(SETTLE_FRAMES);
    end_career();
}

TEST_F(career_screens, the_name_typed_on_the_keyboard_becomes_the_players_name)
{
    start(640, 480);
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    set_player_name(0, u"");
    show_ui_screen(s_pl_nam);
    run_frames(2);
    EXPECT_EQ(std::u16string(get_player_name_entry()), get_language_text(TXT_PLAYER));
    // From OK: down to H, then E (three left of H), then back up to OK.
    press(PAD_KEY_DOWN);
    press(PAD_KEY_CROSS);
    for (int32_t step = 0; step < 3; ++step) {
        press(PAD_KEY_LEFT);
    }
    press(PAD_KEY_CROSS);
    EXPECT_EQ(std::u16string(get_player_name_entry()), u"He");
    // A key from the other controller types nothing.
    press(PAD_KEY_CROSS, 1);
    EXPECT_EQ(std::u16string(get_player_name_entry()), u"He");
    press(PAD_KEY_UP);
    for (int32_t step = 0; step < 3; ++step) {
        press(PAD_KEY_RIGHT);
    }
    press(PAD_KEY_CROSS);
    EXPECT_EQ(std::u16string(get_player_name(0)), u"He");
    run_frames(SETTLE_FRAMES);
    EXPECT_NE(get_active_ui_screen(), s_pl_nam);
}

TEST_F(career_screens, the_records_open_on_the_first_players_driver)
{
    start(640, 480);
    show_ui_screen(s_ca_rec);
    run_frames(2);
    const t_career_record_cursor cursor = get_career_record_cursor();
    const t_team_record* team = get_team(cursor.category, cursor.team);
    ASSERT_NE(team, nullptr);
    if (get_team_by_id(get_player_team_id(0)) != nullptr) {
        EXPECT_EQ(find_team_id(team), get_player_team_id(0));
    }
    EXPECT_NE(get_team_driver(team, cursor.slot), nullptr);
    press(PAD_KEY_RIGHT);
    press(PAD_KEY_LEFT);
    const t_career_record_cursor back = get_career_record_cursor();
    EXPECT_EQ(back.category, cursor.category);
    EXPECT_EQ(back.team, cursor.team);
    EXPECT_EQ(back.slot, cursor.slot);
}

}  // namespace
