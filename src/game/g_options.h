// The game options: the settings a player chooses in the front end and that the game keeps for
// the whole run and in its save files, the two human players, and the cheat codes.
#pragma once

#include <cstdint>

#include "databases/db_track.h"
#include "game/g_bitpack.h"

enum t_game_type : int32_t {
    GAME_TYPE_SINGLE_RACE = 0,
    GAME_TYPE_CHAMPIONSHIP = 1,
    GAME_TYPE_TIME_TRIAL = 2,
    GAME_TYPE_CHALLENGE = 5,
};

enum t_field_size_type : int32_t {
    FIELD_SIZE_ALL_CATEGORIES = 0,
    FIELD_SIZE_PLAYER_CATEGORY = 1,
    FIELD_SIZE_PLAYER_CATEGORY_TOO = 2,  // the grid treats it as the player's category
    FIELD_SIZE_VERSUS = 3,
};

enum t_controller_action : int32_t {
    CONTROLLER_ACTION_STEER_LEFT,
    CONTROLLER_ACTION_STEER_RIGHT,
    CONTROLLER_ACTION_ACCELERATE,
    CONTROLLER_ACTION_BRAKE,
    CONTROLLER_ACTION_GEAR_UP,
    CONTROLLER_ACTION_GEAR_DOWN,
    CONTROLLER_ACTION_CHANGE_VIEW,
    CONTROLLER_ACTION_REVERSE_VIEW,
    CONTROLLER_ACTION_EMOTIONS,
    CONTROLLER_ACTION_ANALOG_STEERING,
    CONTROLLER_ACTION_ANALOG_THROTTLE_AND_BRAKE,
    CONTROLLER_ACTION_COUNT,
};

enum t_driver_assist : int32_t {
    DRIVER_ASSIST_BRAKE,
    DRIVER_ASSIST_ANTI_LOCK_BRAKES,
    DRIVER_ASSIST_TRACTION_CONTROL,
    DRIVER_ASSIST_GEAR,
    DRIVER_ASSIST_SUGGEST_GEAR,
    DRIVER_ASSIST_CORNER_WARNING,
    DRIVER_ASSIST_COUNT,
};

inline constexpr int32_t HUMAN_PLAYER_LIMIT = 2;
inline constexpr int32_t CONTROLLER_TYPE_COUNT = 4;
inline constexpr int32_t CHEAT_CODE_COUNT = 9;
inline constexpr int32_t PLAYER_NAME_CAPACITY = 64;  // 16-bit characters, terminator included
inline constexpr int32_t UNBOUND_KEY = -1;

enum t_cheat_flag : int32_t {
    CHEAT_FLAG_STRONG_ENGINES = 5,
    CHEAT_FLAG_CAR_CREATION = 6,
    CHEAT_FLAG_QUIET_HUD = 7,
};

// The input devices of the controls set-up, kept with the players' views in the saves.
inline constexpr int32_t INPUT_DEVICE_NAME_COUNT = 16;
inline constexpr int32_t INPUT_DEVICE_NAME_BYTES = 256;
inline constexpr int32_t INPUT_DEVICE_CHOICE_BYTES = 20;
struct t_input_device_choice {
    int32_t device_index;
    int32_t reserved[4];
};
static_assert(sizeof(t_input_device_choice) == INPUT_DEVICE_CHOICE_BYTES);

// Registers the console variables and sets every default.
void init_game_options(int32_t unused);

int32_t get_language_index();
void set_language_index(int32_t index);
int32_t get_game_display_option_a();  // the rear-view proximity panel
void set_game_display_option_a(int32_t value);
int32_t get_game_display_option_b();  // the track map
void set_game_display_option_b(int32_t value);
int32_t is_widescreen();
void set_widescreen(int32_t on);
void get_team_manager_selection(int32_t& first, int32_t& second);
void set_team_manager_selection(int32_t first, int32_t second);
float get_menu_music_volume();
void set_menu_music_volume(float volume);
float get_in_game_music_volume();
void set_in_game_music_volume(float volume);
float get_sound_volume();
void set_sound_volume(float volume);
float get_speech_volume();
void set_speech_volume(float volume);

int32_t get_race_grid_mark();
void set_race_grid_mark(int32_t mark);
int32_t get_game_type();
void set_game_type(int32_t type);
int32_t get_selected_track_index();
// None selects no track; the selected track again resets the weather outside single races.
void set_selected_track(const t_track_record* track);
int32_t get_current_track_index();
t_track_record* get_current_track();
int32_t get_mandatory_pit_stops();
void set_mandatory_pit_stops(int32_t stops);
int32_t get_number_of_laps();
void set_number_of_laps(int32_t laps);
int32_t get_race_laps();
int32_t get_race_option_c();
void set_race_option_c(int32_t value);
int32_t get_weather_setting();
void set_weather_setting(int32_t weather);
int32_t get_race_weather();
void set_race_weather(int32_t value);
int32_t get_race_option_flag();  // the field-size type
void set_race_option_flag(int32_t type);
int32_t get_rolling_start();
void set_rolling_start(int32_t rolling);
[[noreturn]] void set_split_view(int32_t value);
int32_t get_split_view();
int32_t get_option_84();
void set_option_84(int32_t value);
int32_t get_cheat_option();
int32_t get_auto_save();
void set_auto_save(int32_t value);
int32_t get_max_ai_cars();
int32_t get_cheat_flag(int32_t flag);

int32_t is_competitive_session();
void choose_random_weather(float probability);
// The game's own random sequence (weather, schedules, offers), 0 to 32767; apart from the
// simulation's.
int32_t c_library_random();
int32_t next_unlocked_track(int32_t track, int32_t direction);
int32_t car_setup_allowed();

int32_t get_human_player_count();
void set_human_player_count(int32_t count);
const char16_t* get_player_name(int32_t player);
void set_player_name(int32_t player, const char16_t* name);
int32_t get_player_driver(int32_t player);
void set_player_driver(int32_t player, int32_t driver_index);
int32_t get_player_team_id(int32_t player);
void set_player_team(int32_t player, int32_t team_id);
int32_t get_player_previous_team_id(int32_t player);
void set_player_previous_team_id(int32_t player, int32_t team_id);
int32_t get_player_category(int32_t player);
int32_t find_player_of_driver(int32_t driver_index);
int32_t is_driver_in_race(int32_t driver_index);
int32_t get_player_assist(int32_t player, int32_t assist);
void set_player_assist(int32_t player, int32_t assist, int32_t value);
int32_t is_player_assist_off(int32_t player, int32_t assist);
int32_t get_driver_assist_text(int32_t assist);
int32_t get_player_action_key(int32_t player, int32_t action);
void set_player_action_key(int32_t player, int32_t action, int32_t key);
int32_t get_controller_action_text(int32_t action);
int32_t has_duplicate_action_keys(int32_t player);
int32_t get_player_camera_view(int32_t player);
void set_player_camera_view(int32_t player, int32_t view);
int32_t get_player_speed_in_mph(int32_t player);
void set_player_speed_in_mph(int32_t player, int32_t mph);
int32_t get_player_controller_type(int32_t player);
void set_player_controller_type(int32_t player, int32_t type);
int32_t get_player_controller_vibration(int32_t player);
void set_player_controller_vibration(int32_t player, int32_t vibration);
int32_t get_controller_input_kind(int32_t controller_type);
int32_t get_controller_force_feedback_kind(int32_t controller_type);
void swap_player_slots(int32_t a, int32_t b);
int32_t get_player_practice_flag(int32_t player);
void set_player_practice_flag(int32_t player, int32_t flag);
// Puts the player's driver into the team (none takes it out), replacing one of its drivers.
void put_player_in_team(int32_t player, int32_t team_id);

// The controls set-up's device names and the players' device choices.
char* get_input_device_name(int32_t index);
t_input_device_choice& get_player_input_device_choice(int32_t player);

void set_game_data_changed(int32_t changed);
// The flag while saving is enabled, else 0.
int32_t game_data_needs_saving();
void set_saving_enabled(int32_t enabled);
int32_t get_saving_enabled();

// Returns 1 and applies the code when the text is one of the nine cheat codes.
int32_t enter_cheat_code(const char16_t* text);

// Each returns its byte count; without a buffer nothing is packed. An unpacker whose block holds
// a count, an index or a value out of its range returns -1 and leaves the options as they were:
// the file is to be rejected.
int32_t pack_game_data_options(t_bit_pack_buffer* buffer);
int32_t unpack_game_data_options(t_bit_pack_buffer* buffer);
int32_t pack_settings_options(t_bit_pack_buffer* buffer);
int32_t unpack_settings_options(t_bit_pack_buffer* buffer);
int32_t pack_cheat_options(t_bit_pack_buffer* buffer);
int32_t unpack_cheat_options(t_bit_pack_buffer* buffer);
int32_t pack_player_options(t_bit_pack_buffer* buffer);
int32_t unpack_player_options(t_bit_pack_buffer* buffer);
int32_t pack_view_options(t_bit_pack_buffer* buffer);
int32_t unpack_view_options(t_bit_pack_buffer* buffer);

int32_t game_feature_stub_off();
void empty_options_hook();
