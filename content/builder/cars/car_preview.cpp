// A small software renderer for looking at the car models without the game: z-buffered,
// textured, lit by one sun and an ambient term, with the standard parts shown (static wheels,
// brake lights off, no flames).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <cairo.h>

#include "cars/car_build.h"
#include "cars/car_mesh.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t PREVIEW_WIDTH = 640;
constexpr int32_t PREVIEW_HEIGHT = 400;
constexpr uint16_t UNTEXTURED = 0xFFFF;
constexpr uint8_t BATCH_LUMINOUS = 0x04;
constexpr uint8_t BATCH_SPECULAR = 0x08;
constexpr uint8_t BATCH_ENVIRONMENT = 0x10;

struct t_view {
    t_vec3 eye, side, up, forward;
    float focal;  // pixels
};

t_view look_at(const t_vec3& eye, const t_vec3& target, float fov_degrees)
{
    t_view view{};
    view.eye = eye;
    view.forward = normalise3(target - eye);
    view.side = normalise3(cross3({0.0f, 1.0f, 0.0f}, view.forward));
    view.up = cross3(view.forward, view.side);
    view.focal =
        0.5f * static_cast<float>(PREVIEW_WIDTH) / std::tan(0.5f * fov_degrees * 3.14159265f / 180.0f);
    return view;
}

struct t_frame {
    std::vector<float> depth;
    std::vector<std::array<float, 3>> colour;
};

struct t_texel_source {
    const t_built_database* database;
    int32_t set;
    std::vector<int32_t> words;
};

// The texture an index draws with in the set: its variant for that set, else itself.
int32_t resolve_texture(const t_texel_source& source, int32_t index)
{
    const auto& textures = source.database->textures;
    if (std::find(source.words.begin(), source.words.end(), index) == source.words.end()) {
        return index;
    }
    const int32_t variants = textures[static_cast<std::size_t>(index)].variants;
    for (int32_t v = 1; v <= variants; ++v) {
        if (textures[static_cast<std::size_t>(index + v)].set_id == source.set) {
            return index + v;
        }
    }
    return index;
}

std::array<float, 4> sample(const t_source_texture& texture, float u, float v)
{
    const int32_t x = std::clamp(static_cast<int32_t>(std::floor(u * texture.width)), 0, texture.width - 1);
    const int32_t y = std::clamp(static_cast<int32_t>(std::floor(v * texture.height)), 0, texture.height - 1);
    const uint8_t* p = &texture.pixels[(static_cast<std::size_t>(y) * texture.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::array<float, 4> unpack(uint32_t argb)
{
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            (argb >> 24) / 255.0f};
}

struct t_screen_vertex {
    float x, y, inverse_depth;
    t_vec3 normal;
    t_vec2 uv;
    t_vec3 world;
};

void draw_batch(t_frame& frame, const t_view& view, const t_source_batch& batch, const t_vec3& offset,
                const t_texel_source& texels, bool translucent_pass)
{
    if (batch.translucent != translucent_pass) {
        return;
    }
    const t_vec3 sun = normalise3({-0.4f, 0.8f, 0.45f});
    const t_source_texture* texture = nullptr;
    if (batch.texture != UNTEXTURED) {
        texture =
            &texels.database->textures[static_cast<std::size_t>(resolve_texture(texels, batch.texture))];
    }
    const std::array<float, 4> tint = unpack(batch.colour);
    const bool luminous = (batch.flags & BATCH_LUMINOUS) != 0;
    const bool shiny = (batch.flags & BATCH_SPECULAR) != 0;
    const float reflect =
        (batch.flags & BATCH_ENVIRONMENT) != 0 ? (batch.second_colour >> 24) / 255.0f : 0.0f;
    std::vector<t_screen_vertex> screen(batch.vertices.size());
    for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
        const t_vec3 world = batch.vertices[i].position + offset;
        const t_vec3 relative = world - view.eye;
        const float depth = std::max(0.05f, dot3(relative, view.forward));
        screen[i] = {0.5f * PREVIEW_WIDTH + view.focal * dot3(relative, view.side) / depth,
                     0.5f * PREVIEW_HEIGHT - view.focal * dot3(relative, view.up) / depth,
                     1.0f / depth,
                     batch.vertices[i].normal,
                     batch.vertices[i].uv,
                     world};
    }
    for (const std::vector<uint16_t>& strip : batch.strips) {
        for (std::size_t k = 2; k < strip.size(); ++k) {
            const t_screen_vertex &a = screen[strip[k - 2]], &b = screen[strip[k - 1]], &c = screen[strip[k]];
            // Faces whose winding is clockwise seen from outside: cull the others.
            const t_vec3 face = cross3(b.world - a.world, c.world - a.world);
            if (dot3(face, a.world - view.eye) >= 0.0f) {
                continue;
            }
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::fabs(area) < 1e-6f) {
                continue;
            }
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 =
                std::min(PREVIEW_WIDTH - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 =
                std::min(PREVIEW_HEIGHT - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                    const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                    const float wc = 1.0f - wa - wb;
                    if (wa < 0.0f || wb < 0.0f || wc < 0.0f) {
                        continue;
                    }
                    const float inverse = wa * a.inverse_depth + wb * b.inverse_depth + wc * c.inverse_depth;
                    const std::size_t pixel = static_cast<std::size_t>(y) * PREVIEW_WIDTH + x;
                    if (inverse <= frame.depth[pixel]) {
                        continue;
                    }
                    auto mix = [&](float pa, float pb, float pc) {
                        return (wa * pa * a.inverse_depth + wb * pb * b.inverse_depth +
                                wc * pc * c.inverse_depth) /
                               inverse;
                    };
                    std::array<float, 4> colour = tint;
                    if (texture != nullptr) {
                        const std::array<float, 4> texel =
                            sample(*texture, mix(a.uv[0], b.uv[0], c.uv[0]), mix(a.uv[1], b.uv[1], c.uv[1]));
                        const bool coloured = (batch.flags & 0x02) != 0;
                        for (int i = 0; i < 4; ++i) {
                            colour[static_cast<std::size_t>(i)] =
                                texel[static_cast<std::size_t>(i)] *
                                (coloured ? tint[static_cast<std::size_t>(i)] : 1.0f);
                        }
                    }
                    const t_vec3 n = normalise3({mix(a.normal[0], b.normal[0], c.normal[0]),
                                                 mix(a.normal[1], b.normal[1], c.normal[1]),
                                                 mix(a.normal[2], b.normal[2], c.normal[2])});
                    std::array<float, 3> lit;
                    if (luminous) {
                        lit = {colour[0], colour[1], colour[2]};
                    } else {
                        const float diffuse = std::max(0.0f, dot3(n, sun));
                        const t_vec3 to_eye =
                            normalise3(view.eye - t_vec3{mix(a.world[0], b.world[0], c.world[0]),
                                                         mix(a.world[1], b.world[1], c.world[1]),
                                                         mix(a.world[2], b.world[2], c.world[2])});
                        const t_vec3 half = normalise3(to_eye + sun);
                        const float highlight =
                            shiny ? 0.6f * std::pow(std::max(0.0f, dot3(n, half)), 40.0f) : 0.0f;
                        // The sky above, the ground below, in the reflection.
                        const t_vec3 mirror = n * (2.0f * dot3(n, to_eye)) - to_eye;
                        const float sky = mirror[1] > 0.0f ? 0.85f : 0.25f;
                        const float fresnel =
                            reflect *
                            (0.25f + 0.75f * std::pow(1.0f - std::max(0.0f, dot3(n, to_eye)), 3.0f));
                        for (int i = 0; i < 3; ++i) {
                            const float base =
                                colour[static_cast<std::size_t>(i)] * (0.38f + 0.72f * diffuse);
                            lit[static_cast<std::size_t>(i)] =
                                base * (1.0f - fresnel) + sky * fresnel + highlight;
                        }
                    }
                    if (translucent_pass) {
                        const float alpha = colour[3];
                        for (int i = 0; i < 3; ++i) {
                            frame.colour[pixel][static_cast<std::size_t>(i)] =
                                frame.colour[pixel][static_cast<std::size_t>(i)] * (1.0f - alpha) +
                                lit[static_cast<std::size_t>(i)] * alpha;
                        }
                    } else {
                        frame.colour[pixel] = lit;
                        frame.depth[pixel] = inverse;
                    }
                }
            }
        }
    }
}

bool hidden_in_preview(const t_built_database& database, int32_t group)
{
    if (group < 0) {
        return false;
    }
    const std::string& name =
        database.source.names[SOURCE_SUB_OBJECT_GROUP_NAMES][static_cast<std::size_t>(group)];
    return name == "WHEEL_MOVING" || name == "BRAKE_LIGHTS_ON" || name.find("EXHAUST") != std::string::npos;
}

void draw_node(t_frame& frame, const t_view& view, const t_source_node& node, const t_vec3& parent,
               const t_texel_source& texels, bool translucent_pass)
{
    if (hidden_in_preview(*texels.database, node.group)) {
        return;
    }
    const t_vec3 at = parent + node.offset;
    if (node.geometry > 0) {
        for (const t_source_batch& batch :
             texels.database->source.geometries[static_cast<std::size_t>(node.geometry)].batches) {
            draw_batch(frame, view, batch, at, texels, translucent_pass);
        }
    }
    for (const t_source_node& child : node.children) {
        draw_node(frame, view, child, at, texels, translucent_pass);
    }
}

bool write_preview(const t_built_database& database, const t_source_object& object, int32_t set,
                   const t_view& view, const fs::path& path)
{
    t_frame frame;
    frame.depth.assign(static_cast<std::size_t>(PREVIEW_WIDTH) * PREVIEW_HEIGHT, 0.0f);
    frame.colour.resize(frame.depth.size());
    for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
        const float t = static_cast<float>(y) / PREVIEW_HEIGHT;
        for (int x = 0; x < PREVIEW_WIDTH; ++x) {
            frame.colour[static_cast<std::size_t>(y) * PREVIEW_WIDTH + x] =
                t < 0.55f ? std::array<float, 3>{0.55f + 0.3f * t, 0.68f + 0.2f * t, 0.86f}
                          : std::array<float, 3>{0.34f, 0.36f, 0.35f};
        }
    }
    const t_texel_source texels{&database, set, object.words};
    for (int pass = 0; pass < 2; ++pass) {
        draw_node(frame, view, object.levels.front(), {0.0f, 0.0f, 0.0f}, texels, pass == 1);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PREVIEW_WIDTH, PREVIEW_HEIGHT);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < PREVIEW_WIDTH; ++x) {
            const auto& c = frame.colour[static_cast<std::size_t>(y) * PREVIEW_WIDTH + x];
            auto channel = [](float v) {
                return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            row[x] = channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int preview_cars(const fs::path& content_folder, const fs::path& output_folder)
{
    t_car_set cars;
    std::string error;
    if (!read_car_set(content_folder, cars, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    t_built_database database;
    if (!make_car_database(cars, 8, database, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    fs::create_directories(output_folder);
    int failures = 0;
    for (const t_car_design& design : cars.designs) {
        const auto object = std::find_if(database.source.objects.begin(), database.source.objects.end(),
                                         [&](const t_source_object& o) { return o.name == design.type; });
        // The first team that drives this car, for its livery.
        int32_t team_set = 0;
        for (const t_team_livery& livery : cars.liveries) {
            if (livery.car_type == design.type) {
                const auto& sets = database.source.names[SOURCE_TEXTURE_SET_NAMES];
                team_set = static_cast<int32_t>(std::find(sets.begin(), sets.end(), upper_case(livery.set)) -
                                                sets.begin());
                break;
            }
        }
        const float reach = design.length;
        const std::array<std::pair<const char*, t_view>, 4> views = {{
            {"quarter", look_at({reach * 0.95f, reach * 0.33f, reach * 1.05f}, {0.0f, 0.45f, 0.0f}, 40.0f)},
            {"side", look_at({-reach * 1.6f, 0.7f, 0.0f}, {0.0f, 0.5f, 0.0f}, 40.0f)},
            {"rear", look_at({-reach * 0.8f, reach * 0.45f, -reach * 1.1f}, {0.0f, 0.45f, 0.0f}, 40.0f)},
            {"wheel",
             look_at({-2.2f, 0.5f, design.front_axle_z + 0.6f}, {-0.8f, 0.33f, design.front_axle_z}, 40.0f)},
        }};
        for (const auto& [name, view] : views) {
            const fs::path path = output_folder / (design.type + "_" + name + ".png");
            const int32_t set = std::string(name) == "rear" ? team_set : 0;
            if (!write_preview(database, *object, set, view, path)) {
                ++failures;
            }
        }
        std::printf("kvr_builder: previews of %s\n", design.type.c_str());
    }
    return failures;
}
