#include "screens/s_capture.h"

#include "game/g_keys.h"
#include "game/g_options.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

namespace {

constexpr int32_t KEY_ESCAPE = 1;

uint32_t with_alpha(uint32_t colour, int32_t alpha)
{
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}

void set_object_alpha(t_ui_object* object, int32_t alpha)
{
    for (t_ui_colour_pair pair : {UI_COLOUR_FILL, UI_COLOUR_TEXT}) {
        for (t_ui_colour_end end : {UI_COLOUR_TARGET, UI_COLOUR_START}) {
            const uint32_t colour = ui_ops(object).get_colour(object, pair, end);
            ui_ops(object).set_colour(object, pair, end, with_alpha(colour, alpha), 0);
        }
    }
    for (t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        set_object_alpha(child, alpha);
    }
}

}  // namespace

void set_capture_dimming(t_ui_object* screen, int32_t alpha, const t_ui_object* kept_a,
                         const t_ui_object* kept_b)
{
    for (t_ui_object* child = ui_common(screen).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        if (child == kept_a || child == kept_b) {
            continue;
        }
        if (child->ui_type == UI_TYPE_BUTTON && alpha == 255) {
            set_button_look(child, ui_common(child).disabled, 0);
            continue;
        }
        set_object_alpha(child, alpha);
    }
}

t_ui_object* create_row_text(t_ui_object* parent, float x, float y, float width, int32_t justification)
{
    return create_ui_object(UI_TYPE_TEXT,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, 0.055f),
                             ui_int(UI_ATTR_JUSTIFICATION, justification), ui_int(UI_ATTR_MAIN_FONT, 1),
                             ui_rgba(UI_ATTR_TEXT_COLOUR, 230, 230, 240, 255)});
}

int32_t check_setup_player(int32_t player, const char* module)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        fatal_error("%s: no player %d", module, player);
    }
    return player;
}

void bind_setup_back_keys()
{
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_setup_screen);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, leave_setup_screen);
    register_key_handler(0, 0, KEY_ESCAPE, STATE_DOWN, leave_setup_screen);
}

void leave_setup_screen(t_input_event& /*event*/)
{
    play_ui_sound(UI_VOICE_BACK, get_sound_volume());
    go_to_screen(s_ctrls);
}
