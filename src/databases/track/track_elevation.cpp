#include "databases/track/track_elevation.h"

#include <cmath>

#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/objects/object_database.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

struct t_elevation_state {
    int32_t live_count;
    t_elevation_cache default_cache;
};

t_elevation_state state;

struct t_flat_point {
    float x;
    float z;
};

// The z-x component of u x v: positive when v lies clockwise of u seen from above.
float cross_xz(const t_vector3& u, const t_vector3& v)
{
    return u.z * v.x - u.x * v.z;
}

t_vector3 minus(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The vertex at strip position i, relative to the query point in x and z.
t_vector3 strip_vertex(const t_3d_primitive_batch& batch, const uint8_t* strip, int32_t i, t_flat_point point)
{
    const t_vector3 v = get_3d_vertex_position(batch, get_3d_index_run_index(strip, i));
    return {v.x - point.x, v.y, v.z - point.z};
}

// The triangle whose middle strip position is w, in the winding of the strip's first triangle:
// every second triangle of a strip has its first two corners swapped.
struct t_strip_triangle {
    t_vector3 a;
    t_vector3 b;
    t_vector3 c;
    t_vector3 middle;  // the height is taken through it
};

t_strip_triangle get_strip_triangle(const t_3d_primitive_batch& batch, const uint8_t* strip, int32_t w,
                                    t_flat_point point)
{
    const t_vector3 first = strip_vertex(batch, strip, w - 1, point);
    const t_vector3 middle = strip_vertex(batch, strip, w, point);
    const t_vector3 last = strip_vertex(batch, strip, w + 1, point);
    if (((w + 1) & 1) == 0) {
        return {first, middle, last, middle};
    }
    return {middle, first, last, middle};
}

// The origin lies inside or on the edge of a triangle that faces up and is not flat in x-z.
bool holds_origin(const t_strip_triangle& t)
{
    const t_vector3 origin{0.0f, 0.0f, 0.0f};
    if (cross_xz(minus(t.b, t.a), minus(origin, t.a)) < 0.0f ||
        cross_xz(minus(t.c, t.b), minus(origin, t.b)) < 0.0f ||
        cross_xz(minus(t.a, t.c), minus(origin, t.c)) < 0.0f) {
        return false;
    }
    // Seen from above a downward-facing triangle winds the other way and fails the edges; a
    // vertical or degenerate one has no area and gives no height.
    return cross_xz(minus(t.b, t.a), minus(t.c, t.a)) > 0.0f;
}

// The middle strip position of the first triangle that holds the point, 0 for none.
int32_t find_strip_hit(const t_3d_primitive_batch& batch, const uint8_t* strip, t_flat_point point)
{
    const int32_t count = get_3d_index_run_length(strip);
    for (int32_t k = 2; k < count; ++k) {
        if (holds_origin(get_strip_triangle(batch, strip, k - 1, point))) {
            return k - 1;
        }
    }
    return 0;
}

// As find_strip_hit, but trying the triangles nearest the hint first: a point that moved a little
// since the last query is nearly always on the same triangle or one beside it.
int32_t find_strip_hit_near(const t_3d_primitive_batch& batch, const uint8_t* strip, t_flat_point point,
                            int32_t hint)
{
    const int32_t last = get_3d_index_run_length(strip) - 2;
    if (hint < 1 || hint > last) {
        return find_strip_hit(batch, strip, point);
    }
    for (int32_t step = 0; hint - step >= 1 || hint + step <= last; ++step) {
        if (hint + step <= last && holds_origin(get_strip_triangle(batch, strip, hint + step, point))) {
            return hint + step;
        }
        if (step > 0 && hint - step >= 1 &&
            holds_origin(get_strip_triangle(batch, strip, hint - step, point))) {
            return hint - step;
        }
    }
    return 0;
}

// False when the triangle gives no usable upward normal.
bool get_triangle_normal(const t_strip_triangle& t, t_vector3& normal)
{
    const t_vector3 ab = minus(t.b, t.a);
    const t_vector3 ac = minus(t.c, t.a);
    normal = {ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    normal = {normal.x / length, normal.y / length, normal.z / length};
    return normal.y > 0.0f;
}

// The plane through the middle vertex (relative to the point) at the point; false when it is too
// steep to give a finite height.
bool get_plane_height(const t_vector3& middle, const t_vector4& normal, float& height)
{
    if (!(normal.y > 0.0f)) {
        return false;
    }
    const float h = middle.y + (normal.x * middle.x + normal.z * middle.z) / normal.y;
    if (!std::isfinite(h)) {
        return false;
    }
    height = h;
    return true;
}

const t_3d_geometry_record* get_road_geometry(const t_3d_object& piece)
{
    const t_3d_object_record& object = *get_3d_object_record(piece.object_id);
    t_3d_object_id geometry = object.main_geometry;
    if (get_3d_id_index(geometry) == NO_GEOMETRY_INDEX && object.detail_level_count > 0) {
        geometry = (object.flags & OBJECT_FLAG_COMPOUND) != 0 ? object.level_geometries[0]
                                                              : object.top_level_nodes[0].geometry_id;
    }
    return get_3d_geometry_record(geometry);
}

bool try_cached_strip(t_elevation_cache& cache, t_flat_point point, float& height, t_vector4& normal)
{
    const int32_t w = find_strip_hit_near(*cache.face_group, cache.strip, point, cache.triangle);
    if (w == 0) {
        return false;
    }
    const t_strip_triangle t = get_strip_triangle(*cache.face_group, cache.strip, w, point);
    t_vector4 hit_normal = cache.normal;
    if (w != cache.triangle) {
        t_vector3 n;
        if (!get_triangle_normal(t, n)) {
            return false;
        }
        hit_normal = {n.x, n.y, n.z, cache.normal.w};
    }
    float h = 0.0f;
    if (!get_plane_height(t.middle, hit_normal, h)) {
        return false;
    }
    cache.triangle = w;
    cache.normal = hit_normal;
    height = h;
    normal = hit_normal;
    return true;
}

bool search_part(const t_3d_geometry_part& part, t_elevation_cache& cache, const t_3d_object& piece,
                 t_flat_point point, float& height, t_vector4& normal)
{
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        const uint8_t* strip = batch.index_runs;
        for (int32_t s = 0; s < batch.index_run_count; ++s, strip = next_3d_index_run(strip)) {
            const int32_t w = find_strip_hit(batch, strip, point);
            if (w == 0) {
                continue;
            }
            const t_strip_triangle t = get_strip_triangle(batch, strip, w, point);
            t_vector3 n;
            float h = 0.0f;
            if (!get_triangle_normal(t, n)) {
                continue;
            }
            const t_vector4 found{n.x, n.y, n.z, cache.normal.w};
            if (!get_plane_height(t.middle, found, h)) {
                continue;
            }
            cache.face_group = &batch;
            cache.strip = strip;
            cache.triangle = w;
            cache.normal = found;
            cache.road_piece = &piece;
            cache.last_x = point.x;
            cache.last_z = point.z;
            height = h;
            normal = found;
            return true;
        }
    }
    return false;
}

}  // namespace

t_elevation_cache* create_elevation_cache()
{
    ++state.live_count;
    auto* cache = static_cast<t_elevation_cache*>(allocate_memory(sizeof(t_elevation_cache)));
    *cache = t_elevation_cache{};
    cache->track_stamp = track_load_state.id_stamp;
    return cache;
}

void reset_elevation_cache(t_elevation_cache* cache)
{
    t_elevation_cache& c = cache != nullptr ? *cache : state.default_cache;
    c.track_stamp = track_load_state.id_stamp;
    c.road_piece = nullptr;
}

void destroy_elevation_cache(t_elevation_cache* cache)
{
    --state.live_count;
    free_memory(cache);
}

void check_elevation_caches_released()
{
    if (state.live_count > 0) {
        fatal_error("TRACKELE: %d Elevation Caches Undestroyed", state.live_count);
    }
}

int32_t get_live_elevation_cache_count()
{
    return state.live_count;
}

int32_t get_track_elevation(float x, float z, float& height, t_vector4& normal, t_elevation_cache* cache)
{
    t_elevation_cache& c = cache != nullptr ? *cache : state.default_cache;
    const t_track_sector* sector = find_track_sector_at(x, z);
    if (sector != nullptr && sector->road_piece != nullptr) {
        const t_3d_object& piece = *sector->road_piece;
        const t_flat_point point{x - matrix_element(piece.matrix, 3, 0),
                                 z - matrix_element(piece.matrix, 3, 2)};
        if (c.road_piece == &piece) {
            if (c.track_stamp != track_load_state.id_stamp) {
                fatal_error("TRACKELE: elevation cache from a different track?");
            }
            if (try_cached_strip(c, point, height, normal)) {
                return 1;
            }
        }
        normal = {0.0f, 1.0f, 0.0f, c.normal.w};
        const t_3d_geometry_record* geometry = get_road_geometry(piece);
        if (geometry != nullptr && (search_part(geometry->opaque, c, piece, point, height, normal) ||
                                    search_part(geometry->translucent, c, piece, point, height, normal))) {
            return 1;
        }
    }
    normal = c.normal;
    height = c.fallback_height;
    return 0;
}

int32_t get_elevation_cache_object_id(const t_elevation_cache* cache)
{
    if (cache == nullptr || cache->road_piece == nullptr || cache->face_group == nullptr ||
        cache->face_group->texture_index == BATCH_UNTEXTURED) {
        return -1;
    }
    return make_3d_id(cache->road_piece->object_id, cache->face_group->texture_index);
}

int32_t get_elevation_cache_surface_colour(const t_elevation_cache* cache)
{
    if (cache == nullptr || cache->road_piece == nullptr || cache->face_group == nullptr) {
        return -1;
    }
    const t_3d_geometry_record* geometry = get_road_geometry(*cache->road_piece);
    if (geometry == nullptr || (geometry->flags & GEOMETRY_FLAG_PRELIT) == 0 ||
        cache->face_group->vertex_count == 0) {
        return -1;
    }
    const uint32_t rgb = get_3d_vertex_colour_or_normal(*cache->face_group, 0);
    const uint32_t red = rgb & 0xFFu;
    const uint32_t green = (rgb >> 8) & 0xFFu;
    const uint32_t blue = (rgb >> 16) & 0xFFu;
    return static_cast<int32_t>(0xFF000000u | (red << 16) | (green << 8) | blue);
}
