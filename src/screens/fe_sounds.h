// The game's sounds and music: the front-end and race playlists, the voice lists that keep or
// stop the voices of a frame, the queued sounds and the race sound table.
//
// Still to come: only the least that the session steps and the race loop call is here.
#pragma once

void stop_music();
void start_front_end_music();
void start_race_music();
void play_next_music_track();
// The voice counts and race sound table of a session, and their release at its end.
void prepare_race_sounds();
void release_race_sound_table();
void commit_sound_voice_lists();
void update_queued_sounds();
