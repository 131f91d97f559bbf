#include "screens/fe_sounds.h"

#include <array>

#include "platform/sound/sound_manager.h"
#include "screens/fe_music.h"
#include "screens/fe_sound_table.h"
#include "screens/fe_speech.h"
#include "screens/fe_voice_lists.h"

namespace {

constexpr int32_t UI_VOICE_FREQUENCY = 22050;  // samples per second

// Sound ids of the voices, in voice order; they are prepared in the order below.
constexpr std::array<int32_t, UI_VOICE_COUNT> UI_VOICE_SOUNDS = {
    SOUND_UI_ACCEPT, SOUND_UI_BACK, SOUND_UI_DISABLED, SOUND_UI_NAVIGATE, SOUND_UI_SWOOSH};
constexpr std::array<int32_t, UI_VOICE_COUNT> UI_VOICE_ORDER = {
    UI_VOICE_NAVIGATE, UI_VOICE_SWOOSH, UI_VOICE_DISABLED, UI_VOICE_BACK, UI_VOICE_ACCEPT};

struct t_game_sound {
    int32_t available;
    int32_t voice_count;
    std::array<t_sound_channel*, UI_VOICE_COUNT> ui_voices;
};

t_game_sound game_sound;

}  // namespace

void init_game_sound()
{
    game_sound.voice_count = 0;
    game_sound.ui_voices = {};
    game_sound.available = init_sound_manager() != 0 ? 1 : 0;
    if (game_sound.available != 0) {
        load_sound_effects();
        init_music_playlist();
    }
}

int32_t is_game_sound_available()
{
    return game_sound.available != 0 && is_sound_on() != 0 ? 1 : 0;
}

void create_ui_voices()
{
    for (int32_t voice : UI_VOICE_ORDER) {
        game_sound.ui_voices[static_cast<std::size_t>(voice)] =
            play_sound_sample(get_sound_sample(UI_VOICE_SOUNDS[static_cast<std::size_t>(voice)]), 0.0f,
                              UI_VOICE_FREQUENCY, 1.0f, 0, 1, nullptr, 0);
    }
}

t_sound_channel* get_ui_voice(int32_t voice)
{
    return voice >= 0 && voice < UI_VOICE_COUNT ? game_sound.ui_voices[static_cast<std::size_t>(voice)]
                                                : nullptr;
}

void play_ui_sound(int32_t voice, float volume)
{
    t_sound_channel* channel = get_ui_voice(voice);
    if (is_game_sound_available() == 0 || channel == nullptr) {
        return;
    }
    if (is_sound_channel_playing(channel) != 0) {
        stop_sound_channel(channel);
    }
    set_sound_channel_volume_and_pan(channel, volume, 0.0f);
    start_sound_channel(channel, 0);
}

t_sound_channel* create_counted_voice(int32_t sound_id, float pan, int32_t frequency, float volume,
                                      int32_t loop, int32_t keep, int32_t user_data)
{
    if (is_game_sound_available() == 0) {
        return nullptr;
    }
    t_sound_channel* voice =
        play_sound_sample(get_sound_sample(sound_id), pan, frequency, volume, loop, keep, nullptr, user_data);
    if (voice != nullptr) {
        ++game_sound.voice_count;
    }
    return voice;
}

void release_counted_voice(t_sound_channel* voice)
{
    if (voice == nullptr) {
        return;
    }
    release_sound_channel_buffer(voice);
    if (game_sound.voice_count > 0) {
        --game_sound.voice_count;
    }
}

int32_t get_counted_voice_count()
{
    return game_sound.voice_count;
}

int32_t get_sound_effect_sample(int32_t sound_id)
{
    return get_sound_effect_rate(sound_id);
}

void prepare_race_sounds()
{
    reset_sound_voice_lists();
    clear_speech_queue();
}

void release_race_sound_table()
{
    reset_sound_voice_lists();
    clear_speech_queue();
}

void null_ui_callback() {}

void null_race_callback() {}
