#include "databases/track/elevation_cache.h"

#include <cstring>

#include "platform/memory.h"

namespace {

struct t_elevation_state {
    int32_t live_caches;
    t_elevation_cache default_cache;
};

t_elevation_state elevation_state;

}  // namespace

t_elevation_cache* create_elevation_cache()
{
    auto* cache = static_cast<t_elevation_cache*>(allocate_memory(sizeof(t_elevation_cache)));
    std::memset(cache, 0, sizeof *cache);
    ++elevation_state.live_caches;
    return cache;
}

void destroy_elevation_cache(t_elevation_cache* cache)
{
    if (cache == nullptr) {
        return;
    }
    --elevation_state.live_caches;
    free_memory(cache);
}

int32_t count_live_elevation_caches()
{
    return elevation_state.live_caches;
}

// No sector grid is loaded yet, so no point has a surface under it.
int32_t get_track_elevation(float, float, float& height, t_vector4& normal, t_elevation_cache* cache)
{
    const t_elevation_cache& used = cache != nullptr ? *cache : elevation_state.default_cache;
    height = used.fallback_height;
    normal = used.last_normal;
    return 0;
}
