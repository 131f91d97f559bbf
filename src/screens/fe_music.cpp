#include "screens/fe_music.h"

#include <vector>

#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "screens/fe_sound_table.h"

namespace {

constexpr int32_t NO_TRACK = -1;

struct t_music_playlist {
    std::vector<int32_t> ids;
    int32_t next;
    int32_t current;
    int32_t last_front_end_track;
    float volume;
    int32_t seed;
};

t_music_playlist playlist = {{}, 0, 0, NO_TRACK, 1.0f, 0};

int32_t length()
{
    return static_cast<int32_t>(playlist.ids.size());
}

int32_t after(int32_t index)
{
    return index + 1 < length() ? index + 1 : 0;
}

int32_t play_entry(int32_t index)
{
    return play_music_file(get_sound_sample(playlist.ids[static_cast<std::size_t>(index)]), playlist.volume);
}

// The magnitude is taken unsigned: the most negative seed has no positive twin.
uint32_t magnitude(int32_t value)
{
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace

void init_music_playlist()
{
    if (playlist.seed == 0) {
        const int32_t now = read_timer();
        playlist.seed = now != 0 ? now : 1;
    }
    playlist.last_front_end_track = NO_TRACK;
    playlist.volume = 1.0f;
    playlist.ids.clear();
    playlist.next = 0;
    playlist.current = 0;
}

void build_music_playlist(int32_t first_id, int32_t last_id, int32_t shuffle)
{
    playlist.ids.clear();
    playlist.next = 0;
    playlist.current = 0;
    const int32_t count = last_id - first_id + 1;
    for (int32_t i = 0; i < count; ++i) {
        playlist.ids.push_back(first_id + i);
    }
    if (shuffle == 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        playlist.seed = static_cast<int32_t>(static_cast<uint32_t>(playlist.seed) * 1103515245u + 12345u);
        const auto j = static_cast<int32_t>(magnitude(playlist.seed) % static_cast<uint32_t>(count));
        std::swap(playlist.ids[static_cast<std::size_t>(i)], playlist.ids[static_cast<std::size_t>(j)]);
    }
}

std::span<const int32_t> get_music_playlist()
{
    return playlist.ids;
}

void set_music_shuffle_seed(int32_t seed)
{
    playlist.seed = seed;
}

void start_front_end_music()
{
    build_music_playlist(SOUND_MUSIC_FRONT_FIRST, SOUND_MUSIC_FRONT_LAST, 0);
    set_music_end_callback(replay_current_music_track);
    if (playlist.last_front_end_track != NO_TRACK) {
        play_music_track(playlist.last_front_end_track);
    }
}

void play_music_track(int32_t index)
{
    if (is_music_playing() != 0 && index == playlist.current) {
        return;
    }
    if (index < 0 || index >= length()) {
        return;
    }
    play_entry(index);
    playlist.current = index;
    playlist.next = after(index);
    playlist.last_front_end_track = index;
}

void start_race_music()
{
    build_music_playlist(SOUND_MUSIC_INGAME_FIRST, SOUND_MUSIC_INGAME_LAST, 1);
    set_music_end_callback(play_next_music_track);
}

void play_next_music_track()
{
    if (is_music_available() == 0 || length() == 0) {
        return;
    }
    for (int32_t attempt = 0; attempt < length(); ++attempt) {
        playlist.current = playlist.next;
        const int32_t started = play_entry(playlist.current);
        playlist.next = after(playlist.next);
        if (started != 0) {
            return;
        }
    }
}

void replay_current_music_track()
{
    if (is_music_available() == 0 || length() == 0) {
        return;
    }
    play_entry(playlist.current);
    playlist.next = after(playlist.current);
}

void stop_music()
{
    stop_music_segment();
    update_sound_manager();
}

void set_music_volume(float volume)
{
    playlist.volume = volume;
    set_music_volume_level(volume);
}

float get_current_music_volume()
{
    return playlist.volume;
}
