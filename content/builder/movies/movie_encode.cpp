#include "movies/movie_encode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

constexpr const char* CONTAINER = "asf";
constexpr AVCodecID VIDEO_CODEC = AV_CODEC_ID_WMV2;
constexpr AVCodecID AUDIO_CODEC = AV_CODEC_ID_WMAV2;
constexpr int32_t KEY_FRAME_INTERVAL = 12;  // frames
constexpr int32_t VIDEO_QUANTISER = 2;      // 2 is the finest step
constexpr int64_t AUDIO_BIT_RATE = 128000;  // bits per second
constexpr int32_t STEREO = 2;
constexpr std::size_t ERROR_TEXT_SIZE = 256;

std::string library_error_text(int code)
{
    char text[ERROR_TEXT_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Everything one file needs, released in one place whatever step failed.
struct t_movie_writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    bool file_open = false;

    t_movie_writer() = default;
    t_movie_writer(const t_movie_writer&) = delete;
    t_movie_writer& operator=(const t_movie_writer&) = delete;
    ~t_movie_writer()
    {
        if (cairo != nullptr) {
            cairo_destroy(cairo);
        }
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&sound);
        av_frame_free(&picture);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (file_open) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};

bool fail(std::string& error, const std::string& step, int code)
{
    error = step + " (" + library_error_text(code) + ")";
    return false;
}

AVCodecContext* open_encoder(AVCodecID id, t_movie_writer& writer,
                             void (*configure)(AVCodecContext*, const t_movie_layout&),
                             const t_movie_layout& layout, std::string& error)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) {
        error = std::string("no encoder for ") + avcodec_get_name(id);
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    configure(context, layout);
    if (writer.format->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int result = avcodec_open2(context, codec, nullptr);
    if (result < 0) {
        avcodec_free_context(&context);
        fail(error, std::string("cannot open the ") + codec->name + " encoder", result);
    }
    return context;
}

void configure_video(AVCodecContext* context, const t_movie_layout& layout)
{
    context->width = layout.width;
    context->height = layout.height;
    context->time_base = {1, layout.frame_rate};
    context->framerate = {layout.frame_rate, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = KEY_FRAME_INTERVAL;
    context->max_b_frames = 0;
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * VIDEO_QUANTISER;
}

void configure_audio(AVCodecContext* context, const t_movie_layout& layout)
{
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = layout.sample_rate;
    context->time_base = {1, layout.sample_rate};
    context->bit_rate = AUDIO_BIT_RATE;
    av_channel_layout_default(&context->ch_layout, STEREO);
}

AVStream* add_stream(t_movie_writer& writer, AVCodecContext* context, std::string& error)
{
    AVStream* stream = avformat_new_stream(writer.format, nullptr);
    if (stream == nullptr) {
        error = "cannot add a stream";
        return nullptr;
    }
    avcodec_parameters_from_context(stream->codecpar, context);
    stream->time_base = context->time_base;
    return stream;
}

// Hands one frame (or the end, for null) to the encoder and writes what comes out.
bool encode(t_movie_writer& writer, AVCodecContext* context, AVStream* stream, const AVFrame* frame,
            std::string& error)
{
    int result = avcodec_send_frame(context, frame);
    if (result < 0) {
        return fail(error, "the encoder refused a frame", result);
    }
    while ((result = avcodec_receive_packet(context, writer.packet)) >= 0) {
        av_packet_rescale_ts(writer.packet, context->time_base, stream->time_base);
        writer.packet->stream_index = stream->index;
        result = av_interleaved_write_frame(writer.format, writer.packet);
        if (result < 0) {
            return fail(error, "cannot write a packet", result);
        }
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF || fail(error, "the encoder failed", result);
}

bool write_picture(t_movie_writer& writer, const t_movie_layout& layout, const t_movie_frame_painter& paint,
                   int32_t index, std::string& error)
{
    // A path left by the last frame's text would otherwise join this frame's first shape.
    cairo_new_path(writer.cairo);
    cairo_save(writer.cairo);
    paint(writer.cairo, layout, index);
    cairo_restore(writer.cairo);
    cairo_surface_flush(writer.surface);
    if (av_frame_make_writable(writer.picture) < 0) {
        error = "cannot write a picture";
        return false;
    }
    // Cairo's ARGB32 words lie in memory as blue, green, red, alpha.
    const uint8_t* planes[1] = {cairo_image_surface_get_data(writer.surface)};
    const int pitches[1] = {cairo_image_surface_get_stride(writer.surface)};
    sws_scale(writer.converter, planes, pitches, 0, layout.height, writer.picture->data,
              writer.picture->linesize);
    writer.picture->pts = index;
    return encode(writer, writer.video, writer.video_stream, writer.picture, error);
}

bool write_sound(t_movie_writer& writer, const t_movie_layout& layout, t_movie_sound_writer sound,
                 int64_t first, std::vector<float>& stereo, std::string& error)
{
    const int32_t count = writer.audio->frame_size;
    if (av_frame_make_writable(writer.sound) < 0) {
        error = "cannot write sound";
        return false;
    }
    stereo.assign(static_cast<std::size_t>(count) * STEREO, 0.0f);
    sound(stereo, layout, first);
    auto* left = reinterpret_cast<float*>(writer.sound->data[0]);
    auto* right = reinterpret_cast<float*>(writer.sound->data[1]);
    for (int32_t i = 0; i < count; ++i) {
        left[i] = stereo[static_cast<std::size_t>(i) * STEREO];
        right[i] = stereo[static_cast<std::size_t>(i) * STEREO + 1];
    }
    writer.sound->pts = first;
    return encode(writer, writer.audio, writer.audio_stream, writer.sound, error);
}

bool prepare(t_movie_writer& writer, const std::filesystem::path& path, const t_movie_layout& layout,
             std::string& error)
{
    int result = avformat_alloc_output_context2(&writer.format, nullptr, CONTAINER, path.c_str());
    if (result < 0) {
        return fail(error, "cannot make the container", result);
    }
    writer.video = open_encoder(VIDEO_CODEC, writer, configure_video, layout, error);
    if (writer.video == nullptr ||
        (writer.video_stream = add_stream(writer, writer.video, error)) == nullptr) {
        return false;
    }
    if (layout.sample_rate > 0) {
        writer.audio = open_encoder(AUDIO_CODEC, writer, configure_audio, layout, error);
        if (writer.audio == nullptr ||
            (writer.audio_stream = add_stream(writer, writer.audio, error)) == nullptr) {
            return false;
        }
    }
    writer.picture = av_frame_alloc();
    writer.sound = av_frame_alloc();
    writer.packet = av_packet_alloc();
    writer.picture->format = writer.video->pix_fmt;
    writer.picture->width = layout.width;
    writer.picture->height = layout.height;
    if (av_frame_get_buffer(writer.picture, 0) < 0) {
        error = "cannot allocate a picture";
        return false;
    }
    if (writer.audio != nullptr) {
        writer.sound->format = writer.audio->sample_fmt;
        writer.sound->nb_samples = writer.audio->frame_size;
        writer.sound->sample_rate = writer.audio->sample_rate;
        av_channel_layout_copy(&writer.sound->ch_layout, &writer.audio->ch_layout);
        if (av_frame_get_buffer(writer.sound, 0) < 0) {
            error = "cannot allocate sound";
            return false;
        }
    }
    writer.converter =
        sws_getContext(layout.width, layout.height, AV_PIX_FMT_BGRA, layout.width, layout.height,
                       AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    writer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height);
    writer.cairo = cairo_create(writer.surface);
    if (writer.converter == nullptr || cairo_status(writer.cairo) != CAIRO_STATUS_SUCCESS) {
        error = "cannot draw the pictures";
        return false;
    }
    result = avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        return fail(error, "cannot create the file", result);
    }
    writer.file_open = true;
    result = avformat_write_header(writer.format, nullptr);
    return result >= 0 || fail(error, "cannot write the header", result);
}

}  // namespace

bool write_movie_file(const std::filesystem::path& path, const t_movie_layout& layout,
                      const t_movie_frame_painter& paint, t_movie_sound_writer sound, std::string& error)
{
    av_log_set_level(AV_LOG_ERROR);
    t_movie_writer writer;
    if (!prepare(writer, path, layout, error)) {
        return false;
    }
    const int64_t sample_total = writer.audio != nullptr ? static_cast<int64_t>(layout.frame_count) *
                                                               layout.sample_rate / layout.frame_rate
                                                         : 0;
    std::vector<float> stereo;
    int32_t picture = 0;
    int64_t sample = 0;
    // Pictures and sound in time order, so that the container interleaves them evenly.
    while (picture < layout.frame_count || sample < sample_total) {
        const bool sound_first =
            sample < sample_total &&
            (picture >= layout.frame_count ||
             sample * layout.frame_rate < static_cast<int64_t>(picture) * layout.sample_rate);
        if (sound_first) {
            if (!write_sound(writer, layout, sound, sample, stereo, error)) {
                return false;
            }
            sample += writer.audio->frame_size;
        } else {
            if (!write_picture(writer, layout, paint, picture, error)) {
                return false;
            }
            ++picture;
        }
    }
    if (!encode(writer, writer.video, writer.video_stream, nullptr, error) ||
        (writer.audio != nullptr && !encode(writer, writer.audio, writer.audio_stream, nullptr, error))) {
        return false;
    }
    const int result = av_write_trailer(writer.format);
    return result >= 0 || fail(error, "cannot finish the file", result);
}
