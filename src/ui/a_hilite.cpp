#include "ui/a_hilite.h"

#include <array>

#include "game/g_options.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t KEY_ACCEPT = 272;
constexpr int32_t KEY_BACK = 274;

struct t_highlight_entry {
    t_ui_object* current;
    t_ui_object* previous;
};

struct t_hilite_state {
    std::array<t_highlight_entry, HIGHLIGHT_PLAYERS> players;
};
t_hilite_state state{};

t_highlight_entry& entry_of(int32_t player)
{
    return state.players[player <= 0 ? 0 : 1];
}

bool can_take_highlight(const t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    return c.visible != 0 && c.disabled != 1;
}

// The first shown, enabled object along the links from `start`, or null when the links end or
// come back to `start` first. Each object is passed at most once, so a loop that excludes the
// start ends too.
t_ui_object* find_neighbour(t_ui_object* start, int32_t direction)
{
    t_ui_object* object = start;
    for (int32_t steps = 0; steps < UI_OBJECT_POOL_SIZE; ++steps) {
        object = get_button_neighbour(object, direction);
        if (object == nullptr || object == start) {
            return nullptr;
        }
        if (can_take_highlight(object)) {
            return object;
        }
    }
    return nullptr;
}

t_ui_object* screen_of(t_ui_object* object)
{
    t_ui_object* node = object != nullptr ? object : get_active_ui_screen();
    while (node != nullptr && node->ui_type != UI_TYPE_SCREEN) {
        node = ui_common(node).parent;
    }
    return node;
}

// Depth first, children before following siblings.
t_ui_object* find_in_tree(t_ui_object* node, const t_ui_object* wanted)
{
    for (; node != nullptr; node = ui_common(node).next_sibling) {
        if (node == wanted) {
            return node;
        }
        if (t_ui_object* found = find_in_tree(ui_common(node).first_child, wanted)) {
            return found;
        }
    }
    return nullptr;
}

bool highlighted_by_other_player(int32_t player, const t_ui_object* object)
{
    const t_highlight_entry* own = &entry_of(player);
    for (const t_highlight_entry& entry : state.players) {
        if (&entry != own && entry.current == object) {
            return true;
        }
    }
    return false;
}

void turn_off_tree(int32_t player, t_ui_object* node)
{
    for (; node != nullptr; node = ui_common(node).next_sibling) {
        if (!highlighted_by_other_player(player, node)) {
            call_select_action(node, UI_EVENT_NORMAL);
            ui_common(node).alternate = 0;
        }
        turn_off_tree(player, ui_common(node).first_child);
    }
}

void forward_key(t_input_event& event, int32_t key_slot)
{
    t_key_handler_function handler = find_key_handler(event.player, key_slot, event.modifier, STATE_DOWN);
    // A forwarder bound to the very key it forwards would call itself for ever.
    if (handler != nullptr && handler != forward_accept_key && handler != forward_back_key) {
        handler(event);
    }
}

}  // namespace

void move_highlight(t_input_event& event, int32_t direction)
{
    if (direction < 0 || direction >= NUM_UI_DIRECTIONS) {
        fatal_error("a_hilite: unknown direction to move hilight");
    }
    t_highlight_entry& entry = entry_of(event.player);
    t_ui_object* old_object = entry.current;
    if (old_object == nullptr) {
        return;
    }
    t_ui_object* new_object = find_neighbour(old_object, direction);
    if (new_object == nullptr) {
        return;
    }
    ui_common(old_object).alternate = 0;
    store_highlight(event.player, new_object);
    ui_common(new_object).alternate = 1;
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    call_select_action(old_object, UI_EVENT_NORMAL);
    call_select_action(new_object, UI_EVENT_HIGHLIGHT);
}

void highlight_left(t_input_event& event)
{
    move_highlight(event, UI_DIRECTION_LEFT);
}

void highlight_right(t_input_event& event)
{
    move_highlight(event, UI_DIRECTION_RIGHT);
}

void highlight_up(t_input_event& event)
{
    move_highlight(event, UI_DIRECTION_UP);
}

void highlight_down(t_input_event& event)
{
    move_highlight(event, UI_DIRECTION_DOWN);
}

void forward_accept_key(t_input_event& event)
{
    forward_key(event, KEY_ACCEPT);
}

void forward_back_key(t_input_event& event)
{
    forward_key(event, KEY_BACK);
}

void link_buttons_left_right(t_ui_object* a, t_ui_object* b)
{
    set_ui_attributes(a, {ui_attr(UI_ATTR_RIGHT_NEIGHBOUR, b)});
    set_ui_attributes(b, {ui_attr(UI_ATTR_LEFT_NEIGHBOUR, a)});
}

void link_buttons_up_down(t_ui_object* a, t_ui_object* b)
{
    set_ui_attributes(a, {ui_attr(UI_ATTR_DOWN_NEIGHBOUR, b)});
    set_ui_attributes(b, {ui_attr(UI_ATTR_UP_NEIGHBOUR, a)});
}

t_ui_object* get_button_neighbour(const t_ui_object* button, int32_t direction)
{
    if (button == nullptr || direction < 0 || direction >= NUM_UI_DIRECTIONS) {
        return nullptr;
    }
    return ui_ops(button).get_neighbour(button, static_cast<t_ui_direction>(direction));
}

t_ui_object* get_highlight(int32_t player)
{
    return entry_of(player).current;
}

t_ui_object* get_previous_highlight(int32_t player)
{
    return entry_of(player).previous;
}

void store_highlight(int32_t player, t_ui_object* object)
{
    t_highlight_entry& entry = entry_of(player);
    entry.previous = entry.current;
    entry.current = object;
}

t_ui_object* find_player_highlight_in_screen(int32_t player, t_ui_object* object)
{
    const t_ui_object* wanted = entry_of(player).current;
    t_ui_object* screen = screen_of(object);
    if (wanted == nullptr || screen == nullptr) {
        return nullptr;
    }
    return find_in_tree(ui_common(screen).first_child, wanted);
}

t_ui_object* find_highlight_in_screen(t_ui_object* object)
{
    return find_player_highlight_in_screen(0, object);
}

void clear_screen_highlights(int32_t player, t_ui_object* object)
{
    t_ui_object* screen = screen_of(object);
    if (screen == nullptr) {
        return;
    }
    t_highlight_entry& entry = entry_of(player);
    if (entry.current != nullptr && find_in_tree(ui_common(screen).first_child, entry.current) != nullptr) {
        entry.current = nullptr;
    }
    turn_off_tree(player, ui_common(screen).first_child);
}

void set_highlight_on(int32_t player, t_ui_object* object, int32_t force)
{
    if (object == nullptr) {
        return;
    }
    t_ui_object* existing = find_player_highlight_in_screen(player, object);
    if (existing != nullptr && force == 0) {
        call_select_action(existing, UI_EVENT_HIGHLIGHT);
        store_highlight(player, existing);
        return;
    }
    clear_screen_highlights(player, object);
    call_select_action(object, UI_EVENT_HIGHLIGHT);
    store_highlight(player, object);
    ui_common(object).alternate = 1;
}

void set_highlight(t_ui_object* object, int32_t force)
{
    set_highlight_on(0, object, force);
}

void reset_highlights()
{
    state = {};
}
