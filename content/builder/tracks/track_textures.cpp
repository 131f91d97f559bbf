#include "tracks/track_textures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "tracks/track_layout.h"

namespace {

constexpr int32_t SIDE = 256;

struct t_colour {
    float r, g, b;
};

// Value noise on a wrapping lattice, so that every texture tiles.
uint32_t hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int32_t x, int32_t y, int32_t period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

float smooth_noise(float x, float y, int32_t period, uint32_t seed)
{
    const int32_t ix = static_cast<int32_t>(std::floor(x));
    const int32_t iy = static_cast<int32_t>(std::floor(y));
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(ix, iy, period, seed);
    const float b = lattice(ix + 1, iy, period, seed);
    const float c = lattice(ix, iy + 1, period, seed);
    const float d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * sx) * (1.0f - sy) + (c + (d - c) * sx) * sy;
}

// Octaves of noise over a texture of `side` pixels: 0..1, tiling.
float fractal(int32_t px, int32_t py, int32_t side, int32_t base_cells, uint32_t seed)
{
    float total = 0.0f;
    float weight = 0.5f;
    float sum = 0.0f;
    for (int32_t cells = base_cells; cells <= side && cells <= 128; cells *= 2) {
        const float scale = static_cast<float>(cells) / static_cast<float>(side);
        total += weight * smooth_noise(static_cast<float>(px) * scale, static_cast<float>(py) * scale, cells,
                                       seed + cells);
        sum += weight;
        weight *= 0.55f;
    }
    return total / sum;
}

float grain(int32_t px, int32_t py, uint32_t seed)
{
    return static_cast<float>(hash(px, py, seed) & 0xFF) / 255.0f;
}

uint8_t to_byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct t_image {
    int32_t width, height;
    std::vector<uint8_t> rgba;
    void set(int32_t x, int32_t y, t_colour c, float alpha = 1.0f)
    {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        rgba[at] = to_byte(c.r);
        rgba[at + 1] = to_byte(c.g);
        rgba[at + 2] = to_byte(c.b);
        rgba[at + 3] = to_byte(alpha);
    }
};

t_image make_image(int32_t width, int32_t height)
{
    return {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
}

t_colour scale(t_colour c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}

t_colour mix(t_colour a, t_colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Asphalt: fine aggregate, darker where cars run, a tinge of patching.
t_colour asphalt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t seed, float wet)
{
    const float coarse = fractal(x, y * width / height, width, 4, seed);
    const float fine = grain(x, y, seed + 7);
    const float base = 0.33f + 0.07f * coarse + 0.07f * (fine - 0.5f);
    const t_colour dry{base, base, base * 1.04f};
    return scale(dry, wet);
}

// The road across its width (u) and 16 m along (v): white edge lines and a darker racing groove.
t_image draw_road(float wet, bool start_line)
{
    t_image image = make_image(SIDE, SIDE);
    for (int32_t y = 0; y < SIDE; ++y) {
        for (int32_t x = 0; x < SIDE; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / SIDE;
            t_colour c = asphalt(x, y, SIDE, SIDE, 11, wet);
            // Rubber laid down along the middle of the road.
            const float groove = std::exp(-std::pow((u - 0.5f) / 0.22f, 2.0f));
            c = scale(c, 1.0f - 0.12f * groove);
            const bool edge_line = (u > 0.012f && u < 0.035f) || (u > 0.965f && u < 0.988f);
            if (edge_line) {
                c = mix(c, t_colour{0.92f, 0.92f, 0.9f}, 0.85f * wet + 0.1f);
            }
            if (start_line) {
                // One sample step long: a white line 0.3 of it across the middle, chequers beside it.
                const float v = (static_cast<float>(y) + 0.5f) / SIDE;
                if (v > 0.35f && v < 0.65f && u > 0.035f && u < 0.965f) {
                    c = t_colour{0.93f, 0.93f, 0.91f};
                } else if (v > 0.12f && v < 0.35f && u > 0.035f && u < 0.965f) {
                    const int32_t check = (x / 16 + y / 16) % 2;
                    c = check != 0 ? t_colour{0.9f, 0.9f, 0.88f} : scale(c, 0.9f);
                }
            }
            image.set(x, y, c);
        }
    }
    return image;
}

// The road as draw_road has it, with the front of a grid place: u across the road, v over one
// sample step along it. The column's middle lies GRID_COLUMN_SHARE of half the width off centre.
t_image draw_grid_road(float wet, bool left)
{
    constexpr float COLUMN_HALF_WIDTH = 0.085f;  // of the road's width, about 1.1 m
    constexpr float BAR_START = 0.55f;           // v: the bar across the column's front
    constexpr float BAR_END = 0.8f;
    constexpr float LEG_WIDTH = 0.012f;  // u
    t_image image = draw_road(wet, false);
    const float middle = 0.5f + (left ? -0.5f : 0.5f) * GRID_COLUMN_SHARE;
    const t_colour paint{0.92f, 0.92f, 0.9f};
    for (int32_t y = 0; y < SIDE; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / SIDE;
        for (int32_t x = 0; x < SIDE; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / SIDE;
            const float across = std::fabs(u - middle);
            const bool bar = v > BAR_START && v < BAR_END && across < COLUMN_HALF_WIDTH;
            const bool leg =
                v <= BAR_START && across < COLUMN_HALF_WIDTH && across > COLUMN_HALF_WIDTH - LEG_WIDTH;
            if (bar || leg) {
                const std::size_t at = (static_cast<std::size_t>(y) * SIDE + x) * 4;
                const t_colour under{image.rgba[at] / 255.0f, image.rgba[at + 1] / 255.0f,
                                     image.rgba[at + 2] / 255.0f};
                image.set(x, y, mix(under, paint, 0.85f * wet + 0.1f));
            }
        }
    }
    return image;
}

t_image draw_pit_lane(float wet)
{
    t_image image = make_image(SIDE, SIDE);
    for (int32_t y = 0; y < SIDE; ++y) {
        for (int32_t x = 0; x < SIDE; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / SIDE;
            const float v = (static_cast<float>(y) + 0.5f) / SIDE;
            t_colour c = scale(asphalt(x, y, SIDE, SIDE, 23, wet), 1.06f);
            // A dashed line between the fast lane and the working lane, solid lines at the edges.
            const bool dash = u > 0.44f && u < 0.46f && std::fmod(v * 4.0f, 1.0f) < 0.5f;
            const bool edge = u < 0.02f || u > 0.98f;
            if (dash || edge) {
                c = t_colour{0.85f, 0.85f, 0.8f};
            }
            image.set(x, y, c);
        }
    }
    return image;
}

// Red and white blocks along v, the painted face worn at the road's side (u 0 is nearer the
// road on one side and farther on the other, so the wear runs through the middle).
t_image draw_kerb()
{
    t_image image = make_image(SIDE / 4, SIDE);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const bool red = y < SIDE / 2;
            const t_colour paint = red ? t_colour{0.78f, 0.08f, 0.07f} : t_colour{0.93f, 0.93f, 0.9f};
            const float wear = 0.12f * fractal(x * 4, y, SIDE, 8, 31) + 0.06f * grain(x, y, 5);
            const bool seam = (y % (SIDE / 2)) < 2;
            image.set(x, y, seam ? t_colour{0.3f, 0.3f, 0.3f} : scale(paint, 1.0f - wear));
        }
    }
    return image;
}

t_image draw_planar(t_colour low, t_colour high, int32_t cells, float speckle, uint32_t seed)
{
    t_image image = make_image(SIDE, SIDE);
    for (int32_t y = 0; y < SIDE; ++y) {
        for (int32_t x = 0; x < SIDE; ++x) {
            const float n = fractal(x, y, SIDE, cells, seed);
            const float s = grain(x, y, seed + 3);
            t_colour c = mix(low, high, n);
            c = scale(c, 1.0f + speckle * (s - 0.5f));
            image.set(x, y, c);
        }
    }
    return image;
}

// Concrete slabs 4 m square (two a side in 8 m) with dark joints.
t_image draw_concrete(float wet)
{
    t_image image = draw_planar({0.56f * wet, 0.56f * wet, 0.54f * wet},
                                {0.68f * wet, 0.67f * wet, 0.64f * wet}, 8, 0.12f, 41);
    for (int32_t y = 0; y < SIDE; ++y) {
        for (int32_t x = 0; x < SIDE; ++x) {
            if (x % (SIDE / 2) < 2 || y % (SIDE / 2) < 2) {
                image.set(x, y, {0.3f * wet, 0.3f * wet, 0.3f * wet});
            }
        }
    }
    return image;
}

// Grass with the stripes of the mower along v.
t_image draw_grass(t_colour low, t_colour high, bool mown, uint32_t seed)
{
    t_image image = draw_planar(low, high, 8, 0.25f, seed);
    if (mown) {
        for (int32_t y = 0; y < SIDE; ++y) {
            for (int32_t x = 0; x < SIDE; ++x) {
                if ((x / (SIDE / 4)) % 2 == 1) {
                    const std::size_t at =
                        (static_cast<std::size_t>(y) * SIDE + static_cast<std::size_t>(x)) * 4;
                    for (int c = 0; c < 3; ++c) {
                        image.rgba[at + c] = static_cast<uint8_t>(image.rgba[at + c] * 0.9f);
                    }
                }
            }
        }
    }
    return image;
}

// A concrete barrier: a grey face with a dark foot, red and white bands on top. u runs 4 m, v
// from the top (0) to the foot (1).
t_image draw_wall(float wet)
{
    t_image image = make_image(SIDE, SIDE / 2);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
            t_colour c{0.66f, 0.66f, 0.64f};
            c = scale(c, (0.9f + 0.15f * fractal(x, y * 2, SIDE, 8, 51)) * wet);
            if (v < 0.16f) {
                const bool red = (x / (SIDE / 2)) % 2 == 0;
                c = red ? t_colour{0.75f, 0.1f, 0.08f} : t_colour{0.92f, 0.92f, 0.9f};
            } else if (v > 0.88f) {
                c = scale(c, 0.55f);
            }
            if (x % (SIDE / 2) < 2) {
                c = scale(c, 0.6f);  // the joint between two 2 m blocks
            }
            image.set(x, y, c);
        }
    }
    return image;
}

constexpr std::array<const char*, GROUND_TEXTURE_COUNT> TEXTURE_NAMES{
    "TARMAC_ROAD",  "TARMAC_START_LINE", "TARMAC_GRID_LEFT", "TARMAC_GRID_RIGHT", "TARMAC_PIT_LANE",
    "KERB_STRIPES", "TARMAC_RUN_OFF",    "CONCRETE_APRON",   "DIRT_RUN_OFF",      "GRASS_VERGE",
    "GRAVEL_TRAP",  "GRASS_FIELD",       "WALL_BARRIER"};

}  // namespace

const char* ground_texture_name(t_ground_texture texture)
{
    return TEXTURE_NAMES[static_cast<std::size_t>(texture)];
}

namespace {

std::vector<t_source_texture> draw_ground_textures(t_track_weather weather)
{
    const float wet = weather == t_track_weather::WET ? 0.72f : 1.0f;
    std::vector<t_source_texture> textures;
    for (int32_t i = 0; i < GROUND_TEXTURE_COUNT; ++i) {
        const auto kind = static_cast<t_ground_texture>(i);
        t_image image{};
        switch (kind) {
        case GROUND_ROAD:
            image = draw_road(wet, false);
            break;
        case GROUND_START:
            image = draw_road(wet, true);
            break;
        case GROUND_PIT_LANE:
            image = draw_pit_lane(wet);
            break;
        case GROUND_KERB:
            image = draw_kerb();
            break;
        case GROUND_RUN_OFF_TARMAC:
            image = draw_planar({0.36f * wet, 0.37f * wet, 0.4f * wet},
                                {0.44f * wet, 0.45f * wet, 0.48f * wet}, 8, 0.2f, 61);
            break;
        case GROUND_CONCRETE:
            image = draw_concrete(wet);
            break;
        case GROUND_DIRT:
            image = draw_planar({0.4f, 0.3f, 0.2f}, {0.55f, 0.43f, 0.3f}, 8, 0.3f, 71);
            break;
        case GROUND_GRASS_VERGE:
            image = draw_grass({0.2f, 0.42f, 0.14f}, {0.32f, 0.55f, 0.2f}, true, 81);
            break;
        case GROUND_GRAVEL:
            image = draw_planar({0.62f, 0.56f, 0.44f}, {0.78f, 0.72f, 0.58f}, 16, 0.55f, 91);
            break;
        case GROUND_GRASS_FIELD:
            image = draw_grass({0.2f, 0.36f, 0.13f}, {0.36f, 0.5f, 0.2f}, false, 101);
            break;
        case GROUND_WALL:
            image = draw_wall(wet);
            break;
        case GROUND_GRID_LEFT:
        case GROUND_GRID_RIGHT:
            image = draw_grid_road(wet, kind == GROUND_GRID_LEFT);
            break;
        default:
            break;
        }
        t_source_texture texture;
        texture.name = ground_texture_name(kind);
        texture.code = 1;
        texture.width = image.width;
        texture.height = image.height;
        texture.flags = SOURCE_TEXTURE_BILINEAR | SOURCE_TEXTURE_REDUCIBLE;
        texture.levels =
            std::make_shared<const std::vector<uint8_t>>(encode_texture_levels(texture, image.rgba));
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace

std::vector<t_source_texture> make_ground_textures(t_track_weather weather)
{
    // Drawn and compressed once per weather, then shared by every database.
    static std::array<std::once_flag, 3> drawn;
    static std::array<std::vector<t_source_texture>, 3> textures;
    const auto at = static_cast<std::size_t>(weather);
    std::call_once(drawn[at], [&]() { textures[at] = draw_ground_textures(weather); });
    return textures[at];
}

t_track_lighting get_track_lighting(t_track_weather weather)
{
    switch (weather) {
    case t_track_weather::WET:
        return {{-0.3f, -0.9f, 0.3f}, 0.55f, 0.2f, 0.0f, 0.8f};
    case t_track_weather::NIGHT:
        return {{0.2f, -0.9f, -0.4f}, 0.12f, 0.08f, 0.55f, 1.0f};
    case t_track_weather::DRY:
    default:
        return {{-0.45f, -0.8f, 0.4f}, 0.5f, 0.5f, 0.0f, 1.0f};
    }
}
