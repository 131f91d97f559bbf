#include "ui/ui_screen.h"

#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_block_handlers.h"

namespace {

struct t_screen_stack {
    t_ui_object* top_screen;
    t_ui_object* bottom_screen;
    t_ui_object* last_shown_screen;
    int32_t screen_depth;  // the next pushed screen's stack depth
};

t_screen_stack screen_stack = {};

bool is_entered_by(const t_ui_object* screen)
{
    const uint8_t mode = ui_common(screen).mode;
    return mode == UI_MODE_SCREEN_ENTER || mode == UI_MODE_ANY;
}

bool is_left_by(const t_ui_object* screen)
{
    const uint8_t mode = ui_common(screen).mode;
    return mode == UI_MODE_SCREEN_LEAVE || mode == UI_MODE_ANY;
}

void call_screen_action(t_ui_object* screen)
{
    // The action may destroy or re-stack the screen: read the slot once.
    if (t_ui_function action = get_ui_action(screen, UI_ACTION_MAIN)) {
        action(screen, get_ui_screen_creation_count(screen));
    }
}

bool has_action(const t_ui_object* screen)
{
    return get_ui_action(screen, UI_ACTION_MAIN) != nullptr;
}

bool is_on_stack(const t_ui_object* screen)
{
    for (const t_ui_object* at = screen_stack.top_screen; at != nullptr; at = at->stack_prev) {
        if (at == screen) {
            return true;
        }
    }
    return false;
}

void take_stack_depth(t_ui_object* screen)
{
    screen->stack_depth = static_cast<int16_t>(screen_stack.screen_depth);
    ++screen_stack.screen_depth;
}

void create_screen_object(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes)
{
    get_ui_handlers(UI_TYPE_AREA).create(object, type, attributes);
    // The count includes the screen itself.
    ui_block<t_ui_screen_block>(object).creation_count = get_ui_live_object_count();
}

}  // namespace

void show_ui_screen(t_ui_object* screen)
{
    screen_stack.last_shown_screen = screen;
    if (screen_stack.top_screen == nullptr) {
        screen_stack.top_screen = screen_stack.bottom_screen = screen;
        // A screen that was shown before keeps no old link and is visible again.
        screen->stack_prev = nullptr;
        screen->stack_next = nullptr;
        set_ui_visible(screen, 1);
        take_stack_depth(screen);
        scale_ui_tree_to_graphics(screen);
        if (has_action(screen) && is_entered_by(screen)) {
            call_screen_action(screen);
        }
        return;
    }
    if (is_on_stack(screen)) {
        bool first = true;
        while (screen_stack.top_screen != screen && screen_stack.top_screen != nullptr) {
            t_ui_object* left = screen_stack.top_screen;
            pop_ui_screen(1);
            if (first) {
                call_screen_action(left);
                first = false;
            }
        }
        scale_ui_tree_to_graphics(screen);
        call_screen_action(screen);
        return;
    }
    t_ui_object* old_top = screen_stack.top_screen;
    screen->stack_prev = old_top;
    set_ui_visible(old_top, 0);
    if (has_action(old_top) && is_left_by(old_top)) {
        call_screen_action(old_top);
    }
    old_top->stack_next = screen;
    screen_stack.top_screen = screen;
    take_stack_depth(screen);
    set_ui_visible(screen, 1);
    screen->stack_next = nullptr;
    scale_ui_tree_to_graphics(screen);
    if (has_action(screen) && is_entered_by(screen)) {
        call_screen_action(screen);
    }
}

void pop_ui_screen(int32_t quiet)
{
    t_ui_object* current = screen_stack.top_screen;
    if (current == nullptr) {
        return;
    }
    screen_stack.top_screen = current->stack_prev;
    set_ui_visible(current, 0);
    if (has_action(current) && is_left_by(current) && quiet == 0) {
        call_screen_action(current);
    }
    if (t_ui_object* uncovered = screen_stack.top_screen) {
        uncovered->stack_next = nullptr;
        set_ui_visible(uncovered, 1);
        screen_stack.last_shown_screen = uncovered;
        scale_ui_tree_to_graphics(uncovered);
        if (has_action(uncovered) && is_entered_by(uncovered) && quiet == 0) {
            call_screen_action(uncovered);
        }
    } else {
        screen_stack.bottom_screen = nullptr;
    }
    current->stack_prev = nullptr;
    --screen_stack.screen_depth;
}

t_ui_object* get_active_ui_screen()
{
    return screen_stack.top_screen;
}

t_ui_object* get_first_ui_screen()
{
    return screen_stack.bottom_screen;
}

t_ui_object* get_screen_below(const t_ui_object* screen)
{
    return screen != nullptr ? screen->stack_prev : nullptr;
}

t_ui_object* get_last_shown_ui_screen()
{
    return screen_stack.last_shown_screen;
}

int32_t get_ui_screen_depth()
{
    return screen_stack.screen_depth;
}

int32_t get_ui_screen_creation_count(const t_ui_object* screen)
{
    if (screen->ui_type != UI_TYPE_SCREEN) {
        return 0;
    }
    return ui_block<t_ui_screen_block>(screen).creation_count;
}

void forget_ui_screen(const t_ui_object* object)
{
    if (screen_stack.top_screen == object) {
        screen_stack.top_screen = object->stack_prev;
        --screen_stack.screen_depth;
    } else if (is_on_stack(object)) {
        --screen_stack.screen_depth;
    }
    if (screen_stack.bottom_screen == object) {
        screen_stack.bottom_screen = object->stack_next;
    }
    if (screen_stack.last_shown_screen == object) {
        screen_stack.last_shown_screen = nullptr;
    }
    if (screen_stack.top_screen == nullptr) {
        screen_stack.bottom_screen = nullptr;
    }
}

void register_screen_ui_type(t_ui_type slot)
{
    register_area_ui_type(slot);
    get_ui_handlers(slot).create = create_screen_object;
}
