// The game's own layer over the sound manager: whether sound is on, the front end's five voices,
// the voices the race's sound effects make, and the race sound state of a session.
#pragma once

#include <cstdint>

struct t_sound_channel;

// The front end's voices, replayed by play_ui_sound.
enum t_ui_voice : int32_t {
    UI_VOICE_ACCEPT = 0,
    UI_VOICE_BACK,
    UI_VOICE_DISABLED,
    UI_VOICE_NAVIGATE,
    UI_VOICE_SWOOSH,
    UI_VOICE_COUNT,
};

// Starts the sound manager and, when there is sound, loads the sound table and readies the
// playlists. Without a sound device the game runs silent.
void init_game_sound();
int32_t is_game_sound_available();

// Prepares the five voices (ui_init calls it once).
void create_ui_voices();
t_sound_channel* get_ui_voice(int32_t voice);
// Plays the voice again from its start at the volume given.
void play_ui_sound(int32_t voice, float volume);

// A voice of sound `sound_id` prepared, not started, with play_sound_sample's arguments; counted
// while it lives. Null when sound is off or the sound has no sample.
t_sound_channel* create_counted_voice(int32_t sound_id, float pan, int32_t frequency, float volume,
                                      int32_t loop, int32_t keep, int32_t user_data);
// Stops and frees a voice made by create_counted_voice.
void release_counted_voice(t_sound_channel* voice);
int32_t get_counted_voice_count();
// The rate a voice of the sound plays at as recorded: its table rate.
int32_t get_sound_effect_sample(int32_t sound_id);

// A session's sound state: the voice lists and the speech queue start empty, and are emptied
// again when the session ends.
void prepare_race_sounds();
void release_race_sound_table();

// Callbacks that do nothing, for the game flow's hooks.
void null_ui_callback();
void null_race_callback();
