// The toolkit with the front-end framework on a fresh event stack: a base "UI events" layer with
// the highlight keys of controller 0, and key presses handed to whatever the stack binds.
#pragma once

#include "graphics/movies/play_mov.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "ui/a_error.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui_fixture.h"

class t_front_end_test : public t_ui_test {
protected:
    static constexpr int32_t POOL = 200;
    void SetUp() override
    {
        t_ui_test::SetUp();
        ui_sys_shutdown();
        ui_sys_init(POOL);
        reset_ui_live_object_count();
        reset_highlights();
        reset_screen_framework();
        reset_popup_box();
        reset_error_box();
        init_input_events();
        // The toolkit's tests have no movies to stream behind their screens.
        set_movie_streams_off(1);
    }
    void TearDown() override
    {
        set_movie_streams_off(0);
        init_input_events();
        clear_key_handlers();
        reset_highlights();
        reset_screen_framework();
        reset_popup_box();
        reset_error_box();
        t_ui_test::TearDown();
    }
    // True when something was bound to the key for the player and it ran.
    static bool press(int32_t player, int32_t key, int32_t state = STATE_DOWN)
    {
        t_key_handler_function handler = find_key_handler(player, key, MODIFIER_NONE, state);
        if (handler == nullptr) {
            return false;
        }
        t_input_event event{};
        event.source = INPUT_SOURCE_KEYBOARD;
        event.player = static_cast<uint8_t>(player);
        event.state = static_cast<uint8_t>(state);
        event.key_slot = static_cast<uint16_t>(key);
        event.value = 255;
        handler(event);
        return true;
    }
};
