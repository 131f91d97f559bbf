#include "databases/track/track_config.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/memory.h"

t_track_config track_config;

namespace {

constexpr const char* CONFIG_FILE_FORMAT = "3ddata\\tracks\\configs\\%s.cfg";
constexpr float BYTE_SCALE = 255.0f;
constexpr char PC_FOG_KEY[] = "PC_FOG:";

constexpr t_track_config DEFAULT_TRACK_CONFIG = {
    50.0f, 750.0f, 0u, 0, 1.0f, 0xFFFFFFFFu, 250.0f, 0, 0.25f, 0.1f, 0.5f, 0.0f,
};

uint32_t byte_of(int32_t value)
{
    return static_cast<uint32_t>(value) & 0xFFu;
}

uint32_t truncated_byte(float value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFu;
}

void set_colour_byte(uint32_t& colour, int32_t shift, uint32_t byte)
{
    colour = (colour & ~(0xFFu << shift)) | (byte << shift);
}

// "FOG" and "PC_FOG": start, end, density, red, green, blue. A line that stops early changes only
// the values it holds; the colour bytes it lacks keep their previous values.
void apply_fog_line(const char* pattern, const char* line)
{
    float start = 0.0f, end = 0.0f, density = 0.0f;
    int32_t red = 0, green = 0, blue = 0;
    const int parsed = std::sscanf(line, pattern, &start, &end, &density, &red, &green, &blue);
    if (parsed >= 1) {
        track_config.fog_start = start;
    }
    if (parsed >= 2) {
        track_config.fog_end = end;
    }
    if (parsed >= 3) {
        set_colour_byte(track_config.fog_colour, 24, truncated_byte(density * BYTE_SCALE));
    }
    if (parsed >= 4) {
        set_colour_byte(track_config.fog_colour, 16, byte_of(red));
    }
    if (parsed >= 5) {
        set_colour_byte(track_config.fog_colour, 8, byte_of(green));
    }
    if (parsed >= 6) {
        set_colour_byte(track_config.fog_colour, 0, byte_of(blue));
    }
}

void apply_headlight_line(const char* line)
{
    float strength = 0.0f;
    if (std::sscanf(line, "CAR_HEADLIGHT_STRENGTH: %f", &strength) != 1) {
        return;
    }
    track_config.car_headlight_strength = strength;
    const uint32_t byte = truncated_byte(strength * BYTE_SCALE);
    track_config.car_headlight_colour = byte * 0x01010101u;
}

void apply_config_line(const char* line)
{
    t_track_config& c = track_config;
    switch (line[0]) {
    case 'A':
        std::sscanf(line, "ANTIALIAS: %f", &c.antialias);
        break;
    case 'C':
        apply_headlight_line(line);
        break;
    case 'D':
        std::sscanf(line, "DEPTH_OF_FIELD: %f %d", &c.depth_of_field_distance, &c.depth_of_field);
        break;
    case 'F':
        apply_fog_line("FOG: %f %f %f %d %d %d", line);
        break;
    case 'H':
        std::sscanf(line, "HEAT_HAZE: %f %f", &c.heat_haze_1, &c.heat_haze_2);
        break;
    case 'P':
        apply_fog_line("PC_FOG: %f %f %f %d %d %d", line);
        if (std::strncmp(line, PC_FOG_KEY, sizeof PC_FOG_KEY - 1) == 0) {
            c.pc_fog = 1;
        }
        break;
    case 'T':
        std::sscanf(line, "TRACK_WETNESS: %f", &c.track_wetness);
        break;
    default:
        break;
    }
}

}  // namespace

void read_track_config(const char* track_name)
{
    track_config = DEFAULT_TRACK_CONFIG;
    char name[TRACK_CONFIG_LINE_SIZE];
    std::snprintf(name, sizeof name, CONFIG_FILE_FORMAT, track_name);
    t_memory_file* file = open_memory_file(name);
    if (file == nullptr) {
        return;
    }
    char line[TRACK_CONFIG_LINE_SIZE];
    while (read_memory_file_line(line, sizeof line, file) != 0) {
        for (char* c = line; *c != '\0'; ++c) {
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
        apply_config_line(line);
    }
    close_memory_file(file);
}
