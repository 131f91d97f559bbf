#include "platform/sound/music.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "host/host_audio.h"
#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/sound/streamed.h"

namespace {

constexpr int32_t UNKNOWN_FILE_SIZE = -1;
constexpr float HUNDREDTHS_PER_DECIBEL_20 = 2000.0f;  // gain = 10^(hundredths / 2000)

// One player: the piece it holds and how it plays.
struct t_music_player {
    int32_t available;
    t_host_sound* segment;        // the loaded piece, null without one
    int32_t file_size;            // bytes, UNKNOWN_FILE_SIZE without a piece
    std::size_t paused_position;  // bytes
    int32_t pause_depth;          // pauses not yet resumed
    int32_t paused;               // the piece was stopped by a pause
    int32_t master_volume;        // hundredths of a decibel
};

struct t_music_state {
    t_music_player music;
    t_music_player file_player;  // single sound files
    t_music_end_callback end_callback;
    int32_t enabled;  // 0: music pieces never start; single sound files still play
};

t_music_state music_state = {{0, nullptr, UNKNOWN_FILE_SIZE, 0, 0, 0, SOUND_VOLUME_FULL},
                             {0, nullptr, UNKNOWN_FILE_SIZE, 0, 0, 0, SOUND_VOLUME_FULL},
                             nullptr,
                             1};

float gain_of(int32_t hundredths)
{
    return hundredths <= SOUND_VOLUME_SILENT
               ? 0.0f
               : std::pow(10.0f, static_cast<float>(hundredths) / HUNDREDTHS_PER_DECIBEL_20);
}

constexpr t_host_sample_format format_of(const t_wav_layout& layout)
{
    if (layout.bits_per_sample == 8) {
        return layout.channels == 1 ? HOST_SAMPLE_MONO_8 : HOST_SAMPLE_STEREO_8;
    }
    return layout.channels == 1 ? HOST_SAMPLE_MONO_16 : HOST_SAMPLE_STEREO_16;
}

void set_player_volume(t_music_player& player, float volume)
{
    player.master_volume = lookup_sound_volume(volume);
    host_set_sound_gain(player.segment, gain_of(player.master_volume));
}

int32_t unload(t_music_player& player)
{
    if (player.segment == nullptr) {
        return 1;
    }
    host_stop_sound(player.segment);
    host_release_sound(player.segment);
    player.segment = nullptr;
    player.file_size = UNKNOWN_FILE_SIZE;
    player.paused = 0;
    player.paused_position = 0;
    return 1;
}

// The whole piece in a sound of its own, not positional: music never moves with the listener.
t_host_sound* load_piece(const std::string& path, int32_t& file_size)
{
    if (file_exists(path.c_str()) == 0) {
        return nullptr;
    }
    file_size = get_file_size(path.c_str());
    // The music loader reads its pieces itself, beside the file layer: a piece starts while the
    // front end's background movie streams, which the file layer's opens must not do.
    std::FILE* file = std::fopen(host_resolve_path(path.c_str()).c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    t_wav_layout layout;
    const t_wav_error error = read_wav_layout(file, file_size, layout);
    t_host_sound* piece = nullptr;
    if (error == WAV_OK) {
        piece = host_create_sound(format_of(layout), static_cast<int32_t>(layout.sample_rate),
                                  layout.data_size, false);
    } else {
        debug_log_printf("music: %s skipped: %s", path.c_str(), wav_error_text(error));
    }
    if (piece != nullptr) {
        const std::span<uint8_t> data = host_lock_sound(piece);
        const bool read = std::fseek(file, static_cast<long>(layout.data_offset), SEEK_SET) == 0 &&
                          std::fread(data.data(), 1, data.size(), file) == data.size();
        host_unlock_sound(piece);
        if (!read) {
            debug_log_printf("music: %s could not be read", path.c_str());
            host_release_sound(piece);
            piece = nullptr;
        }
    }
    std::fclose(file);
    return piece;
}

int32_t start_piece(t_music_player& player, const std::string& path, float volume)
{
    unload(player);
    int32_t file_size = UNKNOWN_FILE_SIZE;
    player.segment = load_piece(path, file_size);
    if (player.segment == nullptr) {
        return 0;
    }
    player.file_size = file_size;
    set_player_volume(player, volume);
    player.paused_position = 0;
    player.paused = 0;
    host_set_sound_position_bytes(player.segment, 0);
    // Under a pause the piece waits for the resume.
    if (player.pause_depth > 0) {
        player.paused = 1;
        return 1;
    }
    return host_play_sound(player.segment, false) ? 1 : 0;
}

}  // namespace

void init_music()
{
    if (music_state.music.available != 0) {
        return;
    }
    music_state.music.available = init_direct_sound();
    if (music_state.music.available != 0) {
        register_shutdown_function(release_music);
    }
}

void init_direct_music()
{
    if (music_state.file_player.available != 0) {
        return;
    }
    music_state.file_player.available = init_direct_sound();
    if (music_state.file_player.available != 0) {
        register_shutdown_function(release_direct_music);
    }
}

void release_music()
{
    unload(music_state.music);
    music_state.music = {0, nullptr, UNKNOWN_FILE_SIZE, 0, 0, 0, SOUND_VOLUME_FULL};
    music_state.end_callback = nullptr;
}

void release_direct_music()
{
    unload(music_state.file_player);
    music_state.file_player = {0, nullptr, UNKNOWN_FILE_SIZE, 0, 0, 0, SOUND_VOLUME_FULL};
}

int32_t play_music_file(t_sound_sample* sample, float volume)
{
    if (music_state.music.available == 0 || music_state.enabled == 0) {
        return 0;
    }
    if (get_sound_sample_count() == 0) {
        release_music();
        return 0;
    }
    stop_music_segment();
    if (sample == nullptr || sample->file_name[0] == '\0') {
        return 0;
    }
    return start_piece(music_state.music, std::string(MUSIC_FOLDER) + "\\" + sample->file_name, volume);
}

void set_music_enabled(int32_t enabled)
{
    music_state.enabled = enabled != 0 ? 1 : 0;
    if (music_state.enabled == 0) {
        stop_music_segment();
    }
}

int32_t stop_music_segment()
{
    return unload(music_state.music);
}

void pause_music()
{
    t_music_player& player = music_state.music;
    if (player.available == 0) {
        return;
    }
    ++player.pause_depth;
    if (player.file_size == UNKNOWN_FILE_SIZE || player.segment == nullptr || player.paused != 0) {
        return;
    }
    player.paused_position = host_get_sound_position_bytes(player.segment);
    host_stop_sound(player.segment);
    player.paused = 1;
}

void resume_music()
{
    t_music_player& player = music_state.music;
    if (player.available == 0 || player.pause_depth == 0) {
        return;
    }
    if (--player.pause_depth > 0 || player.paused == 0 || player.segment == nullptr) {
        return;
    }
    player.paused = 0;
    host_set_sound_position_bytes(player.segment, player.paused_position);
    host_play_sound(player.segment, false);
}

void set_music_volume_level(float volume)
{
    set_player_volume(music_state.music, volume);
}

int32_t get_music_master_volume()
{
    return music_state.music.master_volume;
}

int32_t is_music_available()
{
    return music_state.music.available;
}

int32_t is_music_playing()
{
    return music_state.music.segment != nullptr && host_sound_playing(music_state.music.segment) ? 1 : 0;
}

void set_music_end_callback(t_music_end_callback callback)
{
    if (music_state.music.available != 0) {
        music_state.end_callback = callback;
    }
}

void update_music()
{
    t_music_player& player = music_state.music;
    if (player.available == 0 || player.segment == nullptr || player.paused != 0 ||
        host_sound_playing(player.segment)) {
        return;
    }
    // The piece has played to its end.
    stop_music_segment();
    if (music_state.end_callback != nullptr) {
        music_state.end_callback();
    }
}

void set_sound_file_sample(t_sound_sample* sample, const char* name)
{
    if (sample == nullptr) {
        return;
    }
    sample->buffer = nullptr;
    sample->streamed = 1;
    set_sample_file_name(sample, name);
}

int32_t play_sample_file(t_sound_sample* sample, float volume)
{
    t_music_player& player = music_state.file_player;
    if (player.available == 0) {
        return 0;
    }
    unload(player);
    if (sample == nullptr || sample->file_name[0] == '\0') {
        return 0;
    }
    return start_piece(player, sample->file_name, volume);
}

int32_t is_sample_file_playing()
{
    return music_state.file_player.segment != nullptr && host_sound_playing(music_state.file_player.segment)
               ? 1
               : 0;
}

void stop_sample_file()
{
    unload(music_state.file_player);
}
