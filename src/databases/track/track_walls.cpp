#include "databases/track/track_walls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/objects/object_database.h"

namespace {

// A face counts as a wall when its normal lies within about 11 degrees of level.
constexpr float UPRIGHT_NORMAL_Y = 0.2f;
constexpr float SHORTEST_WALL = 0.01f;  // metres
constexpr float SAME_POINT = 1e-4f;     // metres

// A wall segment with its outward normal (toward the open side).
struct t_wall_face {
    t_track_wall wall;
    t_vector3 outward;
};

// Every barrier face of the track, cell by cell in row-major order, made by the first query after
// a track load; and a grid of square tiles, each listing in that order the faces that can lie
// within the search radius of a point in it, so that a query looks only at the faces near it.
struct t_wall_face_place {
    int32_t column;  // of the cell whose scenery piece holds the face
    int32_t row;
};

struct t_wall_index {
    int32_t track_stamp = 0;
    int32_t cell_count = 0;
    std::vector<t_wall_face> faces;
    std::vector<t_wall_face_place> places;  // one per face
    float tile_origin_x = 0.0f;             // metres: the corner of tile (0, 0)
    float tile_origin_z = 0.0f;
    int32_t tile_columns = 0;
    int32_t tile_rows = 0;
    std::vector<int32_t> tile_first;  // per tile, into tile_faces; one more at the end
    std::vector<int32_t> tile_faces;  // face numbers, ascending within a tile
};

constexpr float WALL_TILE_SIZE = 8.0f;  // metres
// Widens a face's reach into the tiles, so that rounding never drops a face the distance test
// would accept.
constexpr float WALL_TILE_MARGIN = 0.5f;  // metres

t_wall_index index;
t_track_wall found[TRACK_WALLS_NEAR_POINT_CAPACITY];

t_vector3 minus(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

const t_3d_geometry_record* get_piece_geometry(const t_3d_object& piece)
{
    const t_3d_object_record& object = *get_3d_object_record(piece.object_id);
    t_3d_object_id geometry = object.main_geometry;
    if (get_3d_id_index(geometry) == NO_GEOMETRY_INDEX && object.detail_level_count > 0) {
        geometry = (object.flags & OBJECT_FLAG_COMPOUND) != 0 ? object.level_geometries[0]
                                                              : object.top_level_nodes[0].geometry_id;
    }
    return get_3d_geometry_record(geometry);
}

bool same_face(const t_wall_face& a, const t_wall_face& b)
{
    return vector_distance_xz(a.wall.start, b.wall.start) < SAME_POINT &&
           vector_distance_xz(a.wall.end, b.wall.end) < SAME_POINT;
}

// The ground segment of an upright triangle, in world axes; false for any other triangle. The
// triangle's winding gives its outward side, as on the road.
bool make_wall_face(const t_vector3& a, const t_vector3& b, const t_vector3& c, const t_vector3& origin,
                    t_wall_face& face)
{
    const t_vector3 ab = minus(b, a);
    const t_vector3 ac = minus(c, a);
    t_vector3 n;
    cross_product(n, ab, ac);
    const float length = vector_length(n);
    if (!(length > 0.0f) || std::fabs(n.y) > UPRIGHT_NORMAL_Y * length) {
        return false;
    }
    t_vector3 outward{n.x, 0.0f, n.z};
    if (!(normalise_vector_safe(outward) > 0.0f)) {
        return false;
    }
    // Along the segment, the wall lies to the left: (-d.z, 0, d.x) = -outward.
    const t_vector3 d{-outward.z, 0.0f, outward.x};
    const float ta = a.x * d.x + a.z * d.z;
    const float tb = b.x * d.x + b.z * d.z;
    const float tc = c.x * d.x + c.z * d.z;
    const float low = std::min({ta, tb, tc});
    const float high = std::max({ta, tb, tc});
    if (high - low < SHORTEST_WALL) {
        return false;
    }
    const float offset = a.x * outward.x + a.z * outward.z;
    const t_vector3 base{origin.x + offset * outward.x, 0.0f, origin.z + offset * outward.z};
    face.wall.start = {base.x + low * d.x, 0.0f, base.z + low * d.z};
    face.wall.end = {base.x + high * d.x, 0.0f, base.z + high * d.z};
    face.outward = outward;
    return true;
}

void add_part_faces(const t_3d_geometry_part& part, const t_vector3& origin, std::vector<t_wall_face>& faces)
{
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        const uint8_t* strip = batch.index_runs;
        for (int32_t s = 0; s < batch.index_run_count; ++s, strip = next_3d_index_run(strip)) {
            const int32_t count = get_3d_index_run_length(strip);
            for (int32_t k = 2; k < count; ++k) {
                const t_vector3 first = get_3d_vertex_position(batch, get_3d_index_run_index(strip, k - 2));
                const t_vector3 middle = get_3d_vertex_position(batch, get_3d_index_run_index(strip, k - 1));
                const t_vector3 last = get_3d_vertex_position(batch, get_3d_index_run_index(strip, k));
                // Every second triangle of a strip winds the other way.
                t_wall_face face;
                const bool made = (k & 1) == 0 ? make_wall_face(first, middle, last, origin, face)
                                               : make_wall_face(middle, first, last, origin, face);
                if (made && std::none_of(faces.begin(), faces.end(),
                                         [&](const t_wall_face& other) { return same_face(other, face); })) {
                    faces.push_back(face);
                }
            }
        }
    }
}

void add_cell_faces(int32_t column, int32_t row, std::vector<t_wall_face>& faces)
{
    faces.clear();
    const t_track_sector* sector = get_track_sector(column, row);
    if (sector != nullptr && sector->scenery_piece != nullptr) {
        const t_3d_object& piece = *sector->scenery_piece;
        const t_vector3 origin{matrix_element(piece.matrix, 3, 0), 0.0f, matrix_element(piece.matrix, 3, 2)};
        if (const t_3d_geometry_record* geometry = get_piece_geometry(piece)) {
            add_part_faces(geometry->opaque, origin, faces);
            add_part_faces(geometry->translucent, origin, faces);
        }
    }
}

// The tiles a face can reach: those within the search radius of its segment's box.
struct t_tile_span {
    int32_t first_column;
    int32_t last_column;
    int32_t first_row;
    int32_t last_row;
};

t_tile_span get_face_tiles(const t_wall_face& face)
{
    const float reach = TRACK_WALL_SEARCH_RADIUS + WALL_TILE_MARGIN;
    const auto tile = [](float at, float origin) {
        return static_cast<int32_t>(std::floor((at - origin) / WALL_TILE_SIZE));
    };
    return {tile(std::min(face.wall.start.x, face.wall.end.x) - reach, index.tile_origin_x),
            tile(std::max(face.wall.start.x, face.wall.end.x) + reach, index.tile_origin_x),
            tile(std::min(face.wall.start.z, face.wall.end.z) - reach, index.tile_origin_z),
            tile(std::max(face.wall.start.z, face.wall.end.z) + reach, index.tile_origin_z)};
}

void build_wall_tiles()
{
    index.tile_columns = 0;
    index.tile_rows = 0;
    index.tile_first.assign(1, 0);
    index.tile_faces.clear();
    if (index.faces.empty()) {
        return;
    }
    const float reach = TRACK_WALL_SEARCH_RADIUS + 2.0f * WALL_TILE_MARGIN;
    float min_x = INFINITY;
    float max_x = -INFINITY;
    float min_z = INFINITY;
    float max_z = -INFINITY;
    for (const t_wall_face& face : index.faces) {
        min_x = std::min({min_x, face.wall.start.x, face.wall.end.x});
        max_x = std::max({max_x, face.wall.start.x, face.wall.end.x});
        min_z = std::min({min_z, face.wall.start.z, face.wall.end.z});
        max_z = std::max({max_z, face.wall.start.z, face.wall.end.z});
    }
    index.tile_origin_x = min_x - reach;
    index.tile_origin_z = min_z - reach;
    index.tile_columns =
        static_cast<int32_t>(std::floor((max_x + reach - index.tile_origin_x) / WALL_TILE_SIZE)) + 1;
    index.tile_rows =
        static_cast<int32_t>(std::floor((max_z + reach - index.tile_origin_z) / WALL_TILE_SIZE)) + 1;
    const auto tile_count =
        static_cast<std::size_t>(index.tile_columns) * static_cast<std::size_t>(index.tile_rows);
    // Count, then place: faces go in ascending order, so each tile's list comes out sorted.
    std::vector<int32_t> counts(tile_count + 1, 0);
    for (const t_wall_face& face : index.faces) {
        const t_tile_span span = get_face_tiles(face);
        for (int32_t row = span.first_row; row <= span.last_row; ++row) {
            for (int32_t column = span.first_column; column <= span.last_column; ++column) {
                ++counts[static_cast<std::size_t>(row * index.tile_columns + column)];
            }
        }
    }
    index.tile_first.assign(tile_count + 1, 0);
    for (std::size_t t = 0; t < tile_count; ++t) {
        index.tile_first[t + 1] = index.tile_first[t] + counts[t];
    }
    index.tile_faces.assign(static_cast<std::size_t>(index.tile_first[tile_count]), 0);
    std::vector<int32_t> next(index.tile_first.begin(), index.tile_first.end() - 1);
    for (std::size_t f = 0; f < index.faces.size(); ++f) {
        const t_tile_span span = get_face_tiles(index.faces[f]);
        for (int32_t row = span.first_row; row <= span.last_row; ++row) {
            for (int32_t column = span.first_column; column <= span.last_column; ++column) {
                const auto t = static_cast<std::size_t>(row * index.tile_columns + column);
                index.tile_faces[static_cast<std::size_t>(next[t]++)] = static_cast<int32_t>(f);
            }
        }
    }
}

void build_wall_index()
{
    const t_track_grid& grid = track_sectors.grid;
    index.track_stamp = track_load_state.id_stamp;
    index.cell_count = grid.cell_count;
    index.faces.clear();
    index.places.clear();
    std::vector<t_wall_face> cell_faces;
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            add_cell_faces(column, row, cell_faces);
            index.faces.insert(index.faces.end(), cell_faces.begin(), cell_faces.end());
            index.places.insert(index.places.end(), cell_faces.size(), t_wall_face_place{column, row});
        }
    }
    build_wall_tiles();
}

float distance_to_segment_xz_squared(const t_vector3& p, const t_track_wall& wall)
{
    const float dx = wall.end.x - wall.start.x;
    const float dz = wall.end.z - wall.start.z;
    const float length_squared = dx * dx + dz * dz;
    float t = length_squared > 0.0f ? ((p.x - wall.start.x) * dx + (p.z - wall.start.z) * dz) / length_squared
                                    : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = p.x - (wall.start.x + dx * t);
    const float ez = p.z - (wall.start.z + dz * t);
    return ex * ex + ez * ez;
}

}  // namespace

const t_track_wall* get_track_walls_near_point(float x, float z, int32_t& count)
{
    count = 0;
    const t_track_grid& grid = track_sectors.grid;
    if (track_load_state.id_stamp == 0 || grid.cell_count <= 0 || !std::isfinite(x) || !std::isfinite(z)) {
        return nullptr;
    }
    const t_vector3 point{x, 0.0f, z};
    const int32_t first_column = std::max(
        0, static_cast<int32_t>(std::floor((x - TRACK_WALL_SEARCH_RADIUS - grid.origin_x) / grid.cell_size)));
    const int32_t last_column = std::min(
        grid.columns - 1,
        static_cast<int32_t>(std::floor((x + TRACK_WALL_SEARCH_RADIUS - grid.origin_x) / grid.cell_size)));
    const int32_t first_row = std::max(
        0, static_cast<int32_t>(std::floor((z - TRACK_WALL_SEARCH_RADIUS - grid.origin_z) / grid.cell_size)));
    const int32_t last_row = std::min(
        grid.rows - 1,
        static_cast<int32_t>(std::floor((z + TRACK_WALL_SEARCH_RADIUS - grid.origin_z) / grid.cell_size)));
    if (index.track_stamp != track_load_state.id_stamp || index.cell_count != grid.cell_count) {
        build_wall_index();
    }
    const int32_t tile_column = static_cast<int32_t>(std::floor((x - index.tile_origin_x) / WALL_TILE_SIZE));
    const int32_t tile_row = static_cast<int32_t>(std::floor((z - index.tile_origin_z) / WALL_TILE_SIZE));
    if (tile_column < 0 || tile_column >= index.tile_columns || tile_row < 0 || tile_row >= index.tile_rows) {
        return nullptr;
    }
    // The tile's faces come cell by cell in row-major order, as a walk over the cells within the
    // radius would meet them; faces of cells beyond that walk are passed over.
    const auto tile = static_cast<std::size_t>(tile_row * index.tile_columns + tile_column);
    for (int32_t i = index.tile_first[tile]; i < index.tile_first[tile + 1]; ++i) {
        const auto f = static_cast<std::size_t>(index.tile_faces[static_cast<std::size_t>(i)]);
        const t_wall_face_place& place = index.places[f];
        if (place.row < first_row || place.row > last_row || place.column < first_column ||
            place.column > last_column) {
            continue;
        }
        const t_wall_face& face = index.faces[f];
        if (count == TRACK_WALLS_NEAR_POINT_CAPACITY) {
            return found;
        }
        const t_vector3 to_point = minus(point, face.wall.start);
        if (to_point.x * face.outward.x + to_point.z * face.outward.z > 0.0f &&
            distance_to_segment_xz_squared(point, face.wall) <=
                TRACK_WALL_SEARCH_RADIUS * TRACK_WALL_SEARCH_RADIUS) {
            found[count++] = face.wall;
        }
    }
    return count > 0 ? found : nullptr;
}
