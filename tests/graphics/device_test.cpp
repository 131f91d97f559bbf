#include <cstring>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/pictures/psd_image.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace {

constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;

#define OPEN_DEVICE_OR_SKIP(width, height)                                                                   \
    do {                                                                                                     \
        if (!open_device(width, height)) {                                                                   \
            GTEST_SKIP() << "no display with OpenGL 3.3";                                                    \
        }                                                                                                    \
    } while (false)

void clear_frame(uint32_t colour)
{
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, colour, 1.0f);
}

// A texture of one ARGB colour.
t_host_texture* make_solid_texture(uint32_t argb)
{
    t_host_texture* texture = host_gpu_create_texture(4, 4, 1, HOST_PIXEL_A8R8G8B8, false);
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    lock_texture_level(texture, 0, bits, pitch);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            std::memcpy(bits + y * pitch + x * 4, &argb, 4);
        }
    }
    unlock_texture_level(texture, 0);
    return texture;
}

void modulate_stage_0(t_host_texture* texture)
{
    set_raw_texture_flushing(0, texture);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
}

t_matrix identity()
{
    t_matrix m{};
    for (int32_t i = 0; i < MATRIX_SIZE; ++i) {
        matrix_element(m, i, i) = 1.0f;
    }
    return m;
}

// x and y pass through, depth 0..1000 becomes 0..1.
t_matrix flat_projection()
{
    t_matrix m = identity();
    matrix_element(m, 2, 2) = 0.001f;
    return m;
}

struct t_lit_vertex {
    float x, y, z;
    float nx, ny, nz;
};

struct t_coloured_vertex {
    float x, y, z;
    uint32_t diffuse;
};

template <typename T> t_host_buffer* make_vertex_buffer(const T* vertices, int32_t count)
{
    const int32_t bytes = static_cast<int32_t>(sizeof(T)) * count;
    t_host_buffer* buffer = create_vertex_buffer(bytes, BUFFER_USAGE_STATIC);
    std::memcpy(lock_vertex_buffer(buffer, 0, bytes, 0), vertices, static_cast<std::size_t>(bytes));
    unlock_vertex_buffer(buffer);
    return buffer;
}

TEST_F(t_device_test, ClearsTheFrameToEachColour)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    constexpr uint32_t colours[] = {0xFFFF0000U, 0xFF00FF00U, 0xFF0000FFU, 0xFF808080U};
    for (uint32_t colour : colours) {
        clear_frame(colour);
        read_frame("clear");
        for (const auto& at :
             {std::pair{0, 0}, std::pair{WIDTH - 1, HEIGHT - 1}, std::pair{WIDTH / 2, HEIGHT / 2}}) {
            EXPECT_TRUE(pixel_near(pixel(at.first, at.second), (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                                   colour & 0xFF, 0));
        }
    }
    EXPECT_EQ(present_frame(), 1);
}

TEST_F(t_device_test, ScreenPixelsLandOnTheirOwnCentres)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    // A rectangle from 10 to 20 covers the pixels 10..19 only: centres are at integers.
    draw_screen_rectangle(10.0f, 5.0f, 20.0f, 15.0f, 0xFFFFFFFFU);
    end_device_scene();
    read_frame("pixel_centres");
    EXPECT_TRUE(pixel_near(pixel(10, 5), 255, 255, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(19, 14), 255, 255, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(9, 5), 0, 0, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(20, 5), 0, 0, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(10, 4), 0, 0, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(10, 15), 0, 0, 0, 0));
}

struct t_blend_case {
    const char* name;
    uint32_t texel;  // ARGB
    uint32_t blend;  // 0 off, else source and destination below
    uint32_t source;
    uint32_t destination;
    uint32_t alpha_test_reference;  // 0: no alpha test
    int32_t red, green, blue;       // expected over a blue background
};

constexpr t_blend_case BLEND_CASES[] = {
    {"opaque", 0x80FFFFFFU, 0, 0, 0, 0, 255, 255, 255},
    {"alpha", 0x80FFFFFFU, 1, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_INVERSE_SOURCE_ALPHA, 0, 128, 128, 255},
    {"additive", 0x80FF0000U, 1, HOST_BLEND_ONE, HOST_BLEND_ONE, 0, 255, 0, 255},
    {"alpha_additive", 0x80FF0000U, 1, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_ONE, 0, 128, 0, 255},
    {"multiply", 0xFF808080U, 1, HOST_BLEND_ZERO, HOST_BLEND_SOURCE_COLOUR, 0, 0, 0, 128},
    {"alpha_test_passes", 0x80FFFFFFU, 0, 0, 0, 0x80, 255, 255, 255},
    {"alpha_test_fails", 0x80FFFFFFU, 0, 0, 0, 0x81, 0, 0, 255},
};

TEST_F(t_device_test, TexturedQuadBlendsAndTestsAlpha)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    for (const t_blend_case& c : BLEND_CASES) {
        SCOPED_TRACE(c.name);
        t_host_texture* texture = make_solid_texture(c.texel);
        clear_frame(0xFF0000FFU);
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
        modulate_stage_0(texture);
        if (c.blend != 0) {
            set_render_state_flushing(HOST_GPU_BLEND, 1);
            set_render_state_flushing(HOST_GPU_BLEND_SOURCE, c.source);
            set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, c.destination);
        }
        if (c.alpha_test_reference != 0) {
            set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
            set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, c.alpha_test_reference);
            set_render_state_flushing(HOST_GPU_ALPHA_FUNCTION, HOST_COMPARE_GREATER_EQUAL);
        }
        draw_screen_rectangle(20.0f, 20.0f, 140.0f, 100.0f, 0xFFFFFFFFU);
        end_device_scene();
        read_frame(c.name);
        EXPECT_TRUE(pixel_near(pixel(80, 60), c.red, c.green, c.blue));
        EXPECT_TRUE(pixel_near(pixel(5, 5), 0, 0, 255, 0));
        set_raw_texture_flushing(0, nullptr);
        release_texture(texture);
    }
}

TEST_F(t_device_test, TexturesKeepTheirTopRowOnTopInTargetsAndUploads)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    t_host_texture* target = host_gpu_create_texture(64, 64, 1, HOST_PIXEL_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(host_gpu_set_render_target(target, nullptr));
    clear_frame(0xFFFF0000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    draw_screen_rectangle(0.0f, 0.0f, 64.0f, 32.0f, 0xFF00FF00U);
    end_device_scene();
    ASSERT_TRUE(host_gpu_set_render_target(nullptr, nullptr));

    // An uploaded texture: green top row, red below.
    t_host_texture* loaded = host_gpu_create_texture(2, 2, 1, HOST_PIXEL_R5G6B5, false);
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    lock_texture_level(loaded, 0, bits, pitch);
    const uint16_t green = 0x07E0;
    const uint16_t red = 0xF800;
    std::memcpy(bits, &green, 2);
    std::memcpy(bits + 2, &green, 2);
    std::memcpy(bits + pitch, &red, 2);
    std::memcpy(bits + pitch + 2, &red, 2);
    unlock_texture_level(loaded, 0);

    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    modulate_stage_0(target);
    draw_screen_rectangle(0.0f, 0.0f, 80.0f, 120.0f, 0xFFFFFFFFU);
    modulate_stage_0(loaded);
    draw_screen_rectangle(80.0f, 0.0f, 160.0f, 120.0f, 0xFFFFFFFFU);
    end_device_scene();
    read_frame("orientation");
    EXPECT_TRUE(pixel_near(pixel(40, 10), 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(40, 110), 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(120, 10), 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(120, 110), 255, 0, 0));
    set_raw_texture_flushing(0, nullptr);
    release_texture(target);
    release_texture(loaded);
}

TEST_F(t_device_test, FogsTransformedGeometryByDepth)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    const t_coloured_vertex triangle[] = {{-1.0f, 1.0f, 50.0f, 0xFFFF0000U},
                                          {3.0f, 1.0f, 50.0f, 0xFFFF0000U},
                                          {-1.0f, -3.0f, 50.0f, 0xFFFF0000U}};
    t_host_buffer* buffer = make_vertex_buffer(triangle, 3);
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    set_world_matrix(identity());
    set_view_matrix(identity());
    set_projection_matrix(flat_projection());
    set_fog(1, 0xFF0000FFU, 0.0f, 100.0f);
    apply_fog_states();
    set_vertex_shader({nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 0}});
    set_stream_source(0, buffer, sizeof(t_coloured_vertex));
    draw_primitive(HOST_PRIMITIVE_TRIANGLES, 0, 1);
    end_device_scene();
    read_frame("fog");
    // Halfway between start and end: half the colour, half the fog.
    EXPECT_TRUE(pixel_near(pixel(80, 60), 128, 0, 128));
    release_vertex_buffer(buffer);
}

TEST_F(t_device_test, LightsATriangleByItsNormal)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    const t_lit_vertex triangle[] = {{-1.0f, 1.0f, 10.0f, 0.0f, 0.0f, -1.0f},
                                     {3.0f, 1.0f, 10.0f, 0.0f, 0.0f, -1.0f},
                                     {-1.0f, -3.0f, 10.0f, 0.0f, 0.0f, -1.0f}};
    t_host_buffer* buffer = make_vertex_buffer(triangle, 3);
    struct t_light_case {
        t_vector3 direction;
        int32_t red;
    };
    constexpr float HALF_ROOT_2 = 0.70710678f;
    const t_light_case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 255}, {{0.0f, -HALF_ROOT_2, HALF_ROOT_2}, 180}, {{0.0f, 0.0f, -1.0f}, 0}};
    for (const t_light_case& c : cases) {
        clear_frame(0xFF000000U);
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
        set_world_matrix(identity());
        set_view_matrix(identity());
        set_projection_matrix(flat_projection());
        set_render_state(HOST_GPU_LIGHTING, 1);
        set_directional_light({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, c.direction);
        set_material_colours(0xFFFF0000U, 0);
        set_vertex_shader({nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_NORMAL, 0}});
        set_stream_source(0, buffer, sizeof(t_lit_vertex));
        draw_primitive(HOST_PRIMITIVE_TRIANGLES, 0, 1);
        end_device_scene();
        read_frame("lit");
        EXPECT_TRUE(pixel_near(pixel(80, 60), c.red, 0, 0));
    }
    release_vertex_buffer(buffer);
}

TEST_F(t_device_test, VertexProgramReadsItsConstants)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    std::string error;
    t_host_program* program = host_gpu_create_program(R"(
void shade_vertex()
{
    kvr_clip_position = vec4(kvr_position.xy, 0.5, 1.0);
    kvr_diffuse = kvr_constants[14];
}
)",
                                                      error);
    ASSERT_NE(program, nullptr) << error;
    EXPECT_EQ(host_gpu_create_program("void shade_vertex() { undeclared = 1; }", error), nullptr);
    EXPECT_FALSE(error.empty());
    struct t_shaded_vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    const t_shaded_vertex shaded_triangle[] = {
        {-1, 1, 0, 0, 0, -1, 0, 0}, {3, 1, 0, 0, 0, -1, 0, 0}, {-1, -3, 0, 0, 0, -1, 0, 0}};
    t_host_buffer* shaded_buffer = make_vertex_buffer(shaded_triangle, 3);
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    const float colour[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(vertex_shader_constants[14], colour, sizeof colour);
    set_vertex_shader_constants(14, 1);
    set_vertex_shader({program, {HOST_VERTEX_POSITION | HOST_VERTEX_NORMAL, 1}});
    set_stream_source(0, shaded_buffer, sizeof(t_shaded_vertex));
    draw_primitive(HOST_PRIMITIVE_TRIANGLES, 0, 1);
    end_device_scene();
    read_frame("program");
    EXPECT_TRUE(pixel_near(pixel(80, 60), 0, 255, 255));
    set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    host_gpu_release_program(program);
    release_vertex_buffer(shaded_buffer);
}

TEST_F(t_device_test, BatchesDrawInTheOrderTheyWereBuilt)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    t_host_texture* white = make_solid_texture(0xFFFFFFFFU);
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    host_gpu_reset_statistics();
    draw_screen_rectangle(10.0f, 10.0f, 100.0f, 100.0f, 0xFFFF0000U);
    draw_screen_rectangle(50.0f, 50.0f, 150.0f, 110.0f, 0xFF00FF00U);
    EXPECT_EQ(host_gpu_statistics().draws, 0) << "polygons wait in their batch";
    // A state change draws the pending batch under the old state first.
    modulate_stage_0(white);
    EXPECT_EQ(host_gpu_statistics().draws, 1);
    draw_screen_rectangle(60.0f, 60.0f, 70.0f, 70.0f, 0xFF0000FFU);
    // A line makes the polygons draw first, and lies over them.
    t_screen_vertex* line = get_line_vertices();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(host_gpu_statistics().draws, 2);
    line[0] = {5.0f, 80.0f, 0.5f, 1.0f, 0xFFFFFF00U, 0xFF000000U, 0, 0};
    line[1] = {155.0f, 80.0f, 0.5f, 1.0f, 0xFFFFFF00U, 0xFF000000U, 0, 0};
    commit_line();
    end_device_scene();
    EXPECT_EQ(host_gpu_statistics().draws, 3);
    read_frame("batch_order");
    EXPECT_TRUE(pixel_near(pixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(80, 55), 0, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(65, 65), 0, 0, 255));
    EXPECT_TRUE(pixel_near(pixel(120, 80), 255, 255, 0));
    set_raw_texture_flushing(0, nullptr);
    release_texture(white);
}

TEST_F(t_device_test, BatchesRefuseWhatTheyCannotHold)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    std::vector<t_polygon_node> nodes(BATCH_VERTEX_CAPACITY);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        nodes[i].next = &nodes[i + 1];
    }
    int32_t count = -1;
    EXPECT_EQ(get_triangle_vertices(nodes.data(), count), nullptr);
    EXPECT_EQ(count, 0);
    nodes[BATCH_VERTEX_CAPACITY - 2].next = nullptr;  // 377 vertices fit
    EXPECT_NE(get_triangle_vertices(nodes.data(), count), nullptr);
    EXPECT_EQ(count, BATCH_VERTEX_CAPACITY - 1);
    commit_triangle_fan(count);
    // The next polygon does not fit beside it: the full batch is drawn first.
    host_gpu_reset_statistics();
    draw_screen_rectangle(0, 0, 10, 10, 0xFFFFFFFFU);
    EXPECT_EQ(host_gpu_statistics().draws, 1);
    end_device_scene();
}

// A static buffer holds its bytes in the driver's store between locks: a lock of part of it sees
// what was written before, and bytes outside a later lock stay as they were.
TEST_F(t_device_test, StaticBufferKeepsItsBytesBetweenLocks)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    constexpr int32_t BYTES = 64;
    t_host_buffer* buffer = create_vertex_buffer(BYTES, BUFFER_USAGE_STATIC);
    uint8_t* all = lock_vertex_buffer(buffer, 0, BYTES, 0);
    for (int32_t i = 0; i < BYTES; ++i) {
        EXPECT_EQ(all[i], 0) << i;  // a new buffer is cleared
        all[i] = static_cast<uint8_t>(i + 1);
    }
    unlock_vertex_buffer(buffer);
    uint8_t* middle = lock_vertex_buffer(buffer, 16, 8, 0);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(middle[i], 17 + i) << i;
    }
    middle[0] = 200;  // the rest of the range is left alone
    unlock_vertex_buffer(buffer);
    all = lock_vertex_buffer(buffer, 0, 0, 0);
    for (int32_t i = 0; i < BYTES; ++i) {
        EXPECT_EQ(all[i], i == 16 ? 200 : i + 1) << i;
    }
    unlock_vertex_buffer(buffer);
    release_vertex_buffer(buffer);
}

TEST_F(t_device_test, CullsCounterClockwiseScreenFaces)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    set_culling(1);
    const t_corner clockwise[3] = {{10, 10, 0, 0}, {70, 10, 0, 0}, {10, 70, 0, 0}};
    const t_corner counter[3] = {{90, 10, 0, 0}, {90, 70, 0, 0}, {150, 10, 0, 0}};
    draw_screen_polygon(clockwise, 3, 0xFFFFFFFFU);
    draw_screen_polygon(counter, 3, 0xFFFFFFFFU);
    end_device_scene();
    read_frame("culling");
    EXPECT_TRUE(pixel_near(pixel(20, 20), 255, 255, 255, 0));
    EXPECT_TRUE(pixel_near(pixel(100, 20), 0, 0, 0, 0));
}

TEST_F(t_device_test, RenderStateCacheSkipsEqualSets)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    host_gpu_reset_statistics();
    EXPECT_EQ(set_render_state(HOST_GPU_TEXTURE_FACTOR, 0x12345678U), 1);
    EXPECT_EQ(set_render_state(HOST_GPU_TEXTURE_FACTOR, 0x12345678U), 0);
    EXPECT_EQ(host_gpu_statistics().state_changes, 1);
    EXPECT_EQ(get_device_render_state(HOST_GPU_TEXTURE_FACTOR), 0x12345678U);

    // A new stride alone reaches the device.
    t_host_buffer* buffer = create_vertex_buffer(64, BUFFER_USAGE_STATIC);
    set_stream_source(0, buffer, 16);
    set_texture_stage_state(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
    host_gpu_reset_statistics();
    set_texture_stage_state(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
    EXPECT_EQ(host_gpu_statistics().state_changes, 0);
    release_vertex_buffer(buffer);
}

int lost_calls;
int restored_calls;
void count_lost()
{
    ++lost_calls;
}
void count_restored()
{
    ++restored_calls;
}

TEST_F(t_device_test, LostDeviceRunsEachSideOnceAndComesBackAtDefaults)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    lost_calls = restored_calls = 0;
    register_focus_change_function(count_lost, count_restored);
    set_render_state(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state(HOST_GPU_ALPHA_REFERENCE, 7);

    host_gpu_simulate_device_loss();
    EXPECT_EQ(present_frame(), 0);
    EXPECT_EQ(device_usable, 0);
    EXPECT_EQ(lost_calls, 1);
    EXPECT_EQ(restored_calls, 0);
    EXPECT_EQ(begin_device_scene(), 0) << "no scene opens while the device is lost";

    EXPECT_EQ(present_frame(), 0) << "the frame that recovers presents nothing";
    EXPECT_EQ(device_usable, 1);
    EXPECT_EQ(lost_calls, 1);
    EXPECT_EQ(restored_calls, 1);
    EXPECT_EQ(get_cached_render_state(HOST_GPU_CULL_MODE), HOST_CULL_COUNTER_CLOCKWISE);
    EXPECT_EQ(get_device_render_state(HOST_GPU_CULL_MODE), HOST_CULL_COUNTER_CLOCKWISE);
    EXPECT_EQ(get_device_render_state(HOST_GPU_ALPHA_REFERENCE), 255U);
    EXPECT_EQ(set_render_state(HOST_GPU_CULL_MODE, HOST_CULL_NONE), 1);

    // And it draws again.
    clear_frame(0xFF00FF00U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    draw_screen_rectangle(0, 0, 80, 120, 0xFFFF0000U);
    end_device_scene();
    read_frame("after_loss");
    EXPECT_TRUE(pixel_near(pixel(40, 60), 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(120, 60), 0, 255, 0));
    EXPECT_EQ(present_frame(), 1);
    EXPECT_EQ(lost_calls, 1);
    EXPECT_EQ(restored_calls, 1);
}

TEST_F(t_device_test, FewerCapabilitiesTurnOffTheirFeatures)
{
    t_host_gpu_capabilities limits = host_gpu_capabilities();
    limits.max_texture_width = 256;
    limits.max_texture_height = 256;
    limits.vertex_program_version = 0;
    host_gpu_limit_capabilities(limits);
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    EXPECT_EQ(graphics_state.caps.hardware_transform, 1);
    EXPECT_EQ(graphics_state.caps.hardware_vertex_shaders, 0);
    EXPECT_EQ(graphics_state.mixed_vertex_processing, 1);
    EXPECT_EQ(graphics_state.caps.render_to_texture, 0) << "256 x 256 devices get no render-to-texture";
    EXPECT_EQ(texture_limits.max_width, 256);

    limits.max_texture_height = 512;
    host_gpu_limit_capabilities(limits);
    check_texture_formats();
    EXPECT_EQ(graphics_state.caps.render_to_texture, 1);
    host_gpu_clear_capability_limits();
}

}  // namespace

TEST_F(t_device_test, TheDisplaySavesAsAPictureOfItsFrame)
{
    OPEN_DEVICE_OR_SKIP(WIDTH, HEIGHT);
    t_test_folder folder = make_test_folder("display_psd");
    clear_frame(0xFF000000U);
    ASSERT_EQ(begin_device_scene(), 1);
    set_plain_state();
    const t_corner square[4] = {{10, 10, 0, 0}, {50, 10, 0, 0}, {50, 50, 0, 0}, {10, 50, 0, 0}};
    draw_screen_polygon(square, 4, 0xFF20A0E0U);
    end_device_scene();
    save_display_as_psd("display.psd");
    const t_psd_image image = read_psd_file("display.psd");
    ASSERT_EQ(image.width, WIDTH);
    ASSERT_EQ(image.height, HEIGHT);
    ASSERT_GE(image.channel_count, 3);
    const auto at = [&](int32_t x, int32_t y, int32_t channel) {
        return image.pixels[(static_cast<std::size_t>(y) * WIDTH + x) * image.channel_count + channel];
    };
    EXPECT_NEAR(at(30, 30, 0), 0x20, 2);  // red, green, blue
    EXPECT_NEAR(at(30, 30, 1), 0xA0, 2);
    EXPECT_NEAR(at(30, 30, 2), 0xE0, 2);
    EXPECT_EQ(at(100, 100, 2), 0);
    free_memory(image.pixels);
    remove_test_folder(folder);
}
