#include "screens/fe_sounds.h"

#include "platform/sound/music.h"

void stop_music()
{
    stop_music_segment();
}

void start_front_end_music() {}

void start_race_music() {}

void play_next_music_track() {}

void prepare_race_sounds() {}

void release_race_sound_table() {}

void commit_sound_voice_lists() {}

void update_queued_sounds() {}
