#include "game/view/g_glow_list.h"

#include <array>

namespace {

struct t_glow_list_state {
    std::array<t_glow_light, DEFERRED_GLOW_CAPACITY> pool;
    int32_t count;
    t_glow_source* source;
};

t_glow_list_state glow_list{};

}  // namespace

void create_deferred_glow_list()
{
    create_glow_sprite_resources();
    clear_deferred_glow_list();
}

void release_deferred_glow_list()
{
    release_glow_sprite_resources();
}

void clear_deferred_glow_list()
{
    glow_list.count = 0;
}

void set_deferred_glow_source(t_glow_source* source)
{
    glow_list.source = source;
}

t_glow_source* get_deferred_glow_source()
{
    return glow_list.source;
}

bool queue_deferred_draw(int32_t type, uint32_t colour, const t_vector3& position, const t_vector3* direction,
                         float size)
{
    if (glow_list.source == nullptr || type < 0 || type >= GLOW_SPRITE_SLOT_COUNT ||
        glow_list.count >= DEFERRED_GLOW_CAPACITY) {
        return false;
    }
    t_glow_light& glow = glow_list.pool[static_cast<std::size_t>(glow_list.count++)];
    glow = {};
    glow.position = {position.x, position.y, position.z, 1.0f};
    glow.size = size;
    glow.type = type;
    glow.flags = GLOW_FLAG_LIGHT_GLOW;
    if (direction != nullptr && (direction->x != 0.0f || direction->y != 0.0f || direction->z != 0.0f)) {
        glow.direction = {direction->x, direction->y, direction->z, 0.0f};
        glow.flags = static_cast<uint8_t>(glow.flags | GLOW_FLAG_DIRECTED);
    }
    if (type == DEFERRED_GLOW_SUN) {
        glow.flags = static_cast<uint8_t>(GLOW_FLAG_SCREEN_SIZED | GLOW_FLAG_MASK_ONLY);
        glow.height = position.y;
    }
    glow.colour = colour;
    glow.next = glow_list.source->heads[type];
    glow_list.source->heads[type] = &glow;
    return true;
}

int32_t get_deferred_glow_count()
{
    return glow_list.count;
}
