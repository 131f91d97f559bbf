// The music playlists: the front end's two pieces, replayed while a screen keeps one, and the
// race's seven, shuffled and played one after another. The finish pieces are played directly by
// the screen that shows the result.
#pragma once

#include <cstdint>
#include <span>

// Seeds the shuffle from the timer the first time (a seed once set stays), forgets the front end's
// last piece and sets the music volume to 1.
void init_music_playlist();
// The playlist of ids first..last, in order or shuffled by the playlist's seed.
void build_music_playlist(int32_t first_id, int32_t last_id, int32_t shuffle);
std::span<const int32_t> get_music_playlist();
void set_music_shuffle_seed(int32_t seed);

void start_front_end_music();
// Plays piece `index` of the playlist unless it is the one playing.
void play_music_track(int32_t index);
void start_race_music();
// Starts the next piece that will start, trying each piece of the list at most once.
void play_next_music_track();
void replay_current_music_track();
void stop_music();
void set_music_volume(float volume);
float get_current_music_volume();
