#include "ui_widgets_fixture.h"

#include <algorithm>
#include <filesystem>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/psd_image.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/timers.h"
#include "ui/a_pictures.h"
#include "ui/ui_attributes.h"
#include "ui/ui_loop.h"

namespace fs = std::filesystem;

void t_ui_widgets_test::SetUp()
{
    open_ui_device("ui_widgets");
    if (IsSkipped()) {
        return;
    }
    fs::create_directories("data");
    for (const char* name : {"teams.dat", "tracks.dat"}) {
        fs::copy_file(fs::path(KVR_DIST_DIR) / "data" / name, fs::path("data") / name,
                      fs::copy_options::overwrite_existing);
    }
    // The tracks' lap records name their teams.
    load_team_database(1);
    load_track_database(1);
    ui_sys_init(400);
    reset_ui_live_object_count();
    init_ui_colours();
    // The fonts the frames use, from the built game: 3 for titles, 4 for the small texts.
    copy_built_fonts();
    init_font_system(5);
    load_font(0, "Tahoma", 0, 20, 1.0f, 0);
    load_font(3, "Serpentine Medium", 0, 32, 0.55f, 0);
    load_font(4, "Tahoma BOLD", 0, 18, 1.0f, 0);
    texts.fill(nullptr);
    texts[TXT_CONTINUE] = u"CONTINUE";
    texts[TXT_ACCEPT] = u"ACCEPT";
    texts[TXT_BACK] = u"BACK";
    texts[TXT_CHAMPIONSHIP_ROUND] = u"ROUND";
    texts[TXT_OUT_OF] = u"OF";
    set_ui_user_context(texts);
}

void t_ui_widgets_test::TearDown()
{
    ui_sys_shutdown();
    set_ui_user_context({});
    free_fonts();
    free_ui_graphics();
    free_team_database();
    free_track_database();
    close_ui_device();
}

void t_ui_widgets_test::write_picture(const std::string& path, int32_t width, int32_t height,
                                      const std::vector<uint32_t>& colours, bool halves)
{
    if (fs::path(path).has_parent_path()) {
        fs::create_directories(fs::path(path).parent_path());
    }
    const auto bands = static_cast<int32_t>(halves ? colours.size() / 2 : colours.size());
    std::vector<uint32_t> argb(static_cast<std::size_t>(width * height));
    const int32_t band_width = width / bands;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t band = std::min(x / band_width, bands - 1);
            std::size_t index = static_cast<std::size_t>(band);
            if (halves) {
                index = static_cast<std::size_t>(band * 2 + ((x % band_width) >= band_width / 2 ? 1 : 0));
            }
            argb[static_cast<std::size_t>(y * width + x)] = colours[index];
        }
    }
    write_psd_rgba(path.c_str(), width, height, reinterpret_cast<const uint8_t*>(argb.data()), width * 4);
}

void t_ui_widgets_test::write_frame_pictures()
{
    write_picture("graphics/bars/titbart.psd", 256, 67, {0xFF2A3A66});
    write_picture("graphics/bars/titbarb.psd", 256, 67, {0xFF1C2850});
    write_picture("graphics/cl_grey.psd", 16, 16, {0xFF5A5A64});
    write_picture("graphics/bkgs/cv_main.psd", 128, 128, {0xFF30507A});
    write_picture("graphics/bkgs/cv_twopl.psd", 64, 64, {0xFF604020});
    write_picture("graphics/bars/subbarb.psd", 64, 16, {0xFF3C4C78});
    write_picture("graphics/bars/i_subbar.psd", 256, 8, {0xFFA0A0A0});
    // Two key caps: back (grey) and accept (green).
    write_picture("graphics/buttons/bu_pc3.psd", 32, 16, {0xFFB0B0B0, 0xFF40C040});
    write_picture("graphics/buttons/bu_arrow.psd", 16, 16, {0xFFFFFFFF, 0xFF808080}, true);
    write_picture("graphics/buttons/bu_larro.psd", 16, 16, {0xFFFFFFFF});
    write_picture("graphics/buttons/bu_rarro.psd", 16, 16, {0xFFFFFFFF});
    write_picture("graphics/bars/sld_fill.psd", 200, 12, {0xFFFFFFFF});
    // An outline: opaque ends, clear between them.
    write_picture("graphics/bars/sld_outl.psd", 200, 12,
                  {0xFF000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
                   0x00000000, 0x00000000, 0xFF000000});
}
