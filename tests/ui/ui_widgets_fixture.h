// The front-end pictures and widgets drawn through the real device in a temporary game folder,
// with the team and track databases of the built game and pictures written by the test itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "game/translat_keys.h"
#include "support/test_folder.h"

struct t_texture_graphic;
struct t_ui_object;

class t_ui_widgets_test : public t_device_test {
protected:
    static constexpr int32_t WIDTH = 640;
    static constexpr int32_t HEIGHT = 480;
    void SetUp() override;
    void TearDown() override;

    // A picture under the game folder ("graphics/..."): equal bands of the colours (ARGB) side
    // by side; with `halves`, each band is a pair of colours, its right half in the second.
    static void write_picture(const std::string& path, int32_t width, int32_t height,
                              const std::vector<uint32_t>& colours, bool halves = false);
    // The pictures the title bar, the header, the footers and the set-up bars show.
    static void write_frame_pictures();
    // Clears to the colour, draws a UI frame and reads it back.
    void draw(const char* picture = nullptr, uint32_t clear = 0xFF000000U);
    t_ui_object* screen(int32_t red, int32_t green, int32_t blue);

    t_test_folder folder;
    std::array<const char16_t*, 400> texts{};  // the language texts the frames show, by text id
    float saved_frame_time = 0.0f;
};
