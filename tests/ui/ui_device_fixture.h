// The toolkit drawn through the real device in a temporary game folder: a 640 x 480 window whose
// whole area is the clip rectangle, with the frame time held at 0 so that the objects' channels
// stand still until a test runs them.
#pragma once

#include <cstdint>

#include "device_fixture.h"
#include "support/test_folder.h"

struct t_ui_object;

class t_ui_device_test : public t_device_test {
protected:
    static constexpr int32_t WIDTH = 640;
    static constexpr int32_t HEIGHT = 480;

    // Opens the device in a game folder of the name; without a display the test is skipped
    // (IsSkipped() is then true, and the caller's set-up stops there).
    void open_ui_device(const char* folder_name);
    // After the test's own clean-up: the frame time back, the screens freed, the device closed and
    // the folder removed.
    void close_ui_device();
    // The built game's fonts, copied into the game folder.
    static void copy_built_fonts();
    // Clears to the colour, draws a UI frame and reads it back.
    void draw(const char* picture = nullptr, uint32_t clear = 0xFF000000U);
    // A screen over the whole window in one colour.
    static t_ui_object* screen(int32_t red = 0, int32_t green = 0, int32_t blue = 0);

    t_test_folder folder;
    float saved_frame_time = 0.0f;
    bool ui_device_open = false;
};
