#include "screens/i_hud.h"

#include <array>
#include <cstdio>

#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"

namespace {

std::array<t_hud_message, HUMAN_PLAYER_LIMIT> hud_messages;
int32_t hud_race_state = HUD_RACE_STATE_LIGHTS_OFF;

int32_t viewing_player_index(t_entity* entity)
{
    if (entity == nullptr) {
        return 0;
    }
    t_entity* player = get_camera_player(entity);
    if (player == nullptr) {
        return 0;
    }
    int32_t id = get_entity_int(player, INT_TYPE_PLAYER_ID);
    return id >= 0 && id < HUMAN_PLAYER_LIMIT ? id : 0;
}

}  // namespace

void set_player_hud_text(t_entity* entity, const char* text, float seconds)
{
    t_hud_message& message = hud_messages[static_cast<std::size_t>(viewing_player_index(entity))];
    std::snprintf(message.text, sizeof message.text, "%s", text != nullptr ? text : "");
    message.seconds = seconds;
}

const t_hud_message& get_player_hud_message(int32_t player)
{
    return hud_messages[static_cast<std::size_t>(player >= 0 && player < HUMAN_PLAYER_LIMIT ? player : 0)];
}

void set_hud_race_state(int32_t state)
{
    hud_race_state = state;
}

int32_t get_hud_race_state()
{
    return hud_race_state;
}

bool is_hud_start_go()
{
    return hud_race_state == HUD_RACE_STATE_GO;
}

void load_hud_graphics() {}

void free_hud_graphics() {}

void show_hud_screen() {}

void free_hud() {}
