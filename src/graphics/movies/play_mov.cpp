#include "graphics/movies/play_mov.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/polygon.h"
#include "host/host_audio.h"
#include "host/host_clock.h"
#include "host/host_movie.h"
#include "platform/files/async_load.h"
#include "platform/files/files.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace {

constexpr int32_t RGBA_BYTES = 4;
constexpr int32_t TEXEL_BYTES = 4;  // A8R8G8B8
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr uint32_t FULL_ALPHA = 0xFF000000u;
constexpr int32_t QUAD_CORNERS = 4;
constexpr float QUAD_DEPTH = 10.0f;
constexpr float QUAD_RHW = 0.1f;
constexpr double AUDIO_LEAD = 0.5;                // seconds of sound queued ahead of the picture
constexpr std::size_t AUDIO_BLOCK_FRAMES = 4096;  // sample frames per queued block
constexpr std::size_t EXTENSION_LENGTH = 3;
constexpr const char* STREAM_EXTENSION = "wmv";

enum t_movie_kind : int32_t {
    MOVIE_KIND_WMV = 0,
    MOVIE_KIND_AVI = 1,
};

struct t_movie_player {
    t_host_movie* movie;
    std::string file_name;  // as the game named it
    int32_t loop;
    int32_t kind;  // t_movie_kind
    int32_t open;
    int32_t frame_ready;  // a frame has reached the texture
    t_host_movie_info info;
    int32_t texture_width;  // pixels, power of two
    int32_t texture_height;
    int32_t row_bytes;           // of the decoded frames
    std::vector<uint8_t> shown;  // the frame on show, RGBA
    double shown_time;           // seconds into the current pass
    std::vector<uint8_t> next;   // the frame decoded ahead, waiting for its time
    double next_time;
    bool next_waiting;
    bool input_ended;  // every frame of the current pass has been decoded
    bool failed;       // the file could not be read to its end
    int32_t frames_shown;
    int64_t pass_start;  // host counter ticks when the current pass began
    t_screen* texture;   // 32-bit, texture_width x texture_height, one level
    t_host_audio_stream* sound;
    std::vector<int16_t> sound_block;
};

struct t_movie_stream_state {
    int32_t playing;
    int32_t paused;  // written for the front end, read by nothing
    int32_t off;     // "nostream"
};

t_movie_player player;
t_movie_stream_state stream;
t_movie_node* node_list_head;
t_movie_node* node_list_tail;

bool movie_stream_query()
{
    return stream.playing != 0;
}

int64_t clock_ticks()
{
    int64_t ticks = 0;
    host_read_counter(ticks);
    return ticks;
}

double seconds_since(int64_t start)
{
    return static_cast<double>(clock_ticks() - start) / static_cast<double>(host_counter_frequency());
}

int64_t seconds_to_ticks(double seconds)
{
    return static_cast<int64_t>(seconds * static_cast<double>(host_counter_frequency()));
}

// The next power of two from MOVIE_TEXTURE_SIDE_MIN; the caller has refused sides above the maximum.
int32_t texture_side_for(int32_t pixels)
{
    int32_t side = MOVIE_TEXTURE_SIDE_MIN;
    while (side < pixels && side < MOVIE_TEXTURE_SIDE_MAX) {
        side *= 2;
    }
    return side;
}

t_movie_kind movie_kind_of(const char* file_name)
{
    const std::size_t length = std::strlen(file_name);
    std::string extension;
    if (length >= EXTENSION_LENGTH) {
        for (std::size_t i = length - EXTENSION_LENGTH; i < length; ++i) {
            extension += static_cast<char>(std::tolower(static_cast<unsigned char>(file_name[i])));
        }
    }
    if (extension == "avi") {
        return MOVIE_KIND_AVI;
    }
    if (extension == "wmv") {
        return MOVIE_KIND_WMV;
    }
    fatal_error("play_mov: unknown movie type");
}

uint32_t texel_of(const uint8_t* rgba)
{
    return (static_cast<uint32_t>(rgba[3]) << 24) | (static_cast<uint32_t>(rgba[0]) << 16) |
           (static_cast<uint32_t>(rgba[1]) << 8) | rgba[2];
}

// One row of the frame into a locked texture row of `room` texels. The column after the frame's
// last one repeats it, so that linear sampling at the movie's right edge never blends in padding.
void copy_frame_row(const uint8_t* source, int32_t width, uint8_t* target, int32_t room)
{
    const int32_t columns = std::min(width, room);
    for (int32_t x = 0; x < columns; ++x, source += RGBA_BYTES) {
        const uint32_t texel = texel_of(source);
        std::memcpy(target + static_cast<std::ptrdiff_t>(x) * TEXEL_BYTES, &texel, sizeof texel);
    }
    if (columns > 0 && columns < room) {
        std::memcpy(target + static_cast<std::ptrdiff_t>(columns) * TEXEL_BYTES,
                    target + static_cast<std::ptrdiff_t>(columns - 1) * TEXEL_BYTES, TEXEL_BYTES);
    }
}

// The shown frame into the movie's texture, bounded on both sides by their real sizes: the frame's
// width x height, and the locked level's size and pitch. The row after the frame's last one
// repeats it, as the column does.
void upload_movie_frame_to_texture()
{
    t_screen* texture = player.texture;
    if (texture == nullptr || player.row_bytes <= 0 || lock_screen(texture, 0) == 0) {
        return;
    }
    uint8_t* bits = get_screen_lock_bits(texture);
    const int32_t pitch = get_screen_lock_pitch(texture);
    const int32_t room = std::min(get_screen_locked_width(texture), pitch / TEXEL_BYTES);
    const int32_t texture_rows = get_screen_locked_height(texture);
    const int32_t width = player.info.width;
    const int32_t rows = std::min(player.info.height, texture_rows);
    const std::size_t frame_rows = player.shown.size() / static_cast<std::size_t>(player.row_bytes);
    for (int32_t y = 0; y < rows && static_cast<std::size_t>(y) < frame_rows; ++y) {
        copy_frame_row(player.shown.data() + static_cast<std::ptrdiff_t>(y) * player.row_bytes, width,
                       bits + static_cast<std::ptrdiff_t>(y) * pitch, room);
    }
    if (rows > 0 && rows < texture_rows) {
        std::memcpy(bits + static_cast<std::ptrdiff_t>(rows) * pitch,
                    bits + static_cast<std::ptrdiff_t>(rows - 1) * pitch,
                    static_cast<std::size_t>(room) * TEXEL_BYTES);
    }
    unlock_screen(texture, 0);
}

void release_player_resources()
{
    host_release_audio_stream(player.sound);
    host_close_movie(player.movie);
    if (player.texture != nullptr) {
        free_screen(player.texture);
    }
    player = t_movie_player{};
}

void open_sound_stream()
{
    if (player.info.audio_channels == 0 || !host_audio_open()) {
        return;
    }
    const t_host_sample_format format =
        player.info.audio_channels == 1 ? HOST_SAMPLE_MONO_16 : HOST_SAMPLE_STEREO_16;
    player.sound = host_create_audio_stream(format, player.info.audio_rate);
    player.sound_block.resize(AUDIO_BLOCK_FRAMES * static_cast<std::size_t>(player.info.audio_channels));
}

// Keeps AUDIO_LEAD seconds of sound queued ahead of the picture. Without a sound stream the
// decoded sound is dropped, so that it never piles up.
void feed_sound(double elapsed)
{
    host_decode_movie_audio(player.movie, elapsed + AUDIO_LEAD);
    if (player.sound == nullptr) {
        std::vector<int16_t> discard(host_movie_audio_available(player.movie));
        host_take_movie_audio(player.movie, discard);
        return;
    }
    const int64_t wanted = static_cast<int64_t>(AUDIO_LEAD * player.info.audio_rate);
    while (host_movie_audio_available(player.movie) > 0 &&
           host_audio_stream_queued_frames(player.sound) < wanted) {
        const std::size_t taken = host_take_movie_audio(player.movie, player.sound_block);
        const auto* bytes = reinterpret_cast<const uint8_t*>(player.sound_block.data());
        if (!host_queue_audio_stream(player.sound, {bytes, taken * sizeof(int16_t)})) {
            break;
        }
    }
    host_play_audio_stream(player.sound);
}

void decode_ahead()
{
    const t_host_movie_status status =
        host_decode_movie_frame(player.movie, player.next, player.row_bytes, player.next_time);
    if (status == HOST_MOVIE_FRAME) {
        player.next_waiting = true;
        return;
    }
    player.input_ended = true;
    if (status == HOST_MOVIE_ERROR) {
        player.failed = true;
        debug_log_printf("play_mov: %s: %s", player.file_name.c_str(),
                         host_movie_error(player.movie).c_str());
    }
}

// Shows the newest frame whose time has come; true when a new one reached the texture.
bool show_due_frames(double elapsed)
{
    bool shown = false;
    for (;;) {
        if (!player.next_waiting && !player.input_ended) {
            decode_ahead();
        }
        if (!player.next_waiting || player.next_time > elapsed) {
            break;
        }
        std::swap(player.shown, player.next);
        player.shown_time = player.next_time;
        player.next_waiting = false;
        shown = true;
    }
    if (shown) {
        upload_movie_frame_to_texture();
        player.frame_ready = 1;
        ++player.frames_shown;
    }
    return shown;
}

// When the last frame of a pass has been on show for a frame's time.
double pass_length()
{
    const double frame_duration = player.info.frame_rate > 0.0 ? 1.0 / player.info.frame_rate : 0.0;
    return player.shown_time + frame_duration;
}

bool start_next_pass()
{
    const double length = pass_length();
    if (!host_rewind_movie(player.movie)) {
        debug_log_printf("play_mov: %s: %s", player.file_name.c_str(),
                         host_movie_error(player.movie).c_str());
        return false;
    }
    player.pass_start += seconds_to_ticks(length);
    player.input_ended = false;
    player.next_waiting = false;
    return true;
}

void shut_down_movie_player()
{
    if (player.open) {
        close_movie();
    }
}

void stop_intro_key(t_input_event&)
{
    stop_movie_stream();
}

void bind_intro_keys()
{
    register_key_handler(0, 0, INTRO_STOP_KEY, STATE_DOWN, stop_intro_key);
}

// One frame of the intro: the movie as large as the display allows with its own aspect kept,
// centred on black.
void draw_intro_frame()
{
    if (begin_device_scene() != 0) {
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, OPAQUE_BLACK, 1.0f);
        if (player.info.width > 0 && player.info.height > 0) {
            const float display_w = static_cast<float>(display_width);
            const float display_h = static_cast<float>(display_height);
            const float scale = std::min(display_w / static_cast<float>(player.info.width),
                                         display_h / static_cast<float>(player.info.height));
            const float width = scale * static_cast<float>(player.info.width);
            const float height = scale * static_cast<float>(player.info.height);
            const float left = (display_w - width) * 0.5f;
            const float top = (display_h - height) * 0.5f;
            draw_movie(left, top, left + width, top + height, OPAQUE_WHITE, 0);
        }
        end_device_scene();
    }
    present_frame();
}

void check_no_async_loads(const char* operation)
{
    if (async_loads_pending()) {
        fatal_error("MPEGSIMP: Unable to %s a movie stream when there are asynchronous files still loading",
                    operation);
    }
}

void set_stream_playing()
{
    stream.paused = 0;
    stream.playing = 1;
    set_movie_stream_query(movie_stream_query);
}

}  // namespace

void load_wmv_library()
{
    // The decoder is linked in: there is no library to find, and nothing to release but an open
    // movie at shutdown.
    register_shutdown_function(shut_down_movie_player);
    set_movie_stream_query(movie_stream_query);
}

int32_t open_movie(const char* file_name, int32_t loop)
{
    if (player.open) {
        close_movie();
    }
    player.loop = loop;
    player.frame_ready = 0;
    if (!file_exists(file_name)) {
        fatal_error("play_mov: failed to open %s", file_name);
    }
    const t_movie_kind kind = movie_kind_of(file_name);
    std::string error;
    t_host_movie* movie = host_open_movie(file_name, error);
    if (movie == nullptr) {
        debug_log_printf("play_mov: unable to play %s: %s", file_name, error.c_str());
        return 0;
    }
    const t_host_movie_info info = host_get_movie_info(movie);
    if (info.width > MOVIE_TEXTURE_SIDE_MAX || info.height > MOVIE_TEXTURE_SIDE_MAX) {
        debug_log_printf("play_mov: unable to play %s: %d x %d is larger than %d pixels", file_name,
                         info.width, info.height, MOVIE_TEXTURE_SIDE_MAX);
        host_close_movie(movie);
        return 0;
    }
    player.movie = movie;
    player.file_name = file_name;
    player.kind = kind;
    player.info = info;
    player.texture_width = texture_side_for(info.width);
    player.texture_height = texture_side_for(info.height);
    player.row_bytes = info.width * RGBA_BYTES;
    const std::size_t frame_bytes = host_movie_frame_bytes(movie, player.row_bytes);
    player.shown.assign(frame_bytes, 0);
    player.next.assign(frame_bytes, 0);
    player.texture =
        create_texture_screen(player.texture_width, player.texture_height, TEXTURE_KIND_TRUE_COLOUR, 1);
    open_sound_stream();
    player.pass_start = clock_ticks();
    player.open = 1;
    return 1;
}

int32_t update_movie_frame()
{
    if (!player.open) {
        return 0;
    }
    double elapsed = seconds_since(player.pass_start);
    show_due_frames(elapsed);
    if (player.input_ended && !player.next_waiting && elapsed >= pass_length()) {
        if (player.failed || !player.loop || !start_next_pass()) {
            return 0;
        }
        elapsed = seconds_since(player.pass_start);
        show_due_frames(elapsed);
    }
    feed_sound(elapsed);
    return 1;
}

t_movie_quad make_movie_quad(float left, float top, float right, float bottom, uint32_t diffuse)
{
    const float u = player.texture_width > 0
                        ? static_cast<float>(player.info.width) / static_cast<float>(player.texture_width)
                        : 0.0f;
    const float v = player.texture_height > 0
                        ? static_cast<float>(player.info.height) / static_cast<float>(player.texture_height)
                        : 0.0f;
    // Rows are stored top first, so v grows downwards.
    return {{
        {left, top, QUAD_DEPTH, QUAD_RHW, diffuse, OPAQUE_BLACK, 0.0f, 0.0f},
        {right, top, QUAD_DEPTH, QUAD_RHW, diffuse, OPAQUE_BLACK, u, 0.0f},
        {right, bottom, QUAD_DEPTH, QUAD_RHW, diffuse, OPAQUE_BLACK, u, v},
        {left, bottom, QUAD_DEPTH, QUAD_RHW, diffuse, OPAQUE_BLACK, 0.0f, v},
    }};
}

void draw_movie(float left, float top, float right, float bottom, uint32_t diffuse, int32_t)
{
    if (!player.frame_ready) {
        return;
    }
    const t_movie_quad quad = make_movie_quad(left, top, right, bottom, diffuse);
    // The frames are opaque: only a translucent diffuse blends, and no texel is alpha-tested away.
    set_blend_mode((diffuse & FULL_ALPHA) != FULL_ALPHA ? 1 : 0, 0, 0, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_flat_textured_mode(player.texture);
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_CLAMP);
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
    t_polygon_node nodes[QUAD_CORNERS] = {};
    for (int32_t i = 0; i < QUAD_CORNERS; ++i) {
        const t_movie_vertex& corner = quad.corners[i];
        nodes[i].x = corner.x;
        nodes[i].y = corner.y;
        nodes[i].z = corner.z;
        nodes[i].rhw = corner.rhw;
        nodes[i].u = corner.u;
        nodes[i].v = corner.v;
        nodes[i].colour = corner.diffuse;
        nodes[i].next = i + 1 < QUAD_CORNERS ? &nodes[i + 1] : nullptr;
    }
    if (const t_polygon_node* polygon = clip_screen_polygon(nodes)) {
        draw_textured_polygon(polygon, diffuse, OPAQUE_BLACK);
    }
}

void restart_movie()
{
    const std::string file_name = player.file_name;
    const int32_t loop = player.loop;
    close_movie();
    open_movie(file_name.c_str(), loop);
}

void close_movie()
{
    release_player_resources();
}

void close_movie_and_clear_frame()
{
    player.frame_ready = 0;
    close_movie();
}

t_movie_picture get_movie_picture()
{
    if (!player.open) {
        return {};
    }
    return {player.info.width,   player.info.height, player.texture_width, player.texture_height,
            player.frames_shown, player.shown_time,  player.shown,         player.texture};
}

void set_movie_streams_off(int32_t off)
{
    stream.off = off;
}

void start_movie_stream(const char* file_name)
{
    if (stream.off) {
        return;
    }
    check_no_async_loads("start");
    std::string name = file_name;
    if (name.size() >= EXTENSION_LENGTH) {
        name.replace(name.size() - EXTENSION_LENGTH, EXTENSION_LENGTH, STREAM_EXTENSION);
    }
    if (open_movie(name.c_str(), 1)) {
        set_stream_playing();
    }
}

void stop_movie_stream()
{
    if (stream.playing) {
        stream.playing = 0;
        close_movie_and_clear_frame();
    }
}

void update_movie_stream()
{
    if (!stream.playing) {
        return;
    }
    check_no_async_loads("update");
    if (!update_movie_frame()) {
        stream.playing = 0;
    }
}

void restart_movie_stream()
{
    if (!stream.playing) {
        fatal_error("MPEGSIMP: Trying to restart a movie that is not playing");
    }
    check_no_async_loads("restart");
    stream.paused = 0;
    restart_movie();
}

void draw_movie_stream(float left, float top, float right, float bottom, uint32_t diffuse, int32_t unused)
{
    if (!stream.playing) {
        return;
    }
    check_no_async_loads("draw");
    draw_movie(left, top, right, bottom, diffuse, unused);
}

int32_t movie_stream_playing()
{
    return stream.playing;
}

void pause_movie_stream()
{
    stream.paused = 1;
}

void resume_movie_stream()
{
    stream.paused = 0;
}

int32_t movie_stream_paused()
{
    return stream.paused;
}

void play_intro_movie(const char* file_name)
{
    if (open_movie(file_name, 0)) {
        set_stream_playing();
    }
    push_event(bind_intro_keys, "INTRO EVENTS");
    init_timers();
    while (stream.playing) {
        process_input_events();
        update_frame_timer();
        update_movie_stream();
        draw_intro_frame();
    }
    close_movie_and_clear_frame();
    pop_event(bind_intro_keys);
}

int32_t stream_movie_is_open()
{
    return 0;
}

int32_t stream_movie_has_ended()
{
    return 0;
}

int32_t has_movie_stream_ended()
{
    return 0;
}

int32_t advance_movie_frame()
{
    return 1;
}

void draw_movie_frame() {}

void finish_movie_stream() {}

t_movie_node* get_movie_node_list()
{
    return node_list_head;
}

void clear_movie_node_list()
{
    node_list_head = nullptr;
    node_list_tail = nullptr;
}

t_movie_node* add_movie_node(uint8_t* buffer)
{
    auto* node = static_cast<t_movie_node*>(allocate_memory(sizeof(t_movie_node)));
    *node = {node_list_tail, nullptr, buffer};
    if (node_list_tail != nullptr) {
        node_list_tail->next = node;
    } else {
        node_list_head = node;
    }
    node_list_tail = node;
    return node;
}

void unlink_and_free_node(t_movie_node* node)
{
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else if (node_list_head == node) {
        node_list_head = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    } else if (node_list_tail == node) {
        node_list_tail = node->previous;
    }
    if (node->buffer != nullptr) {
        free_memory(node->buffer);
    }
    free_memory(node);
}
