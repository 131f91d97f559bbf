// The front-end pictures and widgets drawn through the real device in a temporary game folder,
// with the team and track databases of the built game and pictures written by the test itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/translat_keys.h"
#include "ui_device_fixture.h"

struct t_texture_graphic;
struct t_ui_object;

class t_ui_widgets_test : public t_ui_device_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture under the game folder ("graphics/..."): equal bands of the colours (ARGB) side
    // by side; with `halves`, each band is a pair of colours, its right half in the second.
    static void write_picture(const std::string& path, int32_t width, int32_t height,
                              const std::vector<uint32_t>& colours, bool halves = false);
    // The pictures the title bar, the header, the footers and the set-up bars show.
    static void write_frame_pictures();

    std::array<const char16_t*, 400> texts{};  // the language texts the frames show, by text id
};
