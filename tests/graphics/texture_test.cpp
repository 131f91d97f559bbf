// Texture graphics and texture fonts through the real device, from the builder's files.
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/psd_image.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/files/async_load.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFU;
const fs::path DIST = KVR_DIST_DIR;

#define OPEN_DEVICE_OR_SKIP()                                                                                \
    do {                                                                                                     \
        if (!open_device(WIDTH, HEIGHT)) {                                                                   \
            GTEST_SKIP() << "no display with OpenGL 3.3";                                                    \
        }                                                                                                    \
    } while (false)

std::vector<uint8_t> read_bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The game folder's pictures and fonts, copied into the test's own folder.
void copy_built_data()
{
    for (const char* name :
         {"fonts/fontbase.dat", "fonts/fontdata.dat", "graphics/tile_test.psd", "graphics/tile_test.dxg"}) {
        write_bytes(name, read_bytes(DIST / name));
    }
}

class t_texture_test : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        set_device_hooks({reset_2d_drawing_state, init_screens, release_render_target_screens,
                          recreate_render_target_screens, nullptr});
        folder = make_test_folder("texture");
        copy_built_data();
    }
    void TearDown() override
    {
        free_fonts();
        for (t_texture_graphic* graphic : graphics) {
            free_texture_graphic(graphic);
        }
        set_texture_graphic_groups(0);
        set_current_screen(nullptr);
        free_all_screens();
        t_device_test::TearDown();
        set_device_hooks({});
        remove_test_folder(folder);
    }
    void start()
    {
        init_texture_system();
        set_clip_rectangle(0.0f, 0.0f, WIDTH - 1.0f, HEIGHT - 1.0f);
        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, 0xFF000000U, 1.0f);
    }
    t_texture_graphic* keep(t_texture_graphic* graphic)
    {
        graphics.push_back(graphic);
        return graphic;
    }
    t_test_folder folder;
    std::vector<t_texture_graphic*> graphics;
};

struct t_band {
    int32_t x;
    int32_t red;
    int32_t green;
    int32_t blue;
};
// The builder's tile test: bands 48 pixels wide, a black stripe at rows 60 to 63.
constexpr std::array<t_band, 4> BANDS = {
    {{20, 255, 0, 0}, {70, 0, 255, 0}, {120, 0, 0, 255}, {190, 255, 255, 255}}};

}  // namespace

TEST_F(t_texture_test, KernedTextIsDrawnAndMeasured)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    init_font_system(5);
    load_font(1, "TAHOMA", 0, 22, 0.55f, 0);  // the face is matched ignoring case
    set_font(1);
    // "AV" sits closer than its letters measured alone.
    const float pair = get_text_width(u"AV");
    EXPECT_LT(pair, get_text_width(u"A") + get_text_width(u"V"));
    EXPECT_EQ(get_text_width(u"A|V"), get_text_width(u"A V"));  // | measures as a space
    EXPECT_EQ(get_text_width(u"AB\nCD"), get_text_width(u"AB"));
    // An unknown character measures as the white square.
    EXPECT_EQ(get_text_width(u"\u4E00"), get_text_width(u"\u25A1"));
    EXPECT_EQ(get_font_height(), static_cast<float>(get_font_record(1)->cell_height));  // exactly

    ASSERT_EQ(begin_device_scene(), 1);
    set_text_colour(OPAQUE_WHITE);
    const float drawn = draw_text(u"AVATAR WAVE", 20.0f, 20.0f, TEXT_STYLE_PLAIN);
    set_text_colour(0xFFFFFF00U);
    draw_text(u"Shadowed text", 20.0f, 80.0f, TEXT_STYLE_SHADOW);
    draw_text_at_pixel(u"Turned", 300.0f, 300.0f, TEXT_STYLE_PLAIN, 0.5f);
    end_device_scene();
    read_frame("texture_text");
    EXPECT_EQ(drawn, get_text_width(u"AVATAR WAVE"));

    // White ink inside the line's box, none beyond its end or above it.
    int32_t ink = 0;
    int32_t stray = 0;
    const auto right = static_cast<int32_t>(20.0f + drawn);
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 400; ++x) {
            const bool lit = pixel(x, y).red > 128;
            const bool inside =
                x >= 18 && x <= right + 2 && y >= 20 && y < 20 + get_font_record(1)->cell_height;
            (inside ? ink : stray) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(stray, 0);
    // The shadow is black under yellow text: some yellow pixels and no white ones in that line.
    int32_t yellow = 0;
    for (int32_t y = 80; y < 110; ++y) {
        for (int32_t x = 20; x < 300; ++x) {
            yellow += pixel_near(pixel(x, y), 255, 255, 0, 10) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 100);
}

TEST_F(t_texture_test, LineBreaksAfterSpacesAndAtBars)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    init_font_system(2);
    load_font(0, "Tahoma", 0, 20, 1.0f, 0);
    set_font(0);
    const char16_t* text = u"one two three";
    const char16_t* next = nullptr;
    int32_t count = 0;
    find_text_line_break(text, get_text_width(u"one tw"), next, count);
    EXPECT_EQ(next, text + 4);
    EXPECT_EQ(count, 3);  // "one", before the space
    find_text_line_break(u"left|right", 1000.0f, next, count);
    EXPECT_EQ(count, 4);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next[0], u'r');
    const char16_t* word = u"unbreakable";
    find_text_line_break(word, 5.0f, next, count);
    EXPECT_EQ(next, nullptr);  // no space: the word runs on to the end
    EXPECT_EQ(count, 11);
    find_text_line_break(u"all of it", 1000.0f, next, count);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(count, 9);
}

TEST(texture_fonts, SlotsAndStateAreChecked)
{
    EXPECT_EQ(font_is_loaded(0), 0);
    EXPECT_DEATH(set_font(0), "TEXFONT: Font System Not Initialised");
    init_font_system(5);
    EXPECT_DEATH(set_font(5), "Font out of range: 5");
    EXPECT_DEATH(set_font(-1), "Font out of range: -1");
    EXPECT_DEATH(load_font(5, "Tahoma", 0, 20, 1.0f, 0), "Font out of range: 5");
    EXPECT_DEATH(set_font(2), "TEXFONT: Font Index 2 Not Loaded");
    EXPECT_EQ(font_is_loaded(7), 0);
    free_fonts();
}

// Damaged font files stop the load with the file's name, before any texture is made.
TEST(texture_fonts, DamagedFilesNameTheFile)
{
    t_test_folder folder = make_test_folder("damaged-fonts");
    const std::vector<uint8_t> index = read_bytes(DIST / "fonts/fontbase.dat");
    const std::vector<uint8_t> data = read_bytes(DIST / "fonts/fontdata.dat");
    ASSERT_GE(index.size(), 168u);
    init_font_system(1);
    struct t_case {
        const char* what;
        std::vector<uint8_t> index;
        std::vector<uint8_t> data;
        const char* message;
    };
    std::vector<uint8_t> huge_count = index;
    huge_count[128 + 3] = 0x7F;  // the first record's glyph count
    std::vector<uint8_t> big_glyph = data;
    const size_t first_glyph = static_cast<size_t>(index[164]) | (static_cast<size_t>(index[165]) << 8);
    big_glyph[first_glyph + 4] = 200;  // wider than the cell
    std::vector<uint8_t> far_kerning = index;
    far_kerning[160 + 3] = 0x40;
    const std::vector<t_case> cases = {
        {"truncated glyphs",
         index,
         {data.begin(), data.begin() + static_cast<ptrdiff_t>(first_glyph + 500)},
         "TEXFONT: Damaged font file fonts.fontdata.dat \\(glyph"},
        {"glyph count", huge_count, data, "TEXFONT: Damaged font file fonts.fontbase.dat \\(font record"},
        {"glyph size", index, big_glyph, "TEXFONT: Damaged font file fonts.fontdata.dat \\(glyph size"},
        {"kerning offset", far_kerning, data, "TEXFONT: Damaged font file fonts.fontdata.dat \\(kerning"},
    };
    for (const t_case& c : cases) {
        write_bytes("fonts/fontbase.dat", c.index);
        write_bytes("fonts/fontdata.dat", c.data);
        EXPECT_DEATH(load_font(0, "Tahoma", 0, 20, 1.0f, 0), c.message) << c.what;
    }
    write_bytes("fonts/fontbase.dat", index);
    EXPECT_DEATH(load_font(0, "Tahoma", 0, 21, 1.0f, 0),
                 "TEXFONT: Font Tahoma not found \\(Width 0, Height 21, Weight 1.000000, Italics 0");
    free_fonts();
    remove_test_folder(folder);
}

// A font of its own without the white square: what it lacks is neither drawn nor measured.
TEST_F(t_texture_test, AFontWithoutTheSquareSkipsWhatItLacks)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    auto put = [](std::vector<uint8_t>& bytes, size_t at, int32_t value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    std::vector<uint8_t> index(168, 0);
    std::memcpy(index.data(), "Tiny", 5);
    put(index, 128, 2);  // glyphs
    put(index, 132, 5);  // cell width
    put(index, 136, 5);  // cell height
    put(index, 140, 4);  // requested height
    const float weight = 0.4f;
    std::memcpy(index.data() + 156, &weight, sizeof weight);
    std::vector<uint8_t> data;
    for (const std::array<int32_t, 6>& glyph :
         {std::array<int32_t, 6>{'A', 4, 4, 0, 4, 1}, std::array<int32_t, 6>{' ', 2, 2, 0, 3, 0}}) {
        const size_t at = data.size();
        data.resize(at + 24);
        for (size_t i = 0; i < glyph.size(); ++i) {
            put(data, at + i * 4, glyph[i]);
        }
        if (glyph[0] != ' ') {
            data.insert(data.end(), 16, 255);
        }
    }
    write_bytes("fonts/fontbase.dat", index);
    write_bytes("fonts/fontdata.dat", data);
    init_font_system(1);
    load_font(0, "tiny", 0, 4, weight, 0);
    set_font(0);
    EXPECT_EQ(get_text_width(u"A"), 5.0f);
    EXPECT_EQ(get_text_width(u"A\u4E00A"), 10.0f);
    ASSERT_EQ(begin_device_scene(), 1);
    EXPECT_EQ(draw_text(u"A\u4E00 A", 10.0f, 10.0f, TEXT_STYLE_PLAIN), 13.0f);
    end_device_scene();
    read_frame();
    EXPECT_TRUE(pixel_near(pixel(11, 11), 255, 255, 255, 8));
}

TEST_F(t_texture_test, PictureAndDxgDrawTheSame)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    ASSERT_NE(graphics_state.caps.dxt_textures, 0);
    set_texture_graphic_groups(1);
    t_texture_graphic* compressed = keep(load_texture_graphic_file("graphics\\tile_test.psd", 1, 1));
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->pre_converted, 1);  // the .dxg is preferred on a device that takes DXT
    // The same tiles from the picture: no DXT, textures of at most 64 pixels.
    const t_device_capabilities real = graphics_state.caps;
    graphics_state.caps.dxt_textures = 0;
    graphics_state.caps.max_texture_width = 64;
    graphics_state.caps.max_texture_height = 64;
    t_texture_graphic* picture = keep(load_texture_graphic_file("graphics\\tile_test.psd", 1, 1));
    graphics_state.caps = real;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pre_converted, 0);
    for (const t_texture_graphic* graphic : {compressed, picture}) {
        EXPECT_EQ(graphic->image_width, 200);
        EXPECT_EQ(graphic->image_height, 120);
        EXPECT_GT(graphic->tile_count, 1);  // the seams between tiles are part of the test
        EXPECT_EQ(get_texture_graphic_screen(graphic), nullptr);
    }
    EXPECT_EQ(compressed->columns, 4);
    EXPECT_EQ(compressed->rows, 2);
    EXPECT_EQ(picture->columns, 4);
    EXPECT_EQ(picture->rows, 2);

    ASSERT_EQ(begin_device_scene(), 1);
    draw_texture_graphic(0.0f, 0.0f, 200.0f, 120.0f, compressed, OPAQUE_WHITE);
    draw_texture_graphic(0.0f, 200.0f, 200.0f, 320.0f, picture, OPAQUE_WHITE);
    // Tinted half red, at twice the size: the tiles meet without a seam.
    draw_texture_graphic(240.0f, 0.0f, 640.0f, 240.0f, picture, 0xFFFF8080U);
    end_device_scene();
    read_frame("texture_graphics");
    for (const t_band& band : BANDS) {
        for (int32_t top : {0, 200}) {
            for (int32_t y : {10, 40, 90, 110}) {
                EXPECT_TRUE(pixel_near(pixel(band.x, top + y), band.red, band.green, band.blue, 8))
                    << band.x << ", " << top + y;
            }
            EXPECT_TRUE(pixel_near(pixel(band.x, top + 61), 0, 0, 0, 8)) << "stripe at " << band.x;
        }
    }
    // Along the tiles' shared edges in the scaled copy (every 64 columns of the picture).
    for (int32_t y = 2; y < 238; y += 3) {
        if (y >= 118 && y <= 130) {
            continue;  // the stripe
        }
        for (int32_t x : {240 + 127, 240 + 128, 240 + 255, 240 + 256, 240 + 383, 240 + 384}) {
            EXPECT_GT(pixel(x, y).red + pixel(x, y).green + pixel(x, y).blue, 100) << x << ", " << y;
        }
    }
}

// Off the layout's own size pictures and text sample linearly, and tiles clamp at their edges,
// whatever the sampling flags of the screens they bind.
TEST_F(t_texture_test, ScaledPicturesAndTextSampleLinearly)
{
    constexpr int32_t SCALED_WIDTH = 1024;
    constexpr int32_t SCALED_HEIGHT = 768;
    if (!open_device(SCALED_WIDTH, SCALED_HEIGHT)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    init_texture_system();
    set_clip_rectangle(0.0f, 0.0f, SCALED_WIDTH - 1.0f, SCALED_HEIGHT - 1.0f);
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, 0xFF000000U, 1.0f);
    const t_device_capabilities real = graphics_state.caps;
    graphics_state.caps.dxt_textures = 0;  // the picture itself, in 64-pixel tiles
    graphics_state.caps.max_texture_width = 64;
    graphics_state.caps.max_texture_height = 64;
    set_texture_graphic_groups(1);
    t_texture_graphic* picture = keep(load_texture_graphic_file("graphics\\tile_test.psd", 1, 1));
    graphics_state.caps = real;
    ASSERT_NE(picture, nullptr);
    ASSERT_GT(picture->tile_count, 1);
    init_font_system(2);
    load_font(0, "Tahoma", 0, 20, 1.0f, 0);
    set_font(0);

    ASSERT_EQ(begin_device_scene(), 1);
    float width = 0.0f;
    float height = 0.0f;
    get_texture_graphic_size_float(picture, width, height);
    draw_texture_graphic(0.0f, 0.0f, width, height, picture, OPAQUE_WHITE);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_ADDRESS_U), HOST_ADDRESS_CLAMP);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_ADDRESS_V), HOST_ADDRESS_CLAMP);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_MIN_FILTER), HOST_FILTER_LINEAR);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_MAG_FILTER), HOST_FILTER_LINEAR);
    set_text_colour(OPAQUE_WHITE);
    draw_text(u"Scaled", 20.0f, 300.0f, TEXT_STYLE_PLAIN);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_MIN_FILTER), HOST_FILTER_LINEAR);
    EXPECT_EQ(get_cached_texture_stage_state(0, HOST_STAGE_MAG_FILTER), HOST_FILTER_LINEAR);
    end_device_scene();
    read_frame("texture_graphics_scaled");
    // The bands at 1.6 times their size, and no dark line where the 64-pixel tiles meet.
    for (const t_band& band : BANDS) {
        const auto x = static_cast<int32_t>(static_cast<float>(band.x) * 1.6f);
        EXPECT_TRUE(pixel_near(pixel(x, 30), band.red, band.green, band.blue, 8)) << band.x;
    }
    for (int32_t y = 4; y < 190; y += 5) {
        if (y >= 94 && y <= 106) {
            continue;  // the stripe
        }
        for (int32_t x : {101, 102, 103, 204, 205, 206}) {
            EXPECT_GT(pixel(x, y).red + pixel(x, y).green + pixel(x, y).blue, 100) << x << ", " << y;
        }
    }
}

TEST_F(t_texture_test, GreyPictureStaysGreyAfterAnIndexedOne)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    std::vector<uint8_t> index_alpha(16 * 16 * 2);
    for (size_t i = 0; i < index_alpha.size(); i += 2) {
        index_alpha[i] = 7;
        index_alpha[i + 1] = 255;
    }
    for (t_psd_palette_entry& entry : psd_shared_palette) {
        entry = {0, 0, 255, 0};  // all red
    }
    write_psd_indexed_alpha("indexed.psd", 16, 16, index_alpha.data());
    const std::vector<uint8_t> grey(16 * 16, 100);
    write_psd_gray("grey.psd", 16, 16, grey.data());
    set_texture_graphic_groups(1);
    t_texture_graphic* indexed = keep(load_texture_graphic_file("indexed.psd", 1, 1));
    t_texture_graphic* grey_graphic = keep(load_texture_graphic_file("grey.psd", 1, 1));
    ASSERT_NE(indexed, nullptr);
    ASSERT_NE(grey_graphic, nullptr);
    EXPECT_NE(get_texture_graphic_screen(grey_graphic), nullptr);  // one tile
    ASSERT_EQ(begin_device_scene(), 1);
    draw_texture_graphic(0.0f, 0.0f, 16.0f, 16.0f, grey_graphic, OPAQUE_WHITE);
    draw_texture_graphic(20.0f, 0.0f, 36.0f, 16.0f, indexed, OPAQUE_WHITE);
    end_device_scene();
    read_frame("texture_grey");
    EXPECT_TRUE(pixel_near(pixel(8, 8), 100, 100, 100, 4));
    EXPECT_TRUE(pixel_near(pixel(28, 8), 255, 0, 0, 4));
}

TEST_F(t_texture_test, QueuedLoadsFillAScreenOnePerPass)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    constexpr int32_t count = 12;
    const std::vector<uint8_t> source = read_bytes("graphics/tile_test.psd");
    for (int32_t i = 0; i < count; ++i) {
        write_bytes("screen/picture" + std::to_string(i) + ".psd", source);
    }
    graphics_state.caps.dxt_textures = 0;  // the pictures themselves, converted on arrival
    for (int32_t i = 0; i < count; ++i) {
        keep(load_texture_graphic_file(("screen\\picture" + std::to_string(i) + ".psd").c_str(), 2, 2));
    }
    graphics_state.caps.dxt_textures = 1;
    EXPECT_EQ(texture_graphic_loads_done(), 1);  // not in the active groups yet
    set_texture_graphic_groups(2);
    EXPECT_EQ(texture_graphic_loads_done(), 0);
    t_async_load* first = graphics[0]->load;
    ASSERT_NE(first, nullptr);
    load_texture_graphic_data(graphics[0]);  // already on its way: stays pending as it was
    EXPECT_EQ(graphics[0]->load, first);
    int32_t passes = 0;
    int32_t previous_loaded = 0;
    while (texture_graphic_loads_done() == 0 && passes < 100) {
        service_async_loads(1);
        poll_texture_graphic_loads();
        ++passes;
        int32_t loaded = 0;
        for (const t_texture_graphic* graphic : graphics) {
            loaded += texture_graphic_is_loaded(graphic);
        }
        EXPECT_LE(loaded - previous_loaded, 1) << "pass " << passes;
        previous_loaded = loaded;
    }
    EXPECT_EQ(previous_loaded, count);
    EXPECT_GE(passes, count);
    EXPECT_EQ(async_loads_finished(), 1);

    ASSERT_EQ(begin_device_scene(), 1);
    for (int32_t i = 0; i < count; ++i) {
        const float x = static_cast<float>((i % 4) * 160);
        const float y = static_cast<float>((i / 4) * 160);
        draw_texture_graphic(x, y, x + 160.0f, y + 96.0f, graphics[static_cast<size_t>(i)], OPAQUE_WHITE);
    }
    end_device_scene();
    read_frame("texture_queued");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = (i % 4) * 160;
        const int32_t y = (i / 4) * 160;
        EXPECT_TRUE(pixel_near(pixel(x + 10, y + 10), 255, 0, 0, 8)) << i;
        EXPECT_TRUE(pixel_near(pixel(x + 100, y + 10), 0, 0, 255, 8)) << i;
    }

    // Leaving the groups while loads are pending cancels them and frees their buffers.
    set_texture_graphic_groups(0);
    set_texture_graphic_groups(2);
    ASSERT_NE(graphics[3]->load, nullptr);
    set_texture_graphic_groups(0);
    for (const t_texture_graphic* graphic : graphics) {
        EXPECT_EQ(graphic->load, nullptr);
        EXPECT_EQ(graphic->load_buffer, nullptr);
        EXPECT_EQ(graphic->tile_count, 0);
    }
    service_async_loads(1);
}

TEST_F(t_texture_test, TileSizesFollowTheDevice)
{
    OPEN_DEVICE_OR_SKIP();
    start();
    struct t_case {
        int32_t width;
        int32_t height;
        int32_t max_side;
        int32_t square_only;
        int32_t tile_width;
        int32_t tile_height;
        int32_t columns;
        int32_t rows;
    };
    constexpr std::array<t_case, 4> cases = {{
        {100, 50, 256, 0, 128, 64, 1, 1},
        {1000, 100, 256, 0, 256, 128, 4, 1},
        {1024, 16, 2048, 0, 128, 16, 8, 1},
        {100, 50, 256, 1, 128, 128, 1, 1},
    }};
    const t_device_capabilities real = graphics_state.caps;
    set_texture_graphic_groups(1);
    for (const t_case& c : cases) {
        const std::vector<uint8_t> rgb(static_cast<size_t>(c.width * c.height * 3), 0x80);
        write_psd_rgb("sized.psd", c.width, c.height, rgb.data());
        graphics_state.caps.max_texture_width = c.max_side;
        graphics_state.caps.max_texture_height = c.max_side;
        graphics_state.caps.non_square_textures = c.square_only != 0 ? 0 : 1;
        t_texture_graphic* graphic = load_texture_graphic_file("sized.psd", 1, 1);
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->tile_width, c.tile_width) << c.width;
        EXPECT_EQ(graphic->tile_height, c.tile_height) << c.width;
        EXPECT_EQ(graphic->columns, c.columns) << c.width;
        EXPECT_EQ(graphic->rows, c.rows) << c.width;
        const t_texture_tile& last = graphic->tiles[graphic->tile_count - 1];
        EXPECT_FLOAT_EQ(last.u_scale, static_cast<float>(c.width - (c.columns - 1) * c.tile_width) /
                                          static_cast<float>(c.tile_width));
        free_texture_graphic(graphic);
    }
    graphics_state.caps = real;
    EXPECT_EQ(load_texture_graphic_file("missing.psd", 1, 1), nullptr);
}

// A damaged .dxg stops the load with its name before any tile is made.
TEST(texture_graphics, DamagedDxgFilesNameTheFile)
{
    t_test_folder folder = make_test_folder("damaged-dxg");
    const std::vector<uint8_t> good = read_bytes(DIST / "graphics/tile_test.dxg");
    ASSERT_GT(good.size(), 36u);
    graphics_state.caps.dxt_textures = 1;
    set_texture_graphic_groups(1);
    auto with_field = [&good](int32_t field, int32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[static_cast<size_t>(field) * 4], &value, sizeof(value));
        return bytes;
    };
    struct t_case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const std::vector<t_case> cases = {
        {{good.begin(), good.begin() + 20},
         "TEXGRAPH: Damaged texture graphic bad.dxg \\(shorter than its header"},
        {{good.begin(), good.end() - 1},
         "TEXGRAPH: Damaged texture graphic bad.dxg \\(shorter than its tiles"},
        {with_field(0, 48), "TEXGRAPH: Damaged texture graphic bad.dxg \\(tile size"},
        {with_field(5, 400000), "TEXGRAPH: Damaged texture graphic bad.dxg \\(tile columns"},
        {with_field(2, -5), "TEXGRAPH: Damaged texture graphic bad.dxg \\(picture size"},
        {with_field(8, 1 << 30), "TEXGRAPH: Damaged texture graphic bad.dxg \\(tile data size"},
    };
    write_bytes("bad.psd", {});
    for (const t_case& c : cases) {
        write_bytes("bad.dxg", c.bytes);
        EXPECT_DEATH(load_texture_graphic_file("bad.psd", 1, 1), c.message);
    }
    EXPECT_DEATH(load_texture_graphic_file("no_extension", 1, 1),
                 "TEXGRAPH: Trying to load a texture graphic without an extension: no_extension");
    set_texture_graphic_groups(0);
    remove_test_folder(folder);
}
