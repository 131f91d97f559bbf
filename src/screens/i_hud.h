// The head-up display over each human player's view: its screen and per-player containers, built
// once; its pictures, loaded per race; the per-frame drawing order of the panels; the timed player
// messages, the wrong-way and paused notices, the pit-exit countdown, the end-of-session band, the
// start lights and the demo-mode texts. The race board is i_board, the panels i_map, i_dials,
// i_rcmess, i_mirror and i_pitstop.
//
// Positions are fractions of the player's HUD viewport times the display's width or height.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"

struct t_ui_object;

inline constexpr int32_t HUD_TEXT_LENGTH = 64;  // wide characters, without the terminator
using t_hud_text = std::array<char16_t, HUD_TEXT_LENGTH + 1>;
inline constexpr int32_t HUD_PLAYER_COUNT = 2;
inline constexpr int32_t HUD_SCREEN_NUMBER = 200;

// HUD colour words: alpha in the top byte, then red, green, blue.
inline constexpr uint32_t HUD_SHADOW_COLOUR = 0xFF000000U;
inline constexpr uint32_t HUD_LABEL_COLOUR = 0xFFA52721U;
inline constexpr uint32_t HUD_HIGHLIGHT_COLOUR = 0xFFE1B648U;
inline constexpr uint32_t HUD_TEXT_COLOUR = 0xFFDCDCDCU;
inline constexpr uint32_t HUD_NOTICE_COLOUR = 0x00AD4143U;  // the alpha byte blinks
inline constexpr uint32_t HUD_DEMO_PROMPT_COLOUR = 0xFF507CABU;

// The HUD's fonts (slots of the UI's fonts).
enum t_hud_font : int32_t {
    HUD_FONT_MESSAGE = 1,
    HUD_FONT_SMALL = 2,
    HUD_FONT_NOTICE = 3,
    // The end-of-session band's. The game loads no font 6, so the band draws in the font that is
    // current when the UI draws it: the HUD leaves the message font current for it.
    HUD_FONT_BAND = 6,
};

inline constexpr float HUD_SPLIT_SECONDS = 4.0f;
inline constexpr float HUD_FASTEST_LAP_SECONDS = 5.0f;
inline constexpr float HUD_POSITION_SETTLE_SECONDS = 0.5f;

// The split texts of a checkpoint, or the gap to the car ahead.
struct t_hud_text_group {
    t_hud_text label;
    t_hud_text time;
    t_hud_text difference;
    float seconds;  // left to show; 0 = none
};

struct t_hud_player {
    t_ui_object* container;  // every panel of the player is its child
    t_ui_object* band;       // the end-of-session band
    t_hud_text message;      // message 1
    float message_seconds;
    t_hud_text title;  // message 2: a title over a line
    t_hud_text line;
    float title_seconds;
    int32_t wrong_way;
    float blink_timer;  // seconds, 1 down to 0
    t_hud_text_group split;
    std::array<t_hud_text_group, 2> gaps;
    int32_t shown_position;  // the race board's position, in the category from 0
    float position_timer;    // seconds the actual position has differed from the shown one
};

// The start lights' banner.
enum t_start_banner_state : int32_t {
    START_BANNER_HIDDEN = 0,
    START_BANNER_SHOWN = 1,
    START_BANNER_FADING_IN = 2,
    START_BANNER_FADING_OUT = 3,
};

// The race-state word: start lights 0 to 4, 4 being the go.
enum t_hud_race_state : int32_t {
    HUD_RACE_STATE_LIGHTS_OFF = 0,
    HUD_RACE_STATE_FIRST_LIGHT = 1,
    HUD_RACE_STATE_SECOND_LIGHT = 2,
    HUD_RACE_STATE_THIRD_LIGHT = 3,
    HUD_RACE_STATE_GO = 4,
};

struct t_start_lights {
    int32_t race_state;  // t_hud_race_state
    int32_t banner;      // t_start_banner_state
    float timer;         // seconds
    float height;        // top of the picture, a fraction of the screen
};

// Once, when all screens are made.
void build_hud();
// The per-race pictures of the panels: from the start and the end of a race session.
void load_hud_graphics();
void free_hud_graphics();
// When the in-game input layer is pushed: the HUD screen on top, then reset_hud.
void show_hud_screen();
// Every per-player text and timer back to its start; also after a restart.
void reset_hud();
// When the in-game input layer is popped.
void free_hud();
// Once per drawn frame for each player entity, from the race view's overlay pass.
void update_hud(t_entity* player);

// The HUD screen and a player's record (players 0 and 1; another index reads player 0's).
t_ui_object* get_hud_screen();
t_hud_player& get_hud_player(int32_t player);
const t_start_lights& get_start_lights();

// Message 1 (and message 2, a title over a line) for the player whose camera views the entity,
// player 0 when the entity is null or no player views it. Texts are cut to 64 characters; a null
// text is empty.
void set_player_hud_text(t_entity* entity, const char16_t* text, float seconds);
void set_player_hud_title_text(t_entity* entity, const char16_t* title, const char16_t* line, float seconds);
void set_player_wrong_way_flag(t_entity* entity);
// The alpha factor of a timed message with this many seconds left: full, then down to nothing
// over its last half second.
float get_hud_message_alpha(float seconds_left);
// The big digit of the pit-exit countdown: the whole seconds left plus one, at most 9; 0 (none)
// once the delay has run out.
int32_t get_pit_exit_countdown_digit(float delay_seconds);
// The session of player p (0 or 1) has ended: the band shows the result in place of the panels.
void show_session_end_band(int32_t player);

// The race-state word; values outside 0 to 4 are clamped.
void set_hud_race_state(int32_t state);
int32_t get_hud_race_state();
bool is_hud_start_go();
void reset_start_lights();
void advance_start_lights_timer();

// The player's HUD viewport as fractions of the screen.
struct t_hud_viewport {
    float x;
    float y;
    float width;
    float height;
};
t_hud_viewport get_player_hud_viewport(t_entity* player);
t_hud_viewport get_player_hud_viewport_by_id(int32_t player_id);

// The player index (0 or 1) whose camera views the entity; 0 when none does.
int32_t get_hud_player_index(t_entity* entity);

// Copies a wide text into a HUD text, or appends to one, cut at 64 characters; null adds nothing.
void copy_hud_text(t_hud_text& destination, const char16_t* text);
void append_hud_text(t_hud_text& text, const char16_t* part);
void append_hud_number(t_hud_text& text, int32_t number);

// Fills the race's services and the car's frame steps with the HUD's functions; at start-up.
void install_hud_links();
