#include "game/g_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_keys.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_skill.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "platform/console.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/sound/music.h"
#include "screens/fe_music.h"

namespace {

constexpr float DEFAULT_VOLUME = 0.7f;
constexpr int32_t DEFAULT_NUMBER_OF_LAPS = 10;
constexpr int32_t LAPS_LIMIT = 256;
constexpr int32_t STANDARD_RACE_LAPS = 25;
constexpr int32_t QUALIFYING_LAPS = 1;
constexpr int32_t ATTRACT_RACE_LAPS = 3;
constexpr int32_t TEST_SESSION_LAPS = 5;
constexpr int32_t DEFAULT_RACE_OPTION_C = 20;
constexpr int32_t DEFAULT_MAX_AI_CARS = 40;
constexpr int32_t MAX_AI_CARS_LIMIT = 50;
constexpr int32_t TRACK_LIMIT = 12;
constexpr int32_t NO_TRACK = -1;
constexpr int32_t NOT_CHOSEN = -1;
constexpr int32_t FRONT_END_SETTINGS_BYTES = 144;
constexpr int32_t EXTREME_SKILL_UNLOCK_OFFSET = 0;  // an int32 of the front-end settings: 1 once unlocked
// After it the keyboard map: per player an int32 key code (1 to 255) for each digital action. All
// zero in a file written before the map was kept there: the map in force stays.
constexpr int32_t KEYBOARD_MAP_OFFSET = 4;
constexpr int32_t KEYBOARD_MAP_KEYS = HUMAN_PLAYER_LIMIT * KEYBOARD_ACTION_COUNT;
constexpr int32_t KEYBOARD_CODE_LAST = 255;
static_assert(KEYBOARD_MAP_OFFSET + KEYBOARD_MAP_KEYS * 4 <= FRONT_END_SETTINGS_BYTES);
constexpr float RANDOM_SCALE = 3.0518509e-05f;  // 1 / 32767

// The pad key codes that every controller type starts with, by action.
constexpr std::array<int32_t, CONTROLLER_ACTION_COUNT> DEFAULT_ACTION_KEYS = {
    203, 205, 276, 275, 271, 272, 278, 274, 273, 264, 268,
};

constexpr std::array<int32_t, CONTROLLER_ACTION_COUNT> CONTROLLER_ACTION_TEXTS = {
    TXT_CONTROLLER_INPUT_STEER_LEFT,
    TXT_CONTROLLER_INPUT_STEER_RIGHT,
    TXT_CONTROLLER_INPUT_ACCELERATE,
    TXT_CONTROLLER_INPUT_BRAKE,
    TXT_CONTROLLER_INPUT_GEAR_UP,
    TXT_CONTROLLER_INPUT_GEAR_DOWN,
    TXT_CONTROLLER_INPUT_CHANGE_DRIVING_VIEW,
    TXT_CONTROLLER_INPUT_REVERSE_VIEW,
    TXT_EMOTIONS_KEY,
    TXT_CONTROLLER_ANALOG_STEERING,
    TXT_CONTROLLER_ANALOG_THROTTLE_AND_BRAKE,
};

constexpr std::array<int32_t, DRIVER_ASSIST_COUNT> DRIVER_ASSIST_TEXTS = {
    TXT_DRIVER_ASSIST_BRAKE, TXT_DRIVER_ASSIST_ANTI_LOCK_BRAKES, TXT_DRIVER_ASSIST_TRACTION_CONTROL,
    TXT_DRIVER_ASSIST_GEAR,  TXT_DRIVER_ASSIST_SUGGEST_GEAR,     TXT_DRIVER_ASSIST_CORNER_WARNING,
};

struct t_controller_type_row {
    int32_t type;
    int32_t input_kind;
    int32_t force_feedback_kind;  // 2: the controller can rumble
};

constexpr std::array<t_controller_type_row, CONTROLLER_TYPE_COUNT> CONTROLLER_TYPES = {{
    {0, 1, 1},
    {1, 2, 1},
    {2, 2, 2},
    {3, 2, 2},
}};

enum t_cheat_code : int32_t {
    CHEAT_UNLOCK_ALL_TEAMS,
    CHEAT_UNLOCK_TEAM_2,
    CHEAT_UNLOCK_TEAM_3,
    CHEAT_UNLOCK_TEAM_0,
    CHEAT_UNLOCK_ALL_TRACKS,
    CHEAT_STRONG_ENGINES,
    CHEAT_CAR_CREATION,
    CHEAT_QUIET_HUD,
    CHEAT_SET_CHEAT_OPTION,
};

constexpr std::array<std::u16string_view, CHEAT_CODE_COUNT> CHEAT_CODES = {
    u"Pickle", u"Lantern", u"Harvest", u"Blueprint", u"Tall Ferns",
    u"Mist",   u"Sing Up", u"Be Calm", u"Cold Lake",
};

// The head of the record: saved whole as the first 40 bytes of the settings block.
struct t_options_settings {
    int32_t language_index;
    int32_t display_option_a;
    int32_t display_option_b;
    int32_t widescreen;
    int32_t team_manager_selection[2];
    float menu_music_volume;
    float in_game_music_volume;
    float sound_volume;
    float speech_volume;
};
static_assert(sizeof(t_options_settings) == 40);

// The 14 values of the game-data block, in record order.
struct t_options_game_data {
    int32_t race_grid_mark;
    int32_t game_type;
    int32_t selected_track;
    int32_t mandatory_pit_stops;
    int32_t number_of_laps;
    int32_t race_option_c;
    int32_t weather_setting;
    int32_t race_weather;
    int32_t field_size_type;
    int32_t rolling_start;
    int32_t split_view;
    int32_t option_84;
    int32_t cheat_option;
    int32_t auto_save;
};
static_assert(sizeof(t_options_game_data) == 56);

struct t_player_view_options {
    int32_t camera_view;
    int32_t speed_in_mph;
    int32_t unused;
    int32_t controller_vibration;
};
static_assert(sizeof(t_player_view_options) == 16);

struct t_player_slot {
    char16_t name[PLAYER_NAME_CAPACITY];
    int32_t driver_index;
    int32_t replaced_driver_index;
    int32_t team_id;
    int32_t previous_team_id;
    int32_t practice_flag;
    int32_t controller_type;
    int32_t key_maps[CONTROLLER_TYPE_COUNT][CONTROLLER_ACTION_COUNT];
    int32_t assists[DRIVER_ASSIST_COUNT];
};
static_assert(sizeof(t_player_slot) == 352);

struct t_input_devices {
    char names[INPUT_DEVICE_NAME_COUNT][INPUT_DEVICE_NAME_BYTES];
    t_input_device_choice choices[HUMAN_PLAYER_LIMIT];
};
static_assert(sizeof(t_input_devices) == 4096 + 2 * INPUT_DEVICE_CHOICE_BYTES);

struct t_game_options {
    t_options_settings settings;
    uint8_t front_end_settings[FRONT_END_SETTINGS_BYTES];
    t_options_game_data game;
    int32_t max_ai_cars;
    int32_t cheat_flags[CHEAT_CODE_COUNT];
    t_player_view_options player_view_options[HUMAN_PLAYER_LIMIT];
    t_player_slot players[HUMAN_PLAYER_LIMIT];
    int32_t human_player_count;
    t_input_devices devices;
    t_input_devices saved_devices;  // the copy a loaded save brings
};

struct t_options_flags {
    int32_t game_data_changed = 0;
    int32_t saving_enabled = 1;
    uint32_t random_seed = 1;  // the C library's generator, which the weather draws from
};

t_game_options game_options{};
t_options_flags flags;

void mark_changed_if(bool differs)
{
    if (differs) {
        set_game_data_changed(1);
    }
}

template <typename T> void store(T& field, T value)
{
    mark_changed_if(field != value);
    field = value;
}

t_player_slot& player_slot(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("game.c: unknown player %d", player);
    }
    return game_options.players[player];
}

t_player_view_options& player_view(int32_t player)
{
    player_slot(player);
    return game_options.player_view_options[player];
}

int32_t checked_index(int32_t value, int32_t count, const char* what)
{
    if (value < 0 || value >= count) {
        fatal_error("game.c: unknown %s %d", what, value);
    }
    return value;
}

// Wider than 4:3: the display reports a wide aspect.
bool display_is_wide()
{
    return display_height > 0 && display_width * 3 > display_height * 4;
}

bool track_exists(int32_t track)
{
    const t_track_record* record = get_track(track);
    return record != nullptr && record->name != nullptr;
}

void set_default_player_name(int32_t player)
{
    char16_t* name = game_options.players[player].name;
    // Before the language is loaded the row still gets a name.
    const char16_t* word = get_language_texts()[TXT_PLAYER];
    if (word == nullptr) {
        word = u"Player";
    }
    char16_t formatted[32] = {};
    std::size_t out = 0;
    for (; word[out] != u'\0' && out < 29; ++out) {
        formatted[out] = word[out];
    }
    formatted[out++] = u' ';
    formatted[out++] = static_cast<char16_t>(u'1' + player);
    formatted[out] = u'\0';
    std::copy_n(formatted, out + 1, name);
}

void set_default_player_rows()
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        t_player_slot& slot = game_options.players[player];
        slot = {};
        set_default_player_name(player);
        slot.driver_index = player;
        slot.replaced_driver_index = -1;
        slot.team_id = -1;
        slot.previous_team_id = -1;
        for (auto& keys : slot.key_maps) {
            std::copy(DEFAULT_ACTION_KEYS.begin(), DEFAULT_ACTION_KEYS.end(), keys);
        }
        slot.assists[DRIVER_ASSIST_BRAKE] = 1;
        game_options.player_view_options[player] = {
            .camera_view = 0, .speed_in_mph = 1, .unused = 0, .controller_vibration = 1};
    }
}

void copy_name_to_driver(int32_t player)
{
    t_driver_record* driver = get_driver(game_options.players[player].driver_index);
    if (driver != nullptr) {
        copy_wide_name(driver->name, game_options.players[player].name);
    }
}

void put_back_replaced_driver(t_player_slot& slot)
{
    t_driver_record* own = get_driver(slot.driver_index);
    t_driver_record* replaced = get_driver(slot.replaced_driver_index);
    t_team_record* team = own != nullptr ? get_driver_team(own) : nullptr;
    if (team != nullptr && replaced != nullptr) {
        replace_team_driver(team, replaced, own);
    }
    slot.replaced_driver_index = -1;
}

bool driven_by_human(const t_driver_record* driver)
{
    const int32_t index = get_driver_index(driver);
    for (int32_t player = 0; player < game_options.human_player_count; ++player) {
        if (game_options.players[player].driver_index == index) {
            return true;
        }
    }
    return false;
}

void unlock_every_track()
{
    for (int32_t track = 0; track < TRACK_LIMIT; ++track) {
        unlock_track(track);
    }
}

void unlock_every_open_team()
{
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < TEAMS_PER_CATEGORY; ++index) {
            t_team_record* team = get_team(category, index);
            if (team != nullptr && team->name != nullptr && get_team_bonus_car(team) == 0) {
                unlock_team(team->key);
            }
        }
    }
}

void apply_cheat_code(int32_t code)
{
    switch (code) {
    case CHEAT_UNLOCK_ALL_TEAMS:
        unlock_every_open_team();
        break;
    case CHEAT_UNLOCK_TEAM_2:
        unlock_team(2);
        break;
    case CHEAT_UNLOCK_TEAM_3:
        unlock_team(3);
        break;
    case CHEAT_UNLOCK_TEAM_0:
        unlock_team(0);
        break;
    case CHEAT_UNLOCK_ALL_TRACKS:
        unlock_every_track();
        break;
    case CHEAT_STRONG_ENGINES:
    case CHEAT_CAR_CREATION:
    case CHEAT_QUIET_HUD:
        game_options.cheat_flags[code] = 1;
        break;
    case CHEAT_SET_CHEAT_OPTION:
        game_options.game.cheat_option = 1;
        break;
    default:
        fatal_error("game.c: unknown cheat code %d", code);
    }
}

// "default_car_name <car>": both players join the first team, in category order, of that car.
void default_car_name_command(const char* arguments)
{
    std::string_view wanted(arguments != nullptr ? arguments : "");
    while (!wanted.empty() && wanted.front() == ' ') {
        wanted.remove_prefix(1);
    }
    for (int32_t car_type = 0; car_type < CAR_TYPE_COUNT; ++car_type) {
        const t_car_data* car = get_car_data(car_type);
        if (car == nullptr) {
            continue;
        }
        std::size_t length = 0;
        while (car->name[length] != u'\0') {
            ++length;
        }
        bool same = length == wanted.size();
        for (std::size_t i = 0; same && i < length; ++i) {
            const char16_t a = car->name[i];
            const char b = wanted[i];
            const auto lower = [](char16_t c) {
                return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            };
            same = lower(a) == lower(static_cast<char16_t>(static_cast<unsigned char>(b)));
        }
        if (!same) {
            continue;
        }
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < TEAMS_PER_CATEGORY; ++index) {
                t_team_record* team = get_team(category, index);
                if (team != nullptr && team->name != nullptr && team->car_type == car_type) {
                    const int32_t id = find_team_id(team);
                    set_player_team(0, id);
                    set_player_team(1, id);
                    return;
                }
            }
        }
        return;
    }
}

void register_options_console()
{
    register_console_int("max_ai_cars", &game_options.max_ai_cars, 0, MAX_AI_CARS_LIMIT, nullptr);
    register_console_int("rolling_start", &game_options.game.rolling_start, 0, 1, nullptr);
    register_console_int("number_of_laps", &game_options.game.number_of_laps, 1, LAPS_LIMIT, nullptr);
    register_console_float("sound_volume", &game_options.settings.sound_volume, 0.0f, 1.0f, nullptr);
    register_console_int("auto_save", &game_options.game.auto_save, -1, 1, nullptr);
    register_console_command("default_car_name", default_car_name_command);
}

constexpr int32_t REJECTED_BLOCK = -1;
constexpr int32_t GAME_TYPE_LIMIT = 5;

bool within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool volume_valid(float volume)
{
    return volume >= 0.0f && volume <= 1.0f;  // false for NaN too
}

// The values a loaded block may hold: those that index tables or drive choices.
bool game_data_valid(const t_options_game_data& game)
{
    return within(game.game_type, 0, GAME_TYPE_LIMIT) && within(game.number_of_laps, 1, LAPS_LIMIT) &&
           within(game.weather_setting, 0, WEATHER_COUNT - 1) &&
           within(game.field_size_type, FIELD_SIZE_ALL_CATEGORIES, FIELD_SIZE_VERSUS) &&
           within(game.rolling_start, 0, 1) && within(game.auto_save, NOT_CHOSEN, 1);
}

bool settings_valid(const t_options_settings& settings)
{
    return volume_valid(settings.menu_music_volume) && volume_valid(settings.in_game_music_volume) &&
           volume_valid(settings.sound_volume) && volume_valid(settings.speech_volume);
}

bool player_slot_valid(const t_player_slot& slot)
{
    const bool named = std::find(std::begin(slot.name), std::end(slot.name), u'\0') != std::end(slot.name);
    return named && within(slot.driver_index, 0, DRIVER_COUNT - 1) &&
           within(slot.replaced_driver_index, -1, DRIVER_COUNT - 1) &&
           within(slot.team_id, NO_TEAM_ID, TEAM_SLOT_COUNT - 1) &&
           within(slot.previous_team_id, NO_TEAM_ID, TEAM_SLOT_COUNT - 1);
}

// Names compared as texts: what follows a name's end in its 256 bytes is no part of it.
bool same_device_names(const t_input_devices& a, const t_input_devices& b)
{
    for (int32_t device = 0; device < INPUT_DEVICE_NAME_COUNT; ++device) {
        const char* first = a.names[device];
        const char* second = b.names[device];
        const std::string_view first_name(first, strnlen(first, INPUT_DEVICE_NAME_BYTES));
        const std::string_view second_name(second, strnlen(second, INPUT_DEVICE_NAME_BYTES));
        if (first_name != second_name) {
            return false;
        }
    }
    return true;
}

int32_t pack_block(t_bit_pack_buffer* buffer, const void* block, int32_t bytes)
{
    if (buffer != nullptr) {
        pack_bytes(buffer, block, bytes);
    }
    return bytes;
}

}  // namespace

int32_t c_library_random()
{
    flags.random_seed = flags.random_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((flags.random_seed >> 16) & 0x7FFF);
}

void init_game_options(int32_t /*unused*/)
{
    register_options_console();
    game_options.settings = {
        .language_index = read_game_language(),
        .display_option_a = 1,
        .display_option_b = 1,
        .widescreen = display_is_wide() ? 1 : 0,
        .team_manager_selection = {0, 0},
        .menu_music_volume = DEFAULT_VOLUME,
        .in_game_music_volume = DEFAULT_VOLUME,
        .sound_volume = DEFAULT_VOLUME,
        .speech_volume = DEFAULT_VOLUME,
    };
    std::memset(game_options.front_end_settings, 0, sizeof(game_options.front_end_settings));
    game_options.game = {
        .race_grid_mark = 0,
        .game_type = 0,
        .selected_track = NO_TRACK,
        .mandatory_pit_stops = 0,
        .number_of_laps = DEFAULT_NUMBER_OF_LAPS,
        .race_option_c = DEFAULT_RACE_OPTION_C,
        .weather_setting = 0,
        .race_weather = 0,
        .field_size_type = FIELD_SIZE_PLAYER_CATEGORY,
        .rolling_start = 1,
        .split_view = 0,
        .option_84 = 1,
        .cheat_option = 0,
        .auto_save = NOT_CHOSEN,
    };
    game_options.max_ai_cars = DEFAULT_MAX_AI_CARS;
    std::fill(std::begin(game_options.cheat_flags), std::end(game_options.cheat_flags), 0);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_human_player_count(1);
    set_default_player_rows();
    set_skill_level(SKILL_LEVEL_NORMAL);
    game_options.game.selected_track = next_unlocked_track(-1, +1);
    clear_race_weekend();
    clear_game_flow_flags();
    reset_challenge_data();
}

int32_t get_language_index()
{
    return game_options.settings.language_index;
}

void set_language_index(int32_t index)
{
    store(game_options.settings.language_index, index);
}

int32_t get_game_display_option_a()
{
    return game_options.settings.display_option_a;
}

void set_game_display_option_a(int32_t value)
{
    store(game_options.settings.display_option_a, value);
}

int32_t get_game_display_option_b()
{
    return game_options.settings.display_option_b;
}

void set_game_display_option_b(int32_t value)
{
    store(game_options.settings.display_option_b, value);
}

int32_t is_widescreen()
{
    return game_options.settings.widescreen;
}

void set_widescreen(int32_t on)
{
    store(game_options.settings.widescreen, on);
}

void get_team_manager_selection(int32_t& first, int32_t& second)
{
    first = game_options.settings.team_manager_selection[0];
    second = game_options.settings.team_manager_selection[1];
}

void set_team_manager_selection(int32_t first, int32_t second)
{
    int32_t* selection = game_options.settings.team_manager_selection;
    mark_changed_if(selection[0] != first || selection[1] != second);
    selection[0] = first;
    selection[1] = second;
}

float get_menu_music_volume()
{
    return game_options.settings.menu_music_volume;
}

void set_menu_music_volume(float volume)
{
    store(game_options.settings.menu_music_volume, volume);
    set_music_volume(volume);
}

float get_in_game_music_volume()
{
    return game_options.settings.in_game_music_volume;
}

void set_in_game_music_volume(float volume)
{
    store(game_options.settings.in_game_music_volume, volume);
}

float get_sound_volume()
{
    return game_options.settings.sound_volume;
}

void set_sound_volume(float volume)
{
    store(game_options.settings.sound_volume, volume);
}

float get_speech_volume()
{
    return game_options.settings.speech_volume;
}

void set_speech_volume(float volume)
{
    store(game_options.settings.speech_volume, volume);
}

int32_t get_race_grid_mark()
{
    return game_options.game.race_grid_mark;
}

void set_race_grid_mark(int32_t mark)
{
    store(game_options.game.race_grid_mark, mark);
}

int32_t get_game_type()
{
    return game_options.game.game_type;
}

void set_game_type(int32_t type)
{
    if (type == GAME_TYPE_CHAMPIONSHIP || type == GAME_TYPE_TIME_TRIAL || type == GAME_TYPE_CHALLENGE) {
        set_human_player_count(1);
    }
    store(game_options.game.game_type, type);
}

int32_t get_selected_track_index()
{
    return game_options.game.selected_track;
}

void set_selected_track(const t_track_record* track)
{
    if (track == nullptr) {
        store(game_options.game.selected_track, NO_TRACK);
        return;
    }
    if (track->track_id == game_options.game.selected_track) {
        if (get_game_type() != GAME_TYPE_SINGLE_RACE) {
            set_weather_setting(0);
        }
        return;
    }
    store(game_options.game.selected_track, track->track_id);
    set_weather_setting(0);
}

int32_t get_current_track_index()
{
    switch (get_game_type()) {
    case GAME_TYPE_CHAMPIONSHIP: {
        const t_track_record* track = get_schedule_track(get_championship_race_index());
        return track != nullptr ? track->track_id : NO_TRACK;
    }
    case GAME_TYPE_CHALLENGE: {
        const t_track_record* track =
            get_challenge_race_track(get_challenge_index(), get_challenge_race_index());
        return track != nullptr ? track->track_id : NO_TRACK;
    }
    default:
        return game_options.game.selected_track;
    }
}

t_track_record* get_current_track()
{
    const int32_t index = get_current_track_index();
    return index >= 0 && index < TRACK_LIMIT ? get_track(index) : nullptr;
}

int32_t get_mandatory_pit_stops()
{
    return get_game_type() == GAME_TYPE_TIME_TRIAL ? 0 : game_options.game.mandatory_pit_stops;
}

void set_mandatory_pit_stops(int32_t stops)
{
    store(game_options.game.mandatory_pit_stops, stops);
}

int32_t get_number_of_laps()
{
    return game_options.game.number_of_laps;
}

void set_number_of_laps(int32_t laps)
{
    store(game_options.game.number_of_laps, std::clamp(laps, 1, LAPS_LIMIT));
}

int32_t get_race_laps()
{
    if (get_session_type() == SESSION_TYPE_QUALIFYING) {
        return QUALIFYING_LAPS;
    }
    if (get_human_player_count() == 0) {
        return ATTRACT_RACE_LAPS;
    }
    if (is_career_test_session() != 0) {
        return TEST_SESSION_LAPS;
    }
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        return get_track_skill_value();
    }
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        return get_challenge_race_laps(get_challenge_index(), get_challenge_race_index());
    }
    const int32_t laps = game_options.game.number_of_laps;
    return get_skill_level() == SKILL_LEVEL_EXTREME ? std::max(laps, STANDARD_RACE_LAPS)
                                                    : std::min(laps, STANDARD_RACE_LAPS);
}

int32_t get_race_option_c()
{
    return game_options.game.race_option_c;
}

void set_race_option_c(int32_t value)
{
    store(game_options.game.race_option_c, value);
}

int32_t get_weather_setting()
{
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        return get_challenge_race_weather(get_challenge_index(), get_challenge_race_index());
    }
    return game_options.game.weather_setting;
}

void set_weather_setting(int32_t weather)
{
    store(game_options.game.weather_setting, weather);
}

int32_t get_race_weather()
{
    return game_options.game.race_weather;
}

void set_race_weather(int32_t value)
{
    store(game_options.game.race_weather, value);
}

int32_t get_race_option_flag()
{
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP || get_human_player_count() == 0) {
        return FIELD_SIZE_ALL_CATEGORIES;
    }
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        return get_challenge_race_field(get_challenge_index(), get_challenge_race_index());
    }
    return game_options.game.field_size_type;
}

void set_race_option_flag(int32_t type)
{
    store(game_options.game.field_size_type, type);
}

int32_t get_rolling_start()
{
    return get_session_type() == SESSION_TYPE_RACE ? game_options.game.rolling_start : 0;
}

void set_rolling_start(int32_t rolling)
{
    store(game_options.game.rolling_start, rolling);
}

void set_split_view(int32_t /*value*/)
{
    fatal_error("game.c: not allowed to call split view function");
}

int32_t get_split_view()
{
    return game_options.game.split_view;
}

int32_t get_option_84()
{
    return game_options.game.option_84;
}

void set_option_84(int32_t value)
{
    store(game_options.game.option_84, value);
}

int32_t get_cheat_option()
{
    return game_options.game.cheat_option;
}

int32_t get_auto_save()
{
    return game_options.game.auto_save;
}

void set_auto_save(int32_t value)
{
    store(game_options.game.auto_save, value);
}

int32_t get_max_ai_cars()
{
    return game_options.max_ai_cars;
}

int32_t get_cheat_flag(int32_t flag)
{
    return game_options.cheat_flags[checked_index(flag, CHEAT_CODE_COUNT, "cheat flag")];
}

int32_t is_competitive_session()
{
    if (is_career_test_session() != 0) {
        return 1;
    }
    if (get_game_type() == GAME_TYPE_TIME_TRIAL || get_session_type() == SESSION_TYPE_PRACTICE) {
        return 0;
    }
    return 1;
}

void choose_random_weather(float probability)
{
    set_weather_setting(0);
    const int32_t track = game_options.game.selected_track;
    if (track < 0 || track >= TRACK_LIMIT || get_track_directory_for_weather(track, WEATHER_WET) == nullptr) {
        return;
    }
    if (static_cast<float>(c_library_random()) * RANDOM_SCALE < probability) {
        set_weather_setting(WEATHER_WET);
    }
}

int32_t next_unlocked_track(int32_t track, int32_t direction)
{
    // One whole cycle at most: with every track locked there is none.
    int32_t candidate = track;
    for (int32_t step = 0; step < TRACK_LIMIT; ++step) {
        candidate = direction >= 0 ? (candidate + 1) % TRACK_LIMIT
                                   : (candidate <= 0 ? TRACK_LIMIT - 1 : candidate - 1);
        if (track_exists(candidate) && is_track_unlocked(candidate) != 0) {
            return candidate;
        }
    }
    return NO_TRACK;
}

int32_t car_setup_allowed()
{
    const int32_t players = get_human_player_count();
    if (players != 1 || is_career_test_session() != 0 || get_skill_level() == SKILL_LEVEL_EASY) {
        return 0;
    }
    return players;
}

int32_t get_human_player_count()
{
    return game_options.human_player_count;
}

void set_human_player_count(int32_t count)
{
    store(game_options.human_player_count, std::clamp(count, 0, HUMAN_PLAYER_LIMIT));
}

const char16_t* get_player_name(int32_t player)
{
    return player_slot(player).name;
}

void set_player_name(int32_t player, const char16_t* name)
{
    t_player_slot& slot = player_slot(player);
    char16_t copy[PLAYER_NAME_CAPACITY] = {};
    for (int32_t i = 0; name != nullptr && name[i] != u'\0' && i < PLAYER_NAME_CAPACITY - 1; ++i) {
        copy[i] = name[i];
    }
    mark_changed_if(std::u16string_view(copy) != std::u16string_view(slot.name));
    std::copy(std::begin(copy), std::end(copy), slot.name);
    copy_name_to_driver(player);
}

int32_t get_player_driver(int32_t player)
{
    return player_slot(player).driver_index;
}

void set_player_driver(int32_t player, int32_t driver_index)
{
    store(player_slot(player).driver_index, driver_index);
}

int32_t get_player_team_id(int32_t player)
{
    return player_slot(player).team_id;
}

void set_player_team(int32_t player, int32_t team_id)
{
    store(player_slot(player).team_id, team_id);
}

int32_t get_player_previous_team_id(int32_t player)
{
    return player_slot(player).previous_team_id;
}

void set_player_previous_team_id(int32_t player, int32_t team_id)
{
    store(player_slot(player).previous_team_id, team_id);
}

int32_t get_player_category(int32_t player)
{
    const t_player_slot& slot = player_slot(player);
    const t_driver_record* driver = get_driver(slot.driver_index);
    const t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
    if (team == nullptr) {
        team = get_team_by_id(slot.team_id);
    }
    return team != nullptr ? get_team_category(team) : -1;
}

int32_t find_player_of_driver(int32_t driver_index)
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        if (game_options.players[player].driver_index == driver_index) {
            return player;
        }
    }
    return -1;
}

int32_t is_driver_in_race(int32_t driver_index)
{
    for (int32_t player = 0; player < game_options.human_player_count; ++player) {
        if (game_options.players[player].driver_index == driver_index) {
            return 1;
        }
    }
    return 0;
}

int32_t get_player_assist(int32_t player, int32_t assist)
{
    return player_slot(player).assists[checked_index(assist, DRIVER_ASSIST_COUNT, "driver assist")];
}

void set_player_assist(int32_t player, int32_t assist, int32_t value)
{
    store(player_slot(player).assists[checked_index(assist, DRIVER_ASSIST_COUNT, "driver assist")], value);
}

int32_t is_player_assist_off(int32_t player, int32_t assist)
{
    return get_player_assist(player, assist) == 0 ? 1 : 0;
}

int32_t get_driver_assist_text(int32_t assist)
{
    return DRIVER_ASSIST_TEXTS[static_cast<std::size_t>(
        checked_index(assist, DRIVER_ASSIST_COUNT, "driver assist"))];
}

int32_t get_player_action_key(int32_t player, int32_t action)
{
    const t_player_slot& slot = player_slot(player);
    return slot
        .key_maps[slot.controller_type][checked_index(action, CONTROLLER_ACTION_COUNT, "controller action")];
}

void set_player_action_key(int32_t player, int32_t action, int32_t key)
{
    t_player_slot& slot = player_slot(player);
    store(slot.key_maps[slot.controller_type]
                       [checked_index(action, CONTROLLER_ACTION_COUNT, "controller action")],
          key);
}

int32_t get_controller_action_text(int32_t action)
{
    return CONTROLLER_ACTION_TEXTS[static_cast<std::size_t>(
        checked_index(action, CONTROLLER_ACTION_COUNT, "controller action"))];
}

int32_t has_duplicate_action_keys(int32_t player)
{
    const t_player_slot& slot = player_slot(player);
    const int32_t* keys = slot.key_maps[slot.controller_type];
    for (int32_t a = 0; a < CONTROLLER_ACTION_COUNT; ++a) {
        for (int32_t b = a + 1; b < CONTROLLER_ACTION_COUNT; ++b) {
            if (keys[a] != UNBOUND_KEY && keys[a] == keys[b]) {
                return 1;
            }
        }
    }
    return 0;
}

int32_t get_player_camera_view(int32_t player)
{
    return player_view(player).camera_view;
}

void set_player_camera_view(int32_t player, int32_t view)
{
    t_player_view_options& options = player_view(player);
    if (is_game_running() == 0) {
        mark_changed_if(options.camera_view != view);
    }
    options.camera_view = view;
}

int32_t get_player_speed_in_mph(int32_t player)
{
    return player_view(player).speed_in_mph;
}

void set_player_speed_in_mph(int32_t player, int32_t mph)
{
    store(player_view(player).speed_in_mph, mph);
}

int32_t get_player_controller_type(int32_t player)
{
    return player_slot(player).controller_type;
}

void set_player_controller_type(int32_t player, int32_t type)
{
    store(player_slot(player).controller_type, checked_index(type, CONTROLLER_TYPE_COUNT, "controller type"));
}

int32_t get_player_controller_vibration(int32_t player)
{
    return player_view(player).controller_vibration;
}

void set_player_controller_vibration(int32_t player, int32_t vibration)
{
    store(player_view(player).controller_vibration, vibration);
}

int32_t get_controller_input_kind(int32_t controller_type)
{
    return CONTROLLER_TYPES[static_cast<std::size_t>(
                                checked_index(controller_type, CONTROLLER_TYPE_COUNT, "controller type"))]
        .input_kind;
}

int32_t get_controller_force_feedback_kind(int32_t controller_type)
{
    return CONTROLLER_TYPES[static_cast<std::size_t>(
                                checked_index(controller_type, CONTROLLER_TYPE_COUNT, "controller type"))]
        .force_feedback_kind;
}

void swap_player_slots(int32_t a, int32_t b)
{
    std::swap(player_slot(a), player_slot(b));
}

int32_t get_player_practice_flag(int32_t player)
{
    if (car_setup_allowed() == 0 || get_session_type() != SESSION_TYPE_PRACTICE) {
        return 0;
    }
    return player_slot(player).practice_flag;
}

void set_player_practice_flag(int32_t player, int32_t flag)
{
    store(player_slot(player).practice_flag, flag);
}

void put_player_in_team(int32_t player, int32_t team_id)
{
    t_player_slot& slot = player_slot(player);
    t_driver_record* own = get_driver(slot.driver_index);
    if (own == nullptr) {
        return;
    }
    if (slot.replaced_driver_index >= 0) {
        put_back_replaced_driver(slot);
    } else if (team_id < 0) {
        t_team_record* team = get_driver_team(own);
        t_driver_record* free_driver = find_best_free_driver();
        if (team != nullptr && free_driver != nullptr) {
            replace_team_driver(team, free_driver, own);
        }
    }
    t_team_record* team = team_id >= 0 ? get_team_by_id(team_id) : nullptr;
    if (team == nullptr) {
        return;
    }
    // A free seat taken in another team is given up: a driver sits in one team only.
    if (t_team_record* current = get_driver_team(own); current != nullptr && current != team) {
        replace_team_driver(current, nullptr, own);
    }
    if (get_driver_team(own) == team) {
        return;
    }
    const bool forced =
        get_game_type() == GAME_TYPE_CHALLENGE &&
        get_challenge_player_car_insert_type(get_challenge_index()) == CHALLENGE_PLAYER_CAR_ADD;
    if (forced || count_team_drivers(team) < TEAM_DRIVER_SEATS) {
        // Nobody is replaced; the player's car is the team's, so the player takes its free seat.
        if (count_team_drivers(team) < TEAM_DRIVER_SEATS) {
            replace_team_driver(team, own, nullptr);
        }
        return;
    }
    for (int32_t seat = 0; seat < TEAM_DRIVER_SEATS; ++seat) {
        t_driver_record* seated = get_team_driver(team, seat);
        if (seated != nullptr && !driven_by_human(seated)) {
            slot.replaced_driver_index = get_driver_index(seated);
            replace_team_driver(team, own, seated);
            return;
        }
    }
}

char* get_input_device_name(int32_t index)
{
    return game_options.devices.names[checked_index(index, INPUT_DEVICE_NAME_COUNT, "input device")];
}

t_input_device_choice& get_player_input_device_choice(int32_t player)
{
    player_slot(player);
    return game_options.devices.choices[player];
}

void set_game_data_changed(int32_t changed)
{
    flags.game_data_changed = changed;
}

int32_t game_data_needs_saving()
{
    return flags.saving_enabled != 0 ? flags.game_data_changed : 0;
}

void set_saving_enabled(int32_t enabled)
{
    flags.saving_enabled = enabled;
}

int32_t get_saving_enabled()
{
    return flags.saving_enabled;
}

int32_t enter_cheat_code(const char16_t* text)
{
    const std::u16string_view entered(text != nullptr ? text : u"");
    for (int32_t code = 0; code < CHEAT_CODE_COUNT; ++code) {
        if (entered == CHEAT_CODES[static_cast<std::size_t>(code)]) {
            apply_cheat_code(code);
            set_game_data_changed(0);
            return 1;
        }
    }
    return 0;
}

int32_t pack_game_data_options(t_bit_pack_buffer* buffer)
{
    return pack_block(buffer, &game_options.game, sizeof(game_options.game));
}

int32_t unpack_game_data_options(t_bit_pack_buffer* buffer)
{
    t_options_game_data game{};
    unpack_bytes(buffer, &game, sizeof(game));
    if (!game_data_valid(game)) {
        return REJECTED_BLOCK;
    }
    game_options.game = game;
    const int32_t track = game_options.game.selected_track;
    if (track < 0 || track >= TRACK_LIMIT) {
        game_options.game.selected_track = next_unlocked_track(-1, +1);
    }
    return sizeof(game_options.game);
}

int32_t pack_settings_options(t_bit_pack_buffer* buffer)
{
    // The front-end settings carry the game's unlocks that belong to no database record.
    const int32_t extreme_skill = is_extreme_skill_enabled();
    std::memcpy(game_options.front_end_settings + EXTREME_SKILL_UNLOCK_OFFSET, &extreme_skill,
                sizeof(extreme_skill));
    for (int32_t key = 0; key < KEYBOARD_MAP_KEYS; ++key) {
        const int32_t code =
            get_keyboard_key_for_action(key / KEYBOARD_ACTION_COUNT, key % KEYBOARD_ACTION_COUNT);
        std::memcpy(game_options.front_end_settings + KEYBOARD_MAP_OFFSET + key * 4, &code, sizeof(code));
    }
    pack_block(buffer, &game_options.settings, sizeof(game_options.settings));
    pack_block(buffer, game_options.front_end_settings, FRONT_END_SETTINGS_BYTES);
    return sizeof(game_options.settings) + FRONT_END_SETTINGS_BYTES;
}

int32_t unpack_settings_options(t_bit_pack_buffer* buffer)
{
    t_options_settings settings{};
    uint8_t front_end_settings[FRONT_END_SETTINGS_BYTES];
    unpack_bytes(buffer, &settings, sizeof(settings));
    unpack_bytes(buffer, front_end_settings, FRONT_END_SETTINGS_BYTES);
    int32_t extreme_skill = 0;
    std::memcpy(&extreme_skill, front_end_settings + EXTREME_SKILL_UNLOCK_OFFSET, sizeof(extreme_skill));
    std::array<int32_t, KEYBOARD_MAP_KEYS> keyboard_map{};
    std::memcpy(keyboard_map.data(), front_end_settings + KEYBOARD_MAP_OFFSET, sizeof(keyboard_map));
    const bool map_kept =
        std::any_of(keyboard_map.begin(), keyboard_map.end(), [](int32_t c) { return c != 0; });
    const bool map_valid = std::all_of(keyboard_map.begin(), keyboard_map.end(),
                                       [](int32_t c) { return within(c, 1, KEYBOARD_CODE_LAST); });
    if (!settings_valid(settings) || !within(extreme_skill, 0, 1) || (map_kept && !map_valid)) {
        return REJECTED_BLOCK;
    }
    game_options.settings = settings;
    std::copy(std::begin(front_end_settings), std::end(front_end_settings), game_options.front_end_settings);
    set_extreme_skill_enabled(extreme_skill);
    if (map_kept) {
        for (int32_t key = 0; key < KEYBOARD_MAP_KEYS; ++key) {
            set_keyboard_key_for_action(key / KEYBOARD_ACTION_COUNT, key % KEYBOARD_ACTION_COUNT,
                                        keyboard_map[static_cast<std::size_t>(key)]);
        }
    }
    game_options.settings.language_index = read_game_language();
    return sizeof(game_options.settings) + FRONT_END_SETTINGS_BYTES;
}

int32_t pack_cheat_options(t_bit_pack_buffer* buffer)
{
    return pack_block(buffer, game_options.cheat_flags, sizeof(game_options.cheat_flags));
}

int32_t unpack_cheat_options(t_bit_pack_buffer* buffer)
{
    unpack_bytes(buffer, game_options.cheat_flags, sizeof(game_options.cheat_flags));
    return sizeof(game_options.cheat_flags);
}

int32_t pack_player_options(t_bit_pack_buffer* buffer)
{
    pack_block(buffer, &game_options.human_player_count, sizeof(int32_t));
    pack_block(buffer, game_options.players, sizeof(game_options.players));
    return sizeof(int32_t) + sizeof(game_options.players);
}

int32_t unpack_player_options(t_bit_pack_buffer* buffer)
{
    int32_t controller_types[HUMAN_PLAYER_LIMIT];
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        controller_types[player] = game_options.players[player].controller_type;
    }
    int32_t count = 0;
    std::array<t_player_slot, HUMAN_PLAYER_LIMIT> players{};
    unpack_bytes(buffer, &count, sizeof(count));
    unpack_bytes(buffer, players.data(), sizeof(game_options.players));
    if (!within(count, 0, HUMAN_PLAYER_LIMIT) ||
        !std::all_of(players.begin(), players.end(), player_slot_valid)) {
        return REJECTED_BLOCK;
    }
    game_options.human_player_count = count;
    std::copy(players.begin(), players.end(), game_options.players);
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        game_options.players[player].controller_type = controller_types[player];
        copy_name_to_driver(player);
    }
    return sizeof(int32_t) + sizeof(game_options.players);
}

int32_t pack_view_options(t_bit_pack_buffer* buffer)
{
    pack_block(buffer, game_options.player_view_options, sizeof(game_options.player_view_options));
    pack_block(buffer, game_options.devices.names, sizeof(game_options.devices.names));
    pack_block(buffer, game_options.devices.choices, sizeof(game_options.devices.choices));
    return sizeof(game_options.player_view_options) + sizeof(t_input_devices);
}

int32_t unpack_view_options(t_bit_pack_buffer* buffer)
{
    unpack_bytes(buffer, game_options.player_view_options, sizeof(game_options.player_view_options));
    t_input_devices& saved = game_options.saved_devices;
    unpack_bytes(buffer, saved.names, sizeof(saved.names));
    unpack_bytes(buffer, saved.choices, sizeof(saved.choices));
    // Choices made with other devices attached would point at the wrong device.
    if (same_device_names(saved, game_options.devices)) {
        for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
            game_options.devices.choices[player].device_index = saved.choices[player].device_index;
        }
    }
    return sizeof(game_options.player_view_options) + sizeof(t_input_devices);
}

int32_t game_feature_stub_off()
{
    return 0;
}

void empty_options_hook() {}
