#include "host/host_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float HALF_PI = 1.57079632679f;
constexpr float STEREO_HALF_ANGLE = 0.52359877559f;  // radians: each channel 30 degrees off centre
constexpr float DEFAULT_MAXIMUM_DISTANCE = 1.0e9f;   // metres
constexpr float PAN_DISTANCE = 1.0f;                 // metres from the listener for panned mono

struct t_format_traits {
    ALenum format;
    int32_t channels;
    int32_t bytes_per_frame;
};

constexpr t_format_traits FORMAT_TRAITS[HOST_SAMPLE_FORMAT_COUNT] = {
    {AL_FORMAT_MONO8, 1, 1},
    {AL_FORMAT_STEREO8, 2, 2},
    {AL_FORMAT_MONO16, 1, 2},
    {AL_FORMAT_STEREO16, 2, 4},
};

struct t_vec3 {
    float x, y, z;
};

t_vec3 operator-(t_vec3 a, t_vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
t_vec3 scaled(t_vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float dot(t_vec3 a, t_vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
t_vec3 cross(t_vec3 a, t_vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
t_vec3 normalised(t_vec3 a, t_vec3 fallback)
{
    const float length = std::sqrt(dot(a, a));
    return length > 1.0e-6f ? scaled(a, 1.0f / length) : fallback;
}

// Sample data that a sound and its duplicates share.
struct t_sound_data {
    ALuint buffer;
    t_host_sample_format format;
    int32_t sample_rate;
    std::vector<uint8_t> bytes;
    int32_t users;
};

}  // namespace

struct t_host_sound {
    t_sound_data* data;
    ALuint source;  // made when first played, or at once for a duplicate
    bool positional;
    bool loop;
    float gain;
    float pan;
    int32_t frequency;
    t_vec3 position;  // game coordinates
    t_vec3 velocity;
    float minimum_distance;
    float maximum_distance;
};

namespace {

struct t_listener {
    t_vec3 position;
    t_vec3 velocity;
    t_vec3 forward;
    t_vec3 up;
    float rolloff_factor;
};

struct t_audio_state {
    ALCdevice* device;
    ALCcontext* context;
    bool loopback;
    LPALCRENDERSAMPLESSOFT render_samples;
    bool stereo_angles;  // stereo sounds can be panned
    std::vector<t_host_sound*> sounds;
    std::vector<t_host_audio_stream*> streams;
    t_listener listener;
};

t_audio_state audio;

constexpr t_listener DEFAULT_LISTENER = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1.0f};

bool all_devices_listed()
{
    return alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
}

std::vector<std::string> split_device_list(const ALCchar* list)
{
    std::vector<std::string> names;
    if (list == nullptr) {
        return names;
    }
    // A run of zero-ended names ended by an empty one.
    while (*list != '\0') {
        names.emplace_back(list);
        list += std::strlen(list) + 1;
    }
    return names;
}

bool start_context(ALCdevice* device, std::span<const ALCint> attributes, bool loopback)
{
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return false;
    }
    audio.device = device;
    audio.context = context;
    audio.loopback = loopback;
    audio.stereo_angles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES") == AL_TRUE;
    audio.listener = DEFAULT_LISTENER;
    // The nearer of the minimum and maximum distances holds the level; between them it falls.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The listener stays at the origin facing -z: every sound is placed relative to it.
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

// The listener's frame in game coordinates: right, up, forward.
struct t_listener_frame {
    t_vec3 right;
    t_vec3 up;
    t_vec3 forward;
};

t_listener_frame listener_frame()
{
    const t_vec3 forward = normalised(audio.listener.forward, {0, 0, 1});
    t_vec3 up = audio.listener.up - scaled(forward, dot(audio.listener.up, forward));
    up = normalised(up, {0, 1, 0});
    // Left-handed: right = up x forward.
    return {cross(up, forward), up, forward};
}

// Game vector in the listener's frame, turned into the mixer's right-handed axes (forward is -z).
t_vec3 to_mixer_axes(const t_listener_frame& frame, t_vec3 v)
{
    return {dot(v, frame.right), dot(v, frame.up), -dot(v, frame.forward)};
}

void apply_placement(t_host_sound* sound, const t_listener_frame& frame)
{
    if (sound->source == 0) {
        return;
    }
    const ALuint source = sound->source;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (sound->positional) {
        const t_vec3 offset = sound->position - audio.listener.position;
        const t_vec3 position = to_mixer_axes(frame, offset);
        const t_vec3 velocity = to_mixer_axes(frame, sound->velocity - audio.listener.velocity);
        alSource3f(source, AL_POSITION, position.x, position.y, position.z);
        alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, sound->minimum_distance);
        alSourcef(source, AL_MAX_DISTANCE, sound->maximum_distance);
        alSourcef(source, AL_ROLLOFF_FACTOR, audio.listener.rolloff_factor);
        // Beyond its maximum distance a sound is muted, not held at its faintest.
        const bool beyond = dot(offset, offset) > sound->maximum_distance * sound->maximum_distance;
        alSourcef(source, AL_GAIN, beyond ? 0.0f : sound->gain);
        return;
    }
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, sound->gain);
    const float angle = std::clamp(sound->pan, -1.0f, 1.0f) * HALF_PI;  // radians, + to the right
    if (FORMAT_TRAITS[sound->data->format].channels == 1) {
        alSource3f(source, AL_POSITION, std::sin(angle) * PAN_DISTANCE, 0.0f,
                   -std::cos(angle) * PAN_DISTANCE);
    } else if (audio.stereo_angles) {
        // Both channels swing towards the panned side; angles count anticlockwise from ahead.
        const float p = std::clamp(sound->pan, -1.0f, 1.0f);
        const float towards = p > 0.0f ? -HALF_PI : HALF_PI;
        const float t = std::fabs(p);
        const ALfloat angles[2] = {STEREO_HALF_ANGLE + (towards - STEREO_HALF_ANGLE) * t,
                                   -STEREO_HALF_ANGLE + (towards + STEREO_HALF_ANGLE) * t};
        alSourcefv(source, AL_STEREO_ANGLES, angles);
    }
}

void apply_pitch(t_host_sound* sound)
{
    if (sound->source == 0) {
        return;
    }
    const int32_t rate = sound->data->sample_rate;
    const float pitch = sound->frequency > 0 && rate > 0
                            ? static_cast<float>(sound->frequency) / static_cast<float>(rate)
                            : 1.0f;
    alSourcef(sound->source, AL_PITCH, pitch);
}

bool make_source(t_host_sound* sound)
{
    if (sound->source != 0) {
        return true;
    }
    if (audio.context == nullptr || sound->data->buffer == 0) {
        return false;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        return false;
    }
    sound->source = source;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->data->buffer));
    alSourcei(source, AL_LOOPING, sound->loop ? AL_TRUE : AL_FALSE);
    apply_pitch(sound);
    apply_placement(sound, listener_frame());
    return true;
}

std::size_t whole_frames(const t_sound_data& data)
{
    const std::size_t frame = static_cast<std::size_t>(FORMAT_TRAITS[data.format].bytes_per_frame);
    return data.bytes.size() - data.bytes.size() % frame;
}

bool upload(t_sound_data& data)
{
    alGetError();
    alBufferData(data.buffer, FORMAT_TRAITS[data.format].format, data.bytes.data(),
                 static_cast<ALsizei>(whole_frames(data)), data.sample_rate);
    return alGetError() == AL_NO_ERROR;
}

void delete_source(t_host_sound* sound)
{
    if (sound->source != 0 && audio.context != nullptr) {
        alSourceStop(sound->source);
        alSourcei(sound->source, AL_BUFFER, 0);
        alDeleteSources(1, &sound->source);
    }
    sound->source = 0;
}

void forget_data(t_sound_data* data)
{
    if (--data->users > 0) {
        return;
    }
    if (data->buffer != 0 && audio.context != nullptr) {
        alDeleteBuffers(1, &data->buffer);
    }
    delete data;
}

}  // namespace

struct t_host_audio_stream {
    ALuint source;
    t_host_sample_format format;
    int32_t sample_rate;
    std::vector<ALuint> free_buffers;
    std::vector<ALuint> queued_buffers;  // oldest first
    std::vector<int64_t> queued_frames;  // sample frames of each queued buffer
    bool playing;                        // wanted playing: a dry stream starts again when fed
};

namespace {

void forget_stream_objects(t_host_audio_stream& stream)
{
    if (stream.source != 0) {
        alSourceStop(stream.source);
        alSourcei(stream.source, AL_BUFFER, 0);
        alDeleteSources(1, &stream.source);
        stream.source = 0;
    }
    for (std::vector<ALuint>* buffers : {&stream.free_buffers, &stream.queued_buffers}) {
        if (!buffers->empty()) {
            alDeleteBuffers(static_cast<ALsizei>(buffers->size()), buffers->data());
        }
        buffers->clear();
    }
    stream.queued_frames.clear();
}

// Takes back the blocks the mixer has played.
void recycle_played_blocks(t_host_audio_stream& stream)
{
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !stream.queued_buffers.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream.source, 1, &buffer);
        stream.queued_buffers.erase(stream.queued_buffers.begin());
        stream.queued_frames.erase(stream.queued_frames.begin());
        stream.free_buffers.push_back(buffer);
    }
}

}  // namespace

std::vector<std::string> host_list_audio_devices()
{
    const bool all = all_devices_listed();
    return split_device_list(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
}

bool host_open_audio_device(const char* device_name, int32_t source_count)
{
    if (audio.device != nullptr) {
        return true;
    }
    ALCdevice* device = nullptr;
    if (device_name != nullptr && device_name[0] != '\0') {
        for (const std::string& name : host_list_audio_devices()) {
            if (name == device_name) {
                device = alcOpenDevice(name.c_str());
                break;
            }
        }
    }
    if (device == nullptr) {
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) {
        return false;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, source_count, ALC_STEREO_SOURCES, source_count, 0};
    return start_context(device, attributes, false);
}

bool host_open_audio_loopback(int32_t sample_rate, int32_t source_count)
{
    if (audio.device != nullptr) {
        return audio.loopback;
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return false;
    }
    auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open_loopback == nullptr || render == nullptr) {
        return false;
    }
    ALCdevice* device = open_loopback(nullptr);
    if (device == nullptr) {
        return false;
    }
    // Plain stereo panning without a limiter, so that what is measured is what was asked for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sample_rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 source_count,
                                 ALC_STEREO_SOURCES,
                                 source_count,
                                 0};
    if (!start_context(device, attributes, true)) {
        return false;
    }
    audio.render_samples = render;
    return true;
}

bool host_render_audio(std::span<float> samples, int32_t frames)
{
    if (audio.device == nullptr || !audio.loopback || frames < 0 ||
        samples.size() < static_cast<std::size_t>(frames) * 2) {
        return false;
    }
    audio.render_samples(audio.device, samples.data(), frames);
    return true;
}

void host_close_audio_device()
{
    if (audio.device == nullptr) {
        return;
    }
    // Sounds still held by their owners lose their mixer objects; their records stay valid.
    for (t_host_sound* sound : audio.sounds) {
        delete_source(sound);
    }
    for (t_host_sound* sound : audio.sounds) {
        if (sound->data->buffer != 0) {
            alDeleteBuffers(1, &sound->data->buffer);
            sound->data->buffer = 0;
        }
    }
    for (t_host_audio_stream* stream : audio.streams) {
        forget_stream_objects(*stream);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(audio.context);
    alcCloseDevice(audio.device);
    audio.device = nullptr;
    audio.context = nullptr;
    audio.loopback = false;
    audio.render_samples = nullptr;
}

bool host_audio_open()
{
    return audio.device != nullptr;
}

std::string host_audio_device_name()
{
    if (audio.device == nullptr) {
        return {};
    }
    const ALCchar* name =
        alcGetString(audio.device, all_devices_listed() ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    return name != nullptr ? std::string(name) : std::string();
}

int32_t host_audio_source_limit()
{
    if (audio.device == nullptr) {
        return 0;
    }
    ALCint mono = 0;
    ALCint stereo = 0;
    alcGetIntegerv(audio.device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(audio.device, ALC_STEREO_SOURCES, 1, &stereo);
    return mono + stereo;
}

t_host_sound* host_create_sound(t_host_sample_format format, int32_t sample_rate, std::size_t size,
                                bool positional)
{
    if (audio.context == nullptr || format < 0 || format >= HOST_SAMPLE_FORMAT_COUNT || sample_rate <= 0) {
        return nullptr;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
        return nullptr;
    }
    // Silence: 8-bit samples are unsigned.
    const uint8_t silence = (format == HOST_SAMPLE_MONO_8 || format == HOST_SAMPLE_STEREO_8) ? 0x80 : 0x00;
    auto* data = new t_sound_data{buffer, format, sample_rate, std::vector<uint8_t>(size, silence), 1};
    if (!upload(*data)) {
        alDeleteBuffers(1, &buffer);
        delete data;
        return nullptr;
    }
    auto* sound = new t_host_sound{data,
                                   0,
                                   positional && FORMAT_TRAITS[format].channels == 1,
                                   false,
                                   1.0f,
                                   0.0f,
                                   sample_rate,
                                   {0, 0, 0},
                                   {0, 0, 0},
                                   1.0f,
                                   DEFAULT_MAXIMUM_DISTANCE};
    // A positional sound stands at the listener until it is placed.
    sound->position = audio.listener.position;
    audio.sounds.push_back(sound);
    return sound;
}

t_host_sound* host_duplicate_sound(t_host_sound* sound)
{
    if (sound == nullptr || audio.context == nullptr) {
        return nullptr;
    }
    auto* copy = new t_host_sound(*sound);
    copy->source = 0;
    ++copy->data->users;
    if (!make_source(copy)) {
        forget_data(copy->data);
        delete copy;
        return nullptr;
    }
    audio.sounds.push_back(copy);
    return copy;
}

void host_release_sound(t_host_sound* sound)
{
    if (sound == nullptr) {
        return;
    }
    delete_source(sound);
    std::erase(audio.sounds, sound);
    forget_data(sound->data);
    delete sound;
}

std::span<uint8_t> host_lock_sound(t_host_sound* sound)
{
    if (sound == nullptr) {
        return {};
    }
    return {sound->data->bytes.data(), sound->data->bytes.size()};
}

void host_unlock_sound(t_host_sound* sound)
{
    if (sound == nullptr || sound->data->buffer == 0) {
        return;
    }
    // The mixer refuses new data for a buffer that a source holds.
    if (sound->source != 0) {
        alSourceStop(sound->source);
        alSourcei(sound->source, AL_BUFFER, 0);
    }
    upload(*sound->data);
    if (sound->source != 0) {
        alSourcei(sound->source, AL_BUFFER, static_cast<ALint>(sound->data->buffer));
    }
}

bool host_play_sound(t_host_sound* sound, bool loop)
{
    if (sound == nullptr || !make_source(sound)) {
        return false;
    }
    sound->loop = loop;
    alSourcei(sound->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(sound->source);
    return true;
}

void host_stop_sound(t_host_sound* sound)
{
    if (sound == nullptr || sound->source == 0) {
        return;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourcePause(sound->source);
    }
}

void host_resume_sound(t_host_sound* sound)
{
    if (sound == nullptr || sound->source == 0) {
        return;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(sound->source);
    }
}

bool host_sound_playing(const t_host_sound* sound)
{
    if (sound == nullptr || sound->source == 0) {
        return false;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void host_set_sound_position_bytes(t_host_sound* sound, std::size_t offset)
{
    if (sound == nullptr || !make_source(sound)) {
        return;
    }
    const std::size_t end = whole_frames(*sound->data);
    ALint state = AL_INITIAL;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    if (offset == 0 && state != AL_PLAYING && state != AL_PAUSED) {
        // A stopped or new source starts at 0 anyway; rewinding a paused one needs the offset.
        alSourceRewind(sound->source);
        return;
    }
    alSourcei(sound->source, AL_BYTE_OFFSET, static_cast<ALint>(std::min(offset, end)));
}

std::size_t host_get_sound_position_bytes(const t_host_sound* sound)
{
    if (sound == nullptr || sound->source == 0) {
        return 0;
    }
    ALint offset = 0;
    alGetSourcei(sound->source, AL_BYTE_OFFSET, &offset);
    return offset > 0 ? static_cast<std::size_t>(offset) : 0;
}

void host_set_sound_gain(t_host_sound* sound, float gain)
{
    if (sound == nullptr) {
        return;
    }
    sound->gain = std::max(0.0f, gain);
    apply_placement(sound, listener_frame());
}

void host_set_sound_pan(t_host_sound* sound, float pan)
{
    if (sound == nullptr || sound->positional) {
        return;
    }
    sound->pan = pan;
    apply_placement(sound, listener_frame());
}

void host_set_sound_frequency(t_host_sound* sound, int32_t samples_per_second)
{
    if (sound == nullptr) {
        return;
    }
    sound->frequency = samples_per_second;
    apply_pitch(sound);
}

void host_set_sound_position(t_host_sound* sound, float x, float y, float z)
{
    if (sound != nullptr && sound->positional) {
        sound->position = {x, y, z};
    }
}

void host_set_sound_velocity(t_host_sound* sound, float x, float y, float z)
{
    if (sound != nullptr && sound->positional) {
        sound->velocity = {x, y, z};
    }
}

void host_set_sound_distances(t_host_sound* sound, float minimum, float maximum)
{
    if (sound != nullptr && sound->positional) {
        sound->minimum_distance = std::max(minimum, 0.0f);
        sound->maximum_distance = std::max(maximum, sound->minimum_distance);
    }
}

void host_set_listener_position(float x, float y, float z)
{
    audio.listener.position = {x, y, z};
}

void host_set_listener_velocity(float x, float y, float z)
{
    audio.listener.velocity = {x, y, z};
}

void host_set_listener_orientation(float forward_x, float forward_y, float forward_z, float up_x, float up_y,
                                   float up_z)
{
    audio.listener.forward = {forward_x, forward_y, forward_z};
    audio.listener.up = {up_x, up_y, up_z};
}

void host_set_listener_rolloff(float rolloff_factor)
{
    audio.listener.rolloff_factor = std::max(0.0f, rolloff_factor);
}

void host_set_doppler_factor(float doppler_factor)
{
    if (audio.context != nullptr) {
        alDopplerFactor(std::max(0.0f, doppler_factor));
    }
}

int32_t host_commit_3d_settings()
{
    if (audio.context == nullptr) {
        return AL_INVALID_OPERATION;
    }
    const t_listener_frame frame = listener_frame();
    // Held back, so that the mixer takes every change of this commit in the same pass.
    alcSuspendContext(audio.context);
    alGetError();
    for (t_host_sound* sound : audio.sounds) {
        if (sound->positional) {
            apply_placement(sound, frame);
        }
    }
    const ALenum error = alGetError();
    alcProcessContext(audio.context);
    return error == AL_NO_ERROR ? 0 : static_cast<int32_t>(error);
}

t_host_audio_stream* host_create_audio_stream(t_host_sample_format format, int32_t sample_rate)
{
    if (audio.context == nullptr || format < 0 || format >= HOST_SAMPLE_FORMAT_COUNT || sample_rate <= 0) {
        return nullptr;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        return nullptr;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    auto* stream = new t_host_audio_stream{source, format, sample_rate, {}, {}, {}, false};
    audio.streams.push_back(stream);
    return stream;
}

void host_release_audio_stream(t_host_audio_stream* stream)
{
    if (stream == nullptr) {
        return;
    }
    if (audio.context != nullptr) {
        forget_stream_objects(*stream);
    }
    std::erase(audio.streams, stream);
    delete stream;
}

bool host_queue_audio_stream(t_host_audio_stream* stream, std::span<const uint8_t> bytes)
{
    if (stream == nullptr || stream->source == 0 || audio.context == nullptr) {
        return false;
    }
    recycle_played_blocks(*stream);
    const t_format_traits& traits = FORMAT_TRAITS[stream->format];
    const std::size_t size = bytes.size() - bytes.size() % static_cast<std::size_t>(traits.bytes_per_frame);
    if (size == 0) {
        return true;
    }
    if (static_cast<int32_t>(stream->queued_buffers.size()) >= HOST_AUDIO_STREAM_BLOCKS) {
        return false;
    }
    alGetError();
    ALuint buffer = 0;
    if (stream->free_buffers.empty()) {
        alGenBuffers(1, &buffer);
    } else {
        buffer = stream->free_buffers.back();
        stream->free_buffers.pop_back();
    }
    alBufferData(buffer, traits.format, bytes.data(), static_cast<ALsizei>(size), stream->sample_rate);
    alSourceQueueBuffers(stream->source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        if (buffer != 0) {
            alDeleteBuffers(1, &buffer);
        }
        return false;
    }
    stream->queued_buffers.push_back(buffer);
    stream->queued_frames.push_back(static_cast<int64_t>(size) / traits.bytes_per_frame);
    if (stream->playing) {
        host_play_audio_stream(stream);
    }
    return true;
}

int64_t host_audio_stream_queued_frames(const t_host_audio_stream* stream)
{
    if (stream == nullptr || stream->source == 0) {
        return 0;
    }
    ALint processed = 0;
    ALint offset = 0;  // sample frames into the first unplayed block
    alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(stream->source, AL_SAMPLE_OFFSET, &offset);
    int64_t frames = 0;
    for (std::size_t i = static_cast<std::size_t>(std::max(processed, 0)); i < stream->queued_frames.size();
         ++i) {
        frames += stream->queued_frames[i];
    }
    return std::max<int64_t>(0, frames - offset);
}

void host_play_audio_stream(t_host_audio_stream* stream)
{
    if (stream == nullptr || stream->source == 0) {
        return;
    }
    stream->playing = true;
    recycle_played_blocks(*stream);
    ALint state = AL_INITIAL;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !stream->queued_buffers.empty()) {
        alSourcePlay(stream->source);
    }
}

void host_pause_audio_stream(t_host_audio_stream* stream)
{
    if (stream == nullptr || stream->source == 0) {
        return;
    }
    stream->playing = false;
    alSourcePause(stream->source);
}

void host_set_audio_stream_gain(t_host_audio_stream* stream, float gain)
{
    if (stream != nullptr && stream->source != 0) {
        alSourcef(stream->source, AL_GAIN, std::max(0.0f, gain));
    }
}
