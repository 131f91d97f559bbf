// The builder's test database on the real device: its textures, its vertex and index buffers,
// the nine vertex shaders drawing it, baked positions and a lost device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/texture_database.h"
#include "host/host_files.h"
#include "support/test_folder.h"

namespace {

const std::string DIST = KVR_DIST_DIR;
const std::string TEST_DATABASE = DIST + "/3ddata/test";
constexpr int32_t WIDTH = 160;
constexpr int32_t HEIGHT = 120;
constexpr uint32_t BACKGROUND = 0xFF202020U;
constexpr int32_t BODY_GEOMETRY = 1;

using t_bytes = std::vector<uint8_t>;

t_bytes read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const t_bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Row-vector 4 x 4 product.
void multiply(const float (&a)[4][4], const float (&b)[4][4], float (&out)[4][4])
{
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            out[r][c] = 0.0f;
            for (int32_t k = 0; k < 4; ++k) {
                out[r][c] += a[r][k] * b[k][c];
            }
        }
    }
}

void set_register(int32_t index, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    std::memcpy(vertex_shader_constants[index], value, sizeof value);
}

// The camera 5 units before the object, looking along +z; the light comes from the camera.
void set_scene_constants()
{
    const float to_camera[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}};
    const float near = 0.5f, far = 50.0f, f = 1.7320508f, aspect = static_cast<float>(WIDTH) / HEIGHT;
    const float projection[4][4] = {{f / aspect, 0, 0, 0},
                                    {0, f, 0, 0},
                                    {0, 0, far / (far - near), 1},
                                    {0, 0, -near * far / (far - near), 0}};
    float to_clip[4][4];
    multiply(to_camera, projection, to_clip);
    for (int32_t c = 0; c < 4; ++c) {
        set_register(SHADER_REGISTER_CLIP_MATRIX + c, to_clip[0][c], to_clip[1][c], to_clip[2][c],
                     to_clip[3][c]);
        set_register(SHADER_REGISTER_CAMERA_MATRIX + c, to_camera[0][c], to_camera[1][c], to_camera[2][c],
                     to_camera[3][c]);
    }
    set_register(SHADER_REGISTER_ZERO_ONE, 0, 0, 0, 1);
    set_register(SHADER_REGISTER_HALVES, 1, 0.5f, 2, 1);
    set_register(SHADER_REGISTER_AMBIENT, 0.2f, 0.2f, 0.2f, 1);
    set_register(SHADER_REGISTER_LIGHT_DIRECTION, 0, 0, 1, 1);
    set_register(SHADER_REGISTER_EYE, 0, 0, -5, 1);
    set_register(SHADER_REGISTER_FOG, 0, 100, 0.01f, 0);
    set_register(SHADER_REGISTER_DIFFUSE, 1, 1, 1, 1);
    set_register(SHADER_REGISTER_REFLECTION, 1, 0, 10, 1);
    set_register(SHADER_REGISTER_LIGHT_COLOUR, 0.8f, 0.8f, 0.8f, 1);
    set_register(SHADER_REGISTER_SPECULAR, 1, 1, 1, 1);
    set_vertex_shader_constants(0, VERTEX_SHADER_CONSTANT_COUNT);
}

class gpu_data : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        if (!open_device(WIDTH, HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        ASSERT_TRUE(host_set_current_folder(DIST));
        load_3d_shaders();
        database_id = load_3d_object_database(TEST_DATABASE.c_str());
    }
    void TearDown() override
    {
        if (database_id != NO_3D_OBJECT) {
            free_3d_object_database(database_id);
        }
        release_vertex_shaders();
        host_gpu_clear_capability_limits();
        t_device_test::TearDown();
    }

    t_3d_object_database& database() { return *get_3d_object_database(database_id); }
    t_screen* texture(const char* name) { return get_3d_texture(find_3d_texture_by_name(database_id, name)); }

    void clear_frame()
    {
        ASSERT_EQ(begin_device_scene(), 1);
        host_gpu_set_viewport(0, 0, WIDTH, HEIGHT, 0.0f, 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
        end_device_scene();
    }

    // The opaque batches of the body with a vertex shader and the BODY texture in stage 0.
    void draw_body(t_host_program* shader, uint32_t stage_operation = HOST_STAGE_MODULATE,
                   uint32_t material = 0xFFFFFFFFU)
    {
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
        set_scene_constants();
        set_register(SHADER_REGISTER_DIFFUSE, static_cast<float>(material >> 16 & 0xFF) / 255.0f,
                     static_cast<float>(material >> 8 & 0xFF) / 255.0f,
                     static_cast<float>(material & 0xFF) / 255.0f,
                     static_cast<float>(material >> 24) / 255.0f);
        set_vertex_shader_constants(SHADER_REGISTER_DIFFUSE, 1);
        set_texture(0, texture("BODY"));
        set_texture_stage_state(0, HOST_STAGE_COLOUR_OPERATION, stage_operation);
        set_texture_stage_state(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
        set_texture_stage_state(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
        set_texture_stage_state(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_SELECT_ARG2);
        set_render_state(HOST_GPU_DEPTH_TEST, 1);
        set_vertex_shader({shader, get_vertex_class_layout(VERTEX_CLASS_LIT_SHADED)});
        const t_3d_geometry_record& body = database().geometries[BODY_GEOMETRY];
        bind_geometry_buffers_shaded(body);
        for (int32_t b = 0; b < body.opaque.batch_count; ++b) {
            const t_3d_primitive_batch& batch = body.opaque.batches[b];
            draw_indexed_triangle_list(batch.first_vertex, batch.vertex_count, batch.first_index,
                                       batch.index_count);
        }
        end_device_scene();
    }

    // Pixels unlike the background, and the brightest of each channel among them.
    struct t_coverage {
        int32_t drawn;
        int32_t max_red;
        int32_t max_green;
        int32_t max_blue;
    };
    t_coverage coverage() const
    {
        t_coverage c{};
        for (int32_t y = 0; y < frame_height; ++y) {
            for (int32_t x = 0; x < frame_width; ++x) {
                const t_rgba p = pixel(x, y);
                if (p.red == 0x20 && p.green == 0x20 && p.blue == 0x20) {
                    continue;
                }
                ++c.drawn;
                c.max_red = std::max<int32_t>(c.max_red, p.red);
                c.max_green = std::max<int32_t>(c.max_green, p.green);
                c.max_blue = std::max<int32_t>(c.max_blue, p.blue);
            }
        }
        return c;
    }

    t_3d_object_id database_id = NO_3D_OBJECT;
};

}  // namespace

TEST_F(gpu_data, textures_load_with_their_levels_flags_names_and_variants)
{
    const t_3d_texture_table& textures = database().textures;
    ASSERT_EQ(textures.count, 6);
    ASSERT_EQ(textures.palette_count, 1);
    EXPECT_EQ(textures.palettes[0][3], 4) << "the fourth byte of every palette entry is 4";
    struct t_case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t levels;
        t_host_pixel_format format;
    };
    const t_case cases[] = {
        {"BODY", 64, 64, 5, HOST_PIXEL_DXT1},    {"TYRE", 32, 32, 4, HOST_PIXEL_A8R8G8B8},
        {"GLASS", 16, 16, 3, HOST_PIXEL_DXT3},   {"SIGN", 64, 32, 4, HOST_PIXEL_DXT1},
        {"SIGN_A1", 32, 32, 4, HOST_PIXEL_DXT1}, {"SIGN_B2", 32, 32, 4, HOST_PIXEL_A8R8G8B8},
    };
    for (const t_case& c : cases) {
        const t_screen* screen = texture(c.name);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(host_gpu_texture_width(screen->texture), c.width) << c.name;
        EXPECT_EQ(host_gpu_texture_height(screen->texture), c.height) << c.name;
        EXPECT_EQ(host_gpu_texture_levels(screen->texture), c.levels) << c.name;
        EXPECT_EQ(host_gpu_texture_format(screen->texture), c.format) << c.name;
    }
    const t_screen& body = *texture("BODY");
    EXPECT_EQ(body.flags & (SCREEN_FLAG_BILINEAR | SCREEN_FLAG_MIPMAPPED),
              SCREEN_FLAG_BILINEAR | SCREEN_FLAG_MIPMAPPED);
    EXPECT_EQ(body.user_value, 7);
    EXPECT_STREQ(textures.names[3], "SIGN");
    EXPECT_EQ(textures.entries[3].flags >> TEXTURE_ENTRY_VARIANT_COUNT_SHIFT & TEXTURE_ENTRY_BYTE_MASK, 2u);
    EXPECT_EQ(textures.entries[5].flags >> TEXTURE_ENTRY_SET_ID_SHIFT, 2u);
}

TEST_F(gpu_data, textures_draw_their_pictures_compressed_decoded_or_reduced)
{
    // Each pass reloads the database under other capabilities and draws BODY (a checker of
    // 8-pixel squares, red and white) and SIGN_B2 (white and see-through squares) side by side.
    struct t_case {
        const char* picture;
        bool compressed;
        int32_t max_side;
        int32_t body_side;
        int32_t sign_width;
    };
    const t_case cases[] = {{"textures_dxt", true, 4096, 64, 64},
                            {"textures_decoded", false, 4096, 64, 64},
                            {"textures_reduced", true, 32, 32, 32}};
    for (const t_case& c : cases) {
        free_3d_object_database(database_id);
        t_host_gpu_capabilities limits = host_gpu_capabilities();
        limits.compressed_textures = c.compressed;
        limits.max_texture_width = c.max_side;
        limits.max_texture_height = c.max_side;
        host_gpu_limit_capabilities(limits);
        read_device_capabilities();
        database_id = load_3d_object_database(TEST_DATABASE.c_str());
        EXPECT_EQ(host_gpu_texture_width(texture("BODY")->texture), c.body_side) << c.picture;
        EXPECT_EQ(host_gpu_texture_width(texture("SIGN")->texture), c.sign_width) << c.picture;

        clear_frame();
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
        set_render_state(HOST_GPU_BLEND, 1);
        set_texture_stage_state(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_SELECT_ARG1);
        set_texture_stage_state(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_SELECT_ARG1);
        set_texture(0, texture("BODY"));
        draw_screen_rectangle(0, 0, 64, 64, 0xFFFFFFFFU);
        flush_all_batches();
        set_texture(0, texture("SIGN_B2"));
        draw_screen_rectangle(80, 0, 112, 32, 0xFFFFFFFFU);
        flush_all_batches();
        end_device_scene();
        read_frame(c.picture);
        EXPECT_TRUE(pixel_near(pixel(3, 3), 220, 40, 30, 12)) << c.picture;
        EXPECT_TRUE(pixel_near(pixel(11, 3), 240, 240, 240, 12)) << c.picture;
        EXPECT_TRUE(pixel_near(pixel(60, 60), 220, 40, 30, 12)) << c.picture;
        EXPECT_TRUE(pixel_near(pixel(81, 1), 255, 255, 255, 12)) << c.picture;
        EXPECT_TRUE(pixel_near(pixel(85, 1), 0x20, 0x20, 0x20, 12)) << c.picture << ": a see-through square";
    }
}

TEST_F(gpu_data, every_geometry_gets_buffers_and_each_batch_its_ranges)
{
    const t_3d_object_database& db = database();
    for (int32_t g = 1; g < db.geometry_count; ++g) {
        const t_3d_geometry_record& geometry = db.geometries[g];
        ASSERT_NE(geometry.vertex_buffer, nullptr) << g;
        ASSERT_NE(geometry.index_buffer, nullptr) << g;
        const t_vertex_buffer_class vertex_class = get_geometry_vertex_class(geometry);
        EXPECT_EQ(geometry.vertex_buffer->vertex_class, vertex_class) << g;
        EXPECT_EQ(geometry.vertex_buffer->stride,
                  host_gpu_vertex_size(get_vertex_class_layout(vertex_class)));
        for (const t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
            for (int32_t b = 0; b < part->batch_count; ++b) {
                const t_3d_primitive_batch& batch = part->batches[b];
                EXPECT_LE(batch.first_vertex + batch.vertex_count, geometry.vertex_buffer->count);
                EXPECT_LE(batch.first_index + batch.index_count, geometry.index_buffer->count);
                EXPECT_EQ(convert_strips_to_triangle_list(batch, 0, nullptr), batch.index_count);
            }
        }
    }
    // The pre-lit cone has two texture pairs (its sign has a second texture): 32-byte vertices.
    EXPECT_EQ(db.geometries[4].vertex_buffer->stride, 32);
}

TEST_F(gpu_data, each_vertex_shader_draws_the_lit_body)
{
    struct t_case {
        t_vertex_shader_id shader;
        const char* picture;
        bool bright;  // the front face shows the texture; else it draws black
    };
    // The front face (normal toward the camera) covers about x 48-112, y 31-52; below it the
    // underside, seen at a grazing angle.
    constexpr int32_t FACE_X = WIDTH / 2, FACE_Y = 42;
    const t_case cases[] = {
        {SHADER_BASE, "shader_base", true},         {SHADER_SPEC, "shader_spec", true},
        {SHADER_BASESPEC, "shader_basespec", true}, {SHADER_ENVMAP, "shader_envmap", false},
        {SHADER_ENVREAR, "shader_envrear", true},   {SHADER_ENVFRONT, "shader_envfront", false},
        {SHADER_BSPECENV, "shader_bspecenv", true}, {SHADER_LUMINOUS, "shader_luminous", true},
    };
    for (const t_case& c : cases) {
        ASSERT_NE(vertex_shaders[c.shader], nullptr) << c.picture;
        clear_frame();
        draw_body(vertex_shaders[c.shader]);
        read_frame(c.picture);
        const t_coverage drawn = coverage();
        // The front face, 1.8 x 0.6 units at 2.9 units: about 60 x 20 pixels.
        EXPECT_GT(drawn.drawn, 800) << c.picture;
        EXPECT_LT(drawn.drawn, 2000) << c.picture;
        const t_rgba face = pixel(FACE_X, FACE_Y);
        if (c.bright) {
            EXPECT_GT(std::max({face.red, face.green, face.blue}), 180) << c.picture;
        } else {
            EXPECT_LT(std::max({face.red, face.green, face.blue}), 24)
                << c.picture << ": a face turned to the camera reflects nothing of the front map";
        }
    }
    // The silhouette is flat in the colour of c14.
    clear_frame();
    draw_body(vertex_shaders[SHADER_SHADOW], HOST_STAGE_SELECT_ARG2, 0xFFFF0000U);
    read_frame("shader_shadow");
    EXPECT_TRUE(pixel_near(pixel(FACE_X, FACE_Y), 255, 0, 0));
    EXPECT_TRUE(pixel_near(pixel(FACE_X, 55), 255, 0, 0)) << "the underside is as flat";
}

TEST_F(gpu_data, a_lost_device_rebuilds_buffers_shaders_and_baked_positions)
{
    clear_frame();
    draw_body(vertex_shaders[SHADER_BASE]);
    read_frame("before_loss");
    const std::vector<uint8_t> before = frame;

    // A sector without an object bakes nothing.
    link_track_sector_object(NO_3D_OBJECT, {10.0f, 0.0f, 0.0f});
    // Bake the first object that has a main geometry 10 units to the side.
    t_3d_object_database& db = database();
    int32_t object = 0;
    while (get_3d_id_index(db.objects[object].main_geometry) == NO_GEOMETRY_INDEX) {
        ++object;
    }
    const int32_t geometry_index = get_3d_id_index(db.objects[object].main_geometry);
    link_track_sector_object(make_3d_id(database_id, object), {10.0f, 0.0f, 0.0f});
    const auto first_position = [&]() {
        const t_3d_geometry_record& geometry = db.geometries[geometry_index];
        const t_3d_primitive_batch& batch = geometry.opaque.batches[0];
        const uint8_t* vertices = lock_geometry_vertices(geometry);
        float x = 0.0f;
        std::memcpy(
            &x, vertices + static_cast<std::ptrdiff_t>(batch.first_vertex) * geometry.vertex_buffer->stride,
            sizeof x);
        unlock_geometry_vertices(geometry);
        return x - get_3d_vertex_position(batch, 0).x;
    };
    EXPECT_FLOAT_EQ(first_position(), 10.0f);

    host_gpu_simulate_device_loss();
    EXPECT_EQ(present_frame(), 0);
    EXPECT_EQ(db.geometries[BODY_GEOMETRY].vertex_buffer, nullptr) << "released while the device is lost";
    EXPECT_EQ(vertex_shaders[SHADER_BASE], nullptr);
    EXPECT_EQ(present_frame(), 0);
    ASSERT_EQ(device_usable, 1);
    ASSERT_NE(db.geometries[BODY_GEOMETRY].vertex_buffer, nullptr);
    ASSERT_NE(vertex_shaders[SHADER_BASE], nullptr);
    EXPECT_FLOAT_EQ(first_position(), 10.0f) << "baked again at its geometry's position";

    clear_frame();
    draw_body(vertex_shaders[SHADER_BASE]);
    read_frame("after_loss");
    EXPECT_EQ(frame, before);
}

TEST(gpu_data_strips, strips_become_triangles_with_alternating_winding_past_degenerate_triples)
{
    // Runs: 0 1 2 3 4; 0 1 1 2 3 (two degenerate triples); 7 8 (too short).
    const uint16_t runs[] = {5, 0, 1, 2, 3, 4, 5, 0, 1, 1, 2, 3, 2, 7, 8};
    t_3d_primitive_batch batch{};
    batch.index_run_count = 3;
    batch.index_runs = reinterpret_cast<const uint8_t*>(runs);
    batch.index_run_bytes = sizeof runs;
    uint16_t out[16] = {};
    ASSERT_EQ(convert_strips_to_triangle_list(batch, 100, out), 12);
    const uint16_t expected[] = {100, 101, 102, 101, 103, 102, 102, 103, 104, 101, 102, 103};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(out[i], expected[i]) << i;
    }
}

TEST(gpu_data_damaged, a_truncated_or_garbled_texture_file_is_fatal_and_named)
{
    const t_bytes original = read_bytes(TEST_DATABASE + "/textures.dxt");
    ASSERT_GT(original.size(), 1100u);
    t_test_folder folder = make_test_folder("damaged_textures");
    for (const char* name : {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx", "3dobjdb.bin"}) {
        write_bytes(folder.path + "/" + name, read_bytes(TEST_DATABASE + "/" + name));
    }
    // Offsets: the palette ends at 1036; then the count, the name bytes, the first entry's flags
    // and name length, its name "BODY" and its seven header words.
    struct t_case {
        const char* what;
        std::size_t keep;  // bytes kept, 0 for all
        std::size_t at;    // a word written there, unless 0
        uint32_t word;
    };
    const t_case cases[] = {
        {"cut in the palettes", 500, 0, 0},
        {"cut in the first image", 1200, 0, 0},
        {"cut before the last level", original.size() - 4, 0, 0},
        {"texture count", 0, 1036, 0x7FFFFFFF},
        {"name length", 0, 1048, 0x10000},
        {"texture level count", 0, 1061, 30},
        {"texture size", 0, 1069, 48},
        {"unknown texture format code", 0, 1057, 4},
    };
    for (const t_case& c : cases) {
        t_bytes bytes = original;
        if (c.keep != 0) {
            bytes.resize(c.keep);
        }
        if (c.at != 0) {
            std::memcpy(bytes.data() + c.at, &c.word, sizeof c.word);
        }
        write_bytes(folder.path + "/textures.dxt", bytes);
        const std::string path = folder.path;
        EXPECT_DEATH(load_3d_object_database(path.c_str()),
                     "3DTEXDB: Damaged 3d object database file .*textures.dxt")
            << c.what;
    }
    remove_test_folder(folder);
}
