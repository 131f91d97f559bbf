#include "host/host_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <vector>

#include "host/host_files.h"

namespace {

constexpr int32_t RGBA_BYTES = 4;
constexpr int32_t MOST_AUDIO_CHANNELS = 2;
// Pictures held while the sound is read ahead of them; sound further ahead waits.
constexpr std::size_t VIDEO_PACKET_QUEUE_CAPACITY = 256;
// Packets in a row that the picture decoder refuses before the file counts as unreadable.
constexpr int32_t DAMAGED_PACKET_LIMIT = 64;
// Sides beyond this are taken as a damaged header, not a picture.
constexpr int32_t LARGEST_SIDE = 16384;  // pixels
constexpr std::size_t ERROR_TEXT_SIZE = 256;

std::string library_error_text(int code)
{
    char text[ERROR_TEXT_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return text;
}

void free_packet(AVPacket* packet)
{
    av_packet_free(&packet);
}

}  // namespace

struct t_host_movie {
    std::string native_path;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;  // null without a decodable sound stream
    int video_stream = -1;
    int audio_stream = -1;
    int64_t video_start = 0;  // the picture stream's first timestamp, in its time base
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::deque<AVPacket*> video_packets;
    bool end_of_input = false;    // the file has no more packets
    bool video_drained = false;   // the picture decoder was told the input ended
    int read_failure = 0;         // the library's code when the input ended in a read error, else 0
    int32_t damaged_packets = 0;  // refused in a row
    int64_t frames_decoded = 0;
    double last_frame_time = 0.0;  // seconds
    std::vector<int16_t> samples;  // decoded sound; samples[sample_start..] not yet taken
    std::size_t sample_start = 0;
    int64_t audio_frames_decoded = 0;  // sample frames since the start
    t_host_movie_info info{};
    std::string error;
};

namespace {

void release_streams(t_host_movie& movie)
{
    std::for_each(movie.video_packets.begin(), movie.video_packets.end(), free_packet);
    movie.video_packets.clear();
    av_packet_free(&movie.packet);
    av_frame_free(&movie.frame);
    swr_free(&movie.resampler);
    sws_freeContext(movie.scaler);
    movie.scaler = nullptr;
    avcodec_free_context(&movie.audio);
    avcodec_free_context(&movie.video);
    avformat_close_input(&movie.format);
}

AVCodecContext* open_decoder(const AVStream* stream, std::string& error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        error = "no decoder for its " + std::string(av_get_media_type_string(stream->codecpar->codec_type)) +
                " stream";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    // One thread: decoding runs on the game thread between frames.
    context->thread_count = 1;
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    if (result >= 0) {
        context->pkt_timebase = stream->time_base;
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        error = "its " + std::string(codec->name) + " stream cannot be decoded (" +
                library_error_text(result) + ")";
        avcodec_free_context(&context);
    }
    return context;
}

// Sound is optional: a stream that cannot be decoded leaves the movie silent.
void open_sound(t_host_movie& movie)
{
    movie.audio_stream =
        av_find_best_stream(movie.format, AVMEDIA_TYPE_AUDIO, -1, movie.video_stream, nullptr, 0);
    if (movie.audio_stream < 0) {
        return;
    }
    std::string ignored;
    movie.audio = open_decoder(movie.format->streams[movie.audio_stream], ignored);
    if (movie.audio == nullptr || movie.audio->sample_rate <= 0 || movie.audio->ch_layout.nb_channels <= 0) {
        avcodec_free_context(&movie.audio);
        movie.audio_stream = -1;
        return;
    }
    const int32_t channels = std::min(movie.audio->ch_layout.nb_channels, MOST_AUDIO_CHANNELS);
    AVChannelLayout output_layout;
    av_channel_layout_default(&output_layout, channels);
    const int result = swr_alloc_set_opts2(&movie.resampler, &output_layout, AV_SAMPLE_FMT_S16,
                                           movie.audio->sample_rate, &movie.audio->ch_layout,
                                           movie.audio->sample_fmt, movie.audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&output_layout);
    if (result < 0 || swr_init(movie.resampler) < 0) {
        swr_free(&movie.resampler);
        avcodec_free_context(&movie.audio);
        movie.audio_stream = -1;
        return;
    }
    movie.info.audio_channels = channels;
    movie.info.audio_rate = movie.audio->sample_rate;
}

void fill_timing(t_host_movie& movie)
{
    AVStream* stream = movie.format->streams[movie.video_stream];
    const AVRational rate = av_guess_frame_rate(movie.format, stream, nullptr);
    movie.info.frame_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    movie.video_start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        movie.info.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (movie.format->duration != AV_NOPTS_VALUE && movie.format->duration > 0) {
        movie.info.duration = static_cast<double>(movie.format->duration) / AV_TIME_BASE;
    }
}

bool open_streams(t_host_movie& movie)
{
    t_host_movie fresh;
    fresh.native_path = std::move(movie.native_path);
    movie = std::move(fresh);
    int result = avformat_open_input(&movie.format, movie.native_path.c_str(), nullptr, nullptr);
    if (result < 0) {
        movie.error = "not a movie file (" + library_error_text(result) + ")";
        return false;
    }
    result = avformat_find_stream_info(movie.format, nullptr);
    if (result < 0) {
        movie.error = "its streams cannot be read (" + library_error_text(result) + ")";
        return false;
    }
    movie.video_stream = av_find_best_stream(movie.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (movie.video_stream < 0) {
        movie.error = "it holds no pictures";
        return false;
    }
    const AVCodecParameters* parameters = movie.format->streams[movie.video_stream]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > LARGEST_SIDE ||
        parameters->height > LARGEST_SIDE) {
        movie.error = "its picture size " + std::to_string(parameters->width) + " x " +
                      std::to_string(parameters->height) + " is damaged";
        return false;
    }
    movie.video = open_decoder(movie.format->streams[movie.video_stream], movie.error);
    if (movie.video == nullptr) {
        return false;
    }
    movie.info.width = parameters->width;
    movie.info.height = parameters->height;
    fill_timing(movie);
    open_sound(movie);
    movie.frame = av_frame_alloc();
    movie.packet = av_packet_alloc();
    if (movie.frame == nullptr || movie.packet == nullptr) {
        movie.error = "out of memory";
        return false;
    }
    return true;
}

void append_sound(t_host_movie& movie, const AVFrame& frame)
{
    // A frame whose layout differs from the stream's is damage; it is dropped.
    if (frame.format != movie.audio->sample_fmt || frame.sample_rate != movie.audio->sample_rate ||
        frame.ch_layout.nb_channels != movie.audio->ch_layout.nb_channels || frame.nb_samples <= 0) {
        return;
    }
    const int room = swr_get_out_samples(movie.resampler, frame.nb_samples);
    if (room <= 0) {
        return;
    }
    const std::size_t channels = static_cast<std::size_t>(movie.info.audio_channels);
    const std::size_t old_size = movie.samples.size();
    movie.samples.resize(old_size + static_cast<std::size_t>(room) * channels);
    uint8_t* output = reinterpret_cast<uint8_t*>(movie.samples.data() + old_size);
    const int made = swr_convert(movie.resampler, &output, room,
                                 const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    movie.samples.resize(old_size + static_cast<std::size_t>(std::max(made, 0)) * channels);
    movie.audio_frames_decoded += std::max(made, 0);
}

void decode_sound(t_host_movie& movie, const AVPacket* packet)
{
    // A damaged sound packet is dropped; the pictures go on.
    if (avcodec_send_packet(movie.audio, packet) < 0) {
        return;
    }
    while (avcodec_receive_frame(movie.audio, movie.frame) >= 0) {
        append_sound(movie, *movie.frame);
        av_frame_unref(movie.frame);
    }
}

// One packet from the file: sound is decoded at once, pictures are queued. False once the file
// has no more.
bool read_packet(t_host_movie& movie)
{
    if (movie.end_of_input) {
        return false;
    }
    const int result = av_read_frame(movie.format, movie.packet);
    if (result < 0) {
        movie.end_of_input = true;
        if (result != AVERROR_EOF) {
            movie.read_failure = result;
        }
        if (movie.audio != nullptr) {
            decode_sound(movie, nullptr);
        }
        return false;
    }
    if (movie.packet->stream_index == movie.video_stream) {
        AVPacket* queued = av_packet_alloc();
        if (queued != nullptr) {
            av_packet_move_ref(queued, movie.packet);
            movie.video_packets.push_back(queued);
        }
    } else if (movie.audio != nullptr && movie.packet->stream_index == movie.audio_stream) {
        decode_sound(movie, movie.packet);
    }
    av_packet_unref(movie.packet);
    return true;
}

AVPacket* next_video_packet(t_host_movie& movie)
{
    while (movie.video_packets.empty() && read_packet(movie)) {
    }
    if (movie.video_packets.empty()) {
        return nullptr;
    }
    AVPacket* packet = movie.video_packets.front();
    movie.video_packets.pop_front();
    return packet;
}

double frame_time(t_host_movie& movie, const AVFrame& frame)
{
    const int64_t stamp = frame.best_effort_timestamp;
    double time = movie.last_frame_time;
    if (stamp != AV_NOPTS_VALUE) {
        const AVRational base = movie.format->streams[movie.video_stream]->time_base;
        time = static_cast<double>(stamp - movie.video_start) * av_q2d(base);
    } else if (movie.frames_decoded > 0) {
        time += movie.info.frame_rate > 0.0 ? 1.0 / movie.info.frame_rate : 0.0;
    }
    return std::max(time, 0.0);
}

bool convert_frame(t_host_movie& movie, const AVFrame& frame, std::span<uint8_t> pixels, int32_t pitch)
{
    if (frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    // Every frame comes out at the declared size, whatever size a damaged one claims.
    movie.scaler = sws_getCachedContext(
        movie.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), movie.info.width,
        movie.info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (movie.scaler == nullptr) {
        return false;
    }
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    return sws_scale(movie.scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches) ==
           movie.info.height;
}

t_host_movie_status end_of_pictures(t_host_movie& movie)
{
    if (movie.read_failure != 0) {
        movie.error = "the file is damaged (" + library_error_text(movie.read_failure) + ")";
        return HOST_MOVIE_ERROR;
    }
    if (movie.frames_decoded == 0) {
        movie.error = "no picture in it can be decoded";
        return HOST_MOVIE_ERROR;
    }
    return HOST_MOVIE_END;
}

}  // namespace

t_host_movie* host_open_movie(std::string_view game_path, std::string& error)
{
    av_log_set_level(AV_LOG_QUIET);
    auto* movie = new t_host_movie;
    movie->native_path = host_resolve_path(game_path);
    if (!open_streams(*movie)) {
        error = movie->error;
        host_close_movie(movie);
        return nullptr;
    }
    error.clear();
    return movie;
}

void host_close_movie(t_host_movie* movie)
{
    if (movie == nullptr) {
        return;
    }
    release_streams(*movie);
    delete movie;
}

t_host_movie_info host_get_movie_info(const t_host_movie* movie)
{
    return movie != nullptr ? movie->info : t_host_movie_info{};
}

std::size_t host_movie_frame_bytes(const t_host_movie* movie, int32_t pitch)
{
    if (movie == nullptr || pitch < movie->info.width * RGBA_BYTES) {
        return 0;
    }
    return static_cast<std::size_t>(movie->info.height - 1) * static_cast<std::size_t>(pitch) +
           static_cast<std::size_t>(movie->info.width * RGBA_BYTES);
}

t_host_movie_status host_decode_movie_frame(t_host_movie* movie, std::span<uint8_t> pixels, int32_t pitch,
                                            double& time)
{
    if (movie == nullptr || movie->video == nullptr) {
        return HOST_MOVIE_ERROR;
    }
    const std::size_t needed = host_movie_frame_bytes(movie, pitch);
    if (needed == 0 || pixels.size() < needed) {
        movie->error = "the frame buffer is too small for the movie's pictures";
        return HOST_MOVIE_ERROR;
    }
    for (;;) {
        const int received = avcodec_receive_frame(movie->video, movie->frame);
        if (received >= 0) {
            const bool converted = convert_frame(*movie, *movie->frame, pixels, pitch);
            const double stamp = frame_time(*movie, *movie->frame);
            av_frame_unref(movie->frame);
            if (!converted) {
                continue;
            }
            movie->last_frame_time = stamp;
            ++movie->frames_decoded;
            time = stamp;
            return HOST_MOVIE_FRAME;
        }
        if (received == AVERROR_EOF) {
            return end_of_pictures(*movie);
        }
        if (received != AVERROR(EAGAIN)) {
            movie->error = "its pictures cannot be decoded (" + library_error_text(received) + ")";
            return HOST_MOVIE_ERROR;
        }
        AVPacket* packet = next_video_packet(*movie);
        if (packet == nullptr) {
            if (movie->video_drained) {
                return end_of_pictures(*movie);
            }
            movie->video_drained = true;
            avcodec_send_packet(movie->video, nullptr);
            continue;
        }
        const int sent = avcodec_send_packet(movie->video, packet);
        free_packet(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            if (++movie->damaged_packets > DAMAGED_PACKET_LIMIT) {
                movie->error = "its pictures are damaged (" + library_error_text(sent) + ")";
                return HOST_MOVIE_ERROR;
            }
        } else {
            movie->damaged_packets = 0;
        }
    }
}

void host_decode_movie_audio(t_host_movie* movie, double seconds)
{
    if (movie == nullptr || movie->audio == nullptr) {
        return;
    }
    const double rate = movie->info.audio_rate;
    while (static_cast<double>(movie->audio_frames_decoded) / rate < seconds &&
           movie->video_packets.size() < VIDEO_PACKET_QUEUE_CAPACITY && read_packet(*movie)) {
    }
}

std::size_t host_take_movie_audio(t_host_movie* movie, std::span<int16_t> samples)
{
    if (movie == nullptr || movie->info.audio_channels == 0) {
        return 0;
    }
    const std::size_t channels = static_cast<std::size_t>(movie->info.audio_channels);
    std::size_t count = std::min(samples.size(), movie->samples.size() - movie->sample_start);
    count -= count % channels;
    std::copy_n(movie->samples.begin() + static_cast<std::ptrdiff_t>(movie->sample_start), count,
                samples.begin());
    movie->sample_start += count;
    if (movie->sample_start == movie->samples.size()) {
        movie->samples.clear();
        movie->sample_start = 0;
    }
    return count;
}

std::size_t host_movie_audio_available(const t_host_movie* movie)
{
    return movie != nullptr ? movie->samples.size() - movie->sample_start : 0;
}

bool host_rewind_movie(t_host_movie* movie)
{
    if (movie == nullptr) {
        return false;
    }
    // Opening the file again lands on its first frame exactly, whatever its container allows
    // for seeking.
    const t_host_movie_info old_info = movie->info;
    release_streams(*movie);
    if (!open_streams(*movie)) {
        return false;
    }
    if (movie->info.width != old_info.width || movie->info.height != old_info.height) {
        movie->error = "the file changed while it played";
        return false;
    }
    return true;
}

const std::string& host_movie_error(const t_host_movie* movie)
{
    static const std::string none;
    return movie != nullptr ? movie->error : none;
}
