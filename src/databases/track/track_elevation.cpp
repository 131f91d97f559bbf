#include "databases/track/track_elevation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/objects/object_database.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

struct t_flat_point {
    float x;
    float z;
};

// A box on the ground around some road triangles, widened by SEARCH_BOX_MARGIN: the edge test
// accepts a point on an edge, and rounding must never box such a point out.
struct t_flat_box {
    float min_x;
    float max_x;
    float min_z;
    float max_z;
};

constexpr float SEARCH_BOX_MARGIN = 0.5f;  // metres
constexpr int32_t CHUNK_TRIANGLES = 8;     // triangles of a strip under one box

// A road strip of the index: its corners copied out in strip order, and a box for each run of
// CHUNK_TRIANGLES triangles. Its own box is kept apart, in the index's strip_boxes.
struct t_indexed_strip {
    const t_3d_primitive_batch* batch;
    const uint8_t* strip;
    int32_t length;        // strip positions, 3 or more
    int32_t first_corner;  // into the index's corners
    int32_t first_chunk;   // into the index's chunk boxes
};

// A piece's strips are also listed by square tiles of its ground: each tile lists, in search
// order, the strips whose box reaches into it.
struct t_indexed_piece {
    const t_3d_object* piece;
    int32_t first_strip;  // the opaque strips, then the translucent ones, in their batches' order
    int32_t strip_count;
    float tile_origin_x;  // metres, in the piece's axes: the corner of tile (0, 0)
    float tile_origin_z;
    int32_t tile_columns;  // 0 for a piece without strips
    int32_t tile_rows;
    int32_t first_tile;  // into the index's tile_first
};

constexpr float STRIP_TILE_SIZE = 8.0f;     // metres
constexpr float STRIP_TILE_MARGIN = 0.01f;  // metres: a point on a tile's edge finds the strips of both

// Every road piece of the loaded track, made at the first query after a track load: a search
// visits the strips in the same order as the piece's batches but passes over the triangles whose
// box lies away from the point.
struct t_elevation_index {
    int32_t track_stamp = 0;           // 0 before the first build
    std::vector<int32_t> cell_pieces;  // one per grid cell, into pieces; -1 for a cell without road
    std::vector<t_indexed_piece> pieces;
    std::vector<t_indexed_strip> strips;
    std::vector<t_flat_box> strip_boxes;  // one per strip: a search reads them side by side
    std::vector<t_vector3> corners;       // metres, in the piece's axes
    std::vector<t_flat_box> chunks;
    std::vector<int32_t> tile_first;   // per tile of every piece, into tile_strips; one more at the end
    std::vector<int32_t> tile_strips;  // strip numbers, ascending within a tile
};

struct t_elevation_state {
    int32_t live_count;
    t_elevation_cache default_cache;
    t_elevation_index index;
};

t_elevation_state state;

// The triangle tests below run for every wheel in every frame, many times over when a search
// leaves the last hit's strip: they are kept inline, so that no triangle is copied out.
[[gnu::always_inline]] inline bool box_holds(const t_flat_box& box, t_flat_point point)
{
    return point.x >= box.min_x && point.x <= box.max_x && point.z >= box.min_z && point.z <= box.max_z;
}

t_flat_box box_of_corners(const t_vector3* corners, int32_t count)
{
    t_flat_box box{corners[0].x, corners[0].x, corners[0].z, corners[0].z};
    for (int32_t i = 1; i < count; ++i) {
        box.min_x = std::min(box.min_x, corners[i].x);
        box.max_x = std::max(box.max_x, corners[i].x);
        box.min_z = std::min(box.min_z, corners[i].z);
        box.max_z = std::max(box.max_z, corners[i].z);
    }
    return {box.min_x - SEARCH_BOX_MARGIN, box.max_x + SEARCH_BOX_MARGIN, box.min_z - SEARCH_BOX_MARGIN,
            box.max_z + SEARCH_BOX_MARGIN};
}

// The z-x component of u x v: positive when v lies clockwise of u seen from above.
[[gnu::always_inline]] inline float cross_xz(const t_vector3& u, const t_vector3& v)
{
    return u.z * v.x - u.x * v.z;
}

[[gnu::always_inline]] inline t_vector3 minus(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The strip's corners in strip order.
const t_vector3* strip_corners(const t_indexed_strip& strip)
{
    return state.index.corners.data() + strip.first_corner;
}

// A corner relative to the query point in x and z.
[[gnu::always_inline]] inline t_vector3 relative_corner(const t_vector3& v, t_flat_point point)
{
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

[[gnu::always_inline]] inline t_strip_triangle get_strip_triangle(const t_vector3* corners, int32_t w,
                                                                  t_flat_point point)
{
    const t_vector3 first = relative_corner(corners[w - 1], point);
    const t_vector3 middle = relative_corner(corners[w], point);
    const t_vector3 last = relative_corner(corners[w + 1], point);
    if (((w + 1) & 1) == 0) {
        return {first, middle, last, middle};
    }
    return {middle, first, last, middle};
}

// The origin lies inside or on the edge of a triangle that faces up and is not flat in x-z.
[[gnu::always_inline]] inline bool holds_origin(const t_strip_triangle& t)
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

const t_flat_box& strip_box(const t_indexed_strip& strip)
{
    return state.index.strip_boxes[static_cast<std::size_t>(&strip - state.index.strips.data())];
}

const t_flat_box& chunk_box(const t_indexed_strip& strip, int32_t w)
{
    return state.index.chunks[static_cast<std::size_t>(strip.first_chunk + (w - 1) / CHUNK_TRIANGLES)];
}

// The triangle is left in `triangle` when it holds the point.
bool triangle_holds(const t_indexed_strip& strip, int32_t w, t_flat_point point, t_strip_triangle& triangle)
{
    if (!box_holds(chunk_box(strip, w), point)) {
        return false;
    }
    triangle = get_strip_triangle(strip_corners(strip), w, point);
    return holds_origin(triangle);
}

// The middle strip position of the first triangle that holds the point, 0 for none. The caller
// has seen the point inside the strip's box: a strip of one chunk has that box as its chunk's, as
// both are made from the same corners.
int32_t find_strip_hit(const t_indexed_strip& strip, t_flat_point point)
{
    const t_vector3* corners = strip_corners(strip);
    const int32_t last = strip.length - 2;
    if (last <= CHUNK_TRIANGLES) {
        for (int32_t w = 1; w <= last; ++w) {
            if (holds_origin(get_strip_triangle(corners, w, point))) {
                return w;
            }
        }
        return 0;
    }
    for (int32_t first = 1; first <= last; first += CHUNK_TRIANGLES) {
        if (!box_holds(chunk_box(strip, first), point)) {
            continue;
        }
        const int32_t end = std::min(last, first + CHUNK_TRIANGLES - 1);
        for (int32_t w = first; w <= end; ++w) {
            if (holds_origin(get_strip_triangle(corners, w, point))) {
                return w;
            }
        }
    }
    return 0;
}

// As find_strip_hit, but trying the triangles nearest the hint first: a point that moved a little
// since the last query is nearly always on the same triangle or one beside it. The triangle hit
// is left in `triangle`.
int32_t find_strip_hit_near(const t_indexed_strip& strip, t_flat_point point, int32_t hint,
                            t_strip_triangle& triangle)
{
    const int32_t last = strip.length - 2;
    // Each chunk's box lies inside the strip's: a point outside it is on no triangle, and the
    // walk below, which tests the chunk boxes triangle by triangle, need not go round the strip.
    if (!box_holds(strip_box(strip), point)) {
        return 0;
    }
    if (hint < 1 || hint > last) {
        const int32_t w = find_strip_hit(strip, point);
        if (w != 0) {
            triangle = get_strip_triangle(strip_corners(strip), w, point);
        }
        return w;
    }
    for (int32_t step = 0; hint - step >= 1 || hint + step <= last; ++step) {
        if (hint + step <= last && triangle_holds(strip, hint + step, point, triangle)) {
            return hint + step;
        }
        if (step > 0 && hint - step >= 1 && triangle_holds(strip, hint - step, point, triangle)) {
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

// The strips, corners and chunks that index_part adds for the part.
struct t_index_sizes {
    std::size_t strips = 0;
    std::size_t corners = 0;
    std::size_t chunks = 0;
};

// Calls visit(batch, run, length) for each index run of the part that holds a triangle.
template <typename visitor> void for_each_triangle_run(const t_3d_geometry_part& part, visitor visit)
{
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        const uint8_t* run = batch.index_runs;
        for (int32_t s = 0; s < batch.index_run_count; ++s, run = next_3d_index_run(run)) {
            const int32_t length = get_3d_index_run_length(run);
            if (length >= 3) {
                visit(batch, run, length);
            }
        }
    }
}

void count_part(const t_3d_geometry_part& part, t_index_sizes& sizes)
{
    for_each_triangle_run(part, [&](const t_3d_primitive_batch&, const uint8_t*, int32_t length) {
        ++sizes.strips;
        sizes.corners += static_cast<std::size_t>(length);
        sizes.chunks += static_cast<std::size_t>((length - 2 + CHUNK_TRIANGLES - 1) / CHUNK_TRIANGLES);
    });
}

void index_part(const t_3d_geometry_part& part, t_elevation_index& index)
{
    for_each_triangle_run(part, [&](const t_3d_primitive_batch& batch, const uint8_t* run, int32_t length) {
        t_indexed_strip strip{&batch, run, length, static_cast<int32_t>(index.corners.size()),
                              static_cast<int32_t>(index.chunks.size())};
        for (int32_t i = 0; i < length; ++i) {
            index.corners.push_back(get_3d_vertex_position(batch, get_3d_index_run_index(run, i)));
        }
        const t_vector3* corners = &index.corners[static_cast<std::size_t>(strip.first_corner)];
        index.strip_boxes.push_back(box_of_corners(corners, length));
        // Triangles first..end have the corners first - 1 .. end + 1.
        for (int32_t first = 1; first <= length - 2; first += CHUNK_TRIANGLES) {
            const int32_t end = std::min(length - 2, first + CHUNK_TRIANGLES - 1);
            index.chunks.push_back(box_of_corners(corners + first - 1, end - first + 3));
        }
        index.strips.push_back(strip);
    });
}

int32_t tile_of(float at, float origin)
{
    return static_cast<int32_t>(std::floor((at - origin) / STRIP_TILE_SIZE));
}

// The tiles of the piece that a strip's box reaches into, its edges widened by STRIP_TILE_MARGIN.
struct t_tile_span {
    int32_t first_column;
    int32_t last_column;
    int32_t first_row;
    int32_t last_row;
};

t_tile_span get_tile_span(const t_indexed_piece& piece, const t_flat_box& box)
{
    return {std::max(0, tile_of(box.min_x - STRIP_TILE_MARGIN, piece.tile_origin_x)),
            std::min(piece.tile_columns - 1, tile_of(box.max_x + STRIP_TILE_MARGIN, piece.tile_origin_x)),
            std::max(0, tile_of(box.min_z - STRIP_TILE_MARGIN, piece.tile_origin_z)),
            std::min(piece.tile_rows - 1, tile_of(box.max_z + STRIP_TILE_MARGIN, piece.tile_origin_z))};
}

// Sets the piece's tile grid over its strips' boxes; returns the entries its tiles will hold.
std::size_t lay_out_piece_tiles(t_indexed_piece& piece, const t_elevation_index& index)
{
    piece.tile_columns = 0;
    piece.tile_rows = 0;
    if (piece.strip_count == 0) {
        return 0;
    }
    t_flat_box region = index.strip_boxes[static_cast<std::size_t>(piece.first_strip)];
    for (int32_t s = piece.first_strip; s < piece.first_strip + piece.strip_count; ++s) {
        const t_flat_box& box = index.strip_boxes[static_cast<std::size_t>(s)];
        region = {std::min(region.min_x, box.min_x), std::max(region.max_x, box.max_x),
                  std::min(region.min_z, box.min_z), std::max(region.max_z, box.max_z)};
    }
    piece.tile_origin_x = region.min_x;
    piece.tile_origin_z = region.min_z;
    piece.tile_columns = tile_of(region.max_x, region.min_x) + 1;
    piece.tile_rows = tile_of(region.max_z, region.min_z) + 1;
    std::size_t entries = 0;
    for (int32_t s = piece.first_strip; s < piece.first_strip + piece.strip_count; ++s) {
        const t_tile_span span = get_tile_span(piece, index.strip_boxes[static_cast<std::size_t>(s)]);
        if (span.last_column >= span.first_column && span.last_row >= span.first_row) {
            entries += static_cast<std::size_t>((span.last_column - span.first_column + 1) *
                                                (span.last_row - span.first_row + 1));
        }
    }
    return entries;
}

// Lists the piece's strips by the tiles that lay_out_piece_tiles made.
void tile_piece(t_indexed_piece& piece, t_elevation_index& index)
{
    piece.first_tile = static_cast<int32_t>(index.tile_first.size()) - 1;
    if (piece.strip_count == 0) {
        return;
    }
    // Count, then place: strips go in ascending order, so each tile's list comes out sorted.
    const auto tile_count = static_cast<std::size_t>(piece.tile_columns * piece.tile_rows);
    const std::size_t first_entry = index.tile_strips.size();
    std::vector<int32_t> counts(tile_count, 0);
    const auto for_each_tile = [&](const t_flat_box& box, auto&& visit) {
        const t_tile_span span = get_tile_span(piece, box);
        for (int32_t row = span.first_row; row <= span.last_row; ++row) {
            for (int32_t column = span.first_column; column <= span.last_column; ++column) {
                visit(static_cast<std::size_t>(row * piece.tile_columns + column));
            }
        }
    };
    for (int32_t s = piece.first_strip; s < piece.first_strip + piece.strip_count; ++s) {
        for_each_tile(index.strip_boxes[static_cast<std::size_t>(s)],
                      [&](std::size_t tile) { ++counts[tile]; });
    }
    std::vector<int32_t> next(tile_count, 0);
    int32_t end = static_cast<int32_t>(first_entry);
    for (std::size_t tile = 0; tile < tile_count; ++tile) {
        next[tile] = end;
        end += counts[tile];
        index.tile_first.push_back(end);
    }
    index.tile_strips.resize(static_cast<std::size_t>(end));
    for (int32_t s = piece.first_strip; s < piece.first_strip + piece.strip_count; ++s) {
        for_each_tile(index.strip_boxes[static_cast<std::size_t>(s)], [&](std::size_t tile) {
            index.tile_strips[static_cast<std::size_t>(next[tile]++)] = s;
        });
    }
}

// Each road piece once, in the order the cells first name it; the cells take their piece's entry.
void collect_road_pieces(t_elevation_index& index)
{
    const t_track_grid& grid = track_sectors.grid;
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            const t_track_sector* sector = get_track_sector(column, row);
            if (sector == nullptr || sector->road_piece == nullptr) {
                continue;
            }
            const t_3d_object& piece = *sector->road_piece;
            int32_t entry = -1;
            for (int32_t p = static_cast<int32_t>(index.pieces.size()) - 1; p >= 0 && entry < 0; --p) {
                if (index.pieces[static_cast<std::size_t>(p)].piece == &piece) {
                    entry = p;
                }
            }
            if (entry < 0) {
                entry = static_cast<int32_t>(index.pieces.size());
                t_indexed_piece indexed{};
                indexed.piece = &piece;
                index.pieces.push_back(indexed);
            }
            index.cell_pieces[static_cast<std::size_t>(row * grid.columns + column)] = entry;
        }
    }
}

// The index is made afresh for each track, every table at its exact size: it lives as long as the
// track, at the time the race holds the most memory.
void build_elevation_index()
{
    t_elevation_index& index = state.index;
    index = t_elevation_index{};
    index.track_stamp = track_load_state.id_stamp;
    index.cell_pieces.assign(static_cast<std::size_t>(std::max(0, track_sectors.grid.cell_count)), -1);
    collect_road_pieces(index);
    t_index_sizes sizes;
    for (const t_indexed_piece& indexed : index.pieces) {
        if (const t_3d_geometry_record* geometry = get_road_geometry(*indexed.piece)) {
            count_part(geometry->opaque, sizes);
            count_part(geometry->translucent, sizes);
        }
    }
    index.strips.reserve(sizes.strips);
    index.strip_boxes.reserve(sizes.strips);
    index.corners.reserve(sizes.corners);
    index.chunks.reserve(sizes.chunks);
    std::size_t tiles = 0;
    std::size_t entries = 0;
    for (t_indexed_piece& indexed : index.pieces) {
        indexed.first_strip = static_cast<int32_t>(index.strips.size());
        if (const t_3d_geometry_record* geometry = get_road_geometry(*indexed.piece)) {
            index_part(geometry->opaque, index);
            index_part(geometry->translucent, index);
        }
        indexed.strip_count = static_cast<int32_t>(index.strips.size()) - indexed.first_strip;
        entries += lay_out_piece_tiles(indexed, index);
        tiles += static_cast<std::size_t>(indexed.tile_columns * indexed.tile_rows);
    }
    index.tile_first.reserve(tiles + 1);
    index.tile_first.push_back(0);
    index.tile_strips.reserve(entries);
    for (t_indexed_piece& indexed : index.pieces) {
        tile_piece(indexed, index);
    }
}

// The index entry of the road piece of a cell, the index made afresh for a newly loaded track.
const t_indexed_piece& find_indexed_piece(int32_t column, int32_t row, const t_3d_object& piece)
{
    const t_track_grid& grid = track_sectors.grid;
    const auto cell = static_cast<std::size_t>(row * grid.columns + column);
    t_elevation_index& index = state.index;
    if (index.track_stamp != track_load_state.id_stamp ||
        index.cell_pieces.size() != static_cast<std::size_t>(grid.cell_count) ||
        index.cell_pieces[cell] < 0 ||
        index.pieces[static_cast<std::size_t>(index.cell_pieces[cell])].piece != &piece) {
        build_elevation_index();
    }
    return index.pieces[static_cast<std::size_t>(index.cell_pieces[cell])];
}

bool try_cached_strip(t_elevation_cache& cache, t_flat_point point, float& height, t_vector4& normal)
{
    const t_indexed_strip& strip = state.index.strips[static_cast<std::size_t>(cache.strip_index)];
    t_strip_triangle t;
    const int32_t w = find_strip_hit_near(strip, point, cache.triangle, t);
    if (w == 0) {
        return false;
    }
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

bool search_piece(const t_indexed_piece& indexed, t_elevation_cache& cache, const t_3d_object& piece,
                  t_flat_point point, float& height, t_vector4& normal)
{
    const int32_t column = tile_of(point.x, indexed.tile_origin_x);
    const int32_t row = tile_of(point.z, indexed.tile_origin_z);
    if (column < 0 || column >= indexed.tile_columns || row < 0 || row >= indexed.tile_rows) {
        return false;  // beyond every strip's box
    }
    const t_elevation_index& index = state.index;
    const auto tile = static_cast<std::size_t>(indexed.first_tile + row * indexed.tile_columns + column);
    const int32_t end = index.tile_first[tile + 1];
    for (int32_t i = index.tile_first[tile]; i < end; ++i) {
        const int32_t s = index.tile_strips[static_cast<std::size_t>(i)];
        if (!box_holds(index.strip_boxes[static_cast<std::size_t>(s)], point)) {
            continue;
        }
        const t_indexed_strip& strip = index.strips[static_cast<std::size_t>(s)];
        const int32_t w = find_strip_hit(strip, point);
        if (w == 0) {
            continue;
        }
        const t_strip_triangle t = get_strip_triangle(strip_corners(strip), w, point);
        t_vector3 n;
        float h = 0.0f;
        if (!get_triangle_normal(t, n)) {
            continue;
        }
        const t_vector4 found{n.x, n.y, n.z, cache.normal.w};
        if (!get_plane_height(t.middle, found, h)) {
            continue;
        }
        cache.face_group = strip.batch;
        cache.strip = strip.strip;
        cache.strip_index = s;
        cache.triangle = w;
        cache.normal = found;
        cache.road_piece = &piece;
        cache.last_x = point.x;
        cache.last_z = point.z;
        height = h;
        normal = found;
        return true;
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
    int32_t column = 0;
    int32_t row = 0;
    const t_track_sector* sector = find_track_sector_at(x, z, column, row);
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
        if (search_piece(find_indexed_piece(column, row, piece), c, piece, point, height, normal)) {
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
