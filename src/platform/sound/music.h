// Music: one piece at a time from "sounds\music", and a second player for single sound files.
//
// A piece is a PCM wav file (8 or 16 bits, mono or stereo) named by a sample record's file name;
// it is loaded whole and played once. When it ends the music-end callback runs, and the game's
// playlist starts its next entry from there: a playlist is the game's list of sample records.
#pragma once

#include <cstdint>

#include "platform/sound/sound_manager.h"

inline constexpr const char* MUSIC_FOLDER = "sounds\\music";

using t_music_end_callback = void (*)();

// Run once by the game main; music is unavailable without a sound device.
void init_music();
void init_direct_music();
void release_music();
void release_direct_music();

// 1 when the piece plays, 0 otherwise (no file, an unreadable file, no music, music switched off).
int32_t play_music_file(t_sound_sample* sample, float volume);
// The "nomusic" and "nostream" switches turn music off (0) for the run; on (1) by default.
void set_music_enabled(int32_t enabled);
int32_t stop_music_segment();
// A pause and resume pair: focus loss and gain, and the pause of all sounds. Music plays again
// once every pause has been resumed, from where it stopped.
void pause_music();
void resume_music();
void set_music_volume_level(float volume);
int32_t get_music_master_volume();  // hundredths of a decibel
int32_t is_music_available();
int32_t is_music_playing();
void set_music_end_callback(t_music_end_callback callback);
void update_music();

// The second player.
void set_sound_file_sample(t_sound_sample* sample, const char* name);
int32_t play_sample_file(t_sound_sample* sample, float volume);
int32_t is_sample_file_playing();
// Stops and releases what the second player plays (the race engineer's speech among it).
void stop_sample_file();
