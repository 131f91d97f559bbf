#include "game/run_flags.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

t_run_flags run_flags = DEFAULT_RUN_FLAGS;

namespace {

enum t_switch_kind : int32_t {
    SWITCH_FULL_SCREEN,
    SWITCH_SCREEN_SIZE,
    SWITCH_PACKED_CARS,
    SWITCH_PACKED_TRACKS,
    SWITCH_PACKED_COCKPITS,
    SWITCH_PACKED_UI,
    SWITCH_NO_MUSIC,
    SWITCH_NO_STREAMING,
    SWITCH_FORCE_FEEDBACK_SCALE,  // takes the next word as its value
};

struct t_switch {
    const char* name;
    t_switch_kind kind;
    int32_t width;  // pixels, screen sizes only
    int32_t height;
};

// In matching order: the first switch whose letters all start the word applies, so 1600x1200
// counts as "1600"; "fs:<n>" is told apart from "fs" by its colon.
constexpr t_switch switches[] = {
    {"fs", SWITCH_FULL_SCREEN, 0, 0},         {"1600", SWITCH_SCREEN_SIZE, 1600, 1200},
    {"1280", SWITCH_SCREEN_SIZE, 1280, 1024}, {"1024", SWITCH_SCREEN_SIZE, 1024, 768},
    {"800", SWITCH_SCREEN_SIZE, 800, 600},    {"640", SWITCH_SCREEN_SIZE, 640, 480},
    {"320", SWITCH_SCREEN_SIZE, 320, 240},    {"pal", SWITCH_SCREEN_SIZE, 640, 512},
    {"ntsc", SWITCH_SCREEN_SIZE, 640, 448},   {"xcars", SWITCH_PACKED_CARS, 0, 0},
    {"xtracks", SWITCH_PACKED_TRACKS, 0, 0},  {"xcocks", SWITCH_PACKED_COCKPITS, 0, 0},
    {"xui", SWITCH_PACKED_UI, 0, 0},          {"nomusic", SWITCH_NO_MUSIC, 0, 0},
    {"nostream", SWITCH_NO_STREAMING, 0, 0},  {"ff_scale", SWITCH_FORCE_FEEDBACK_SCALE, 0, 0},
};

bool word_starts_with(const char* word, const char* start)
{
    for (; *start != '\0'; ++word, ++start) {
        if (std::tolower(static_cast<unsigned char>(*word)) != *start) {
            return false;  // also at the word's end, where *word is 0
        }
    }
    return true;
}

const t_switch* find_switch(const char* word)
{
    for (const t_switch& entry : switches) {
        if (word_starts_with(word, entry.name)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void read_run_switches(int32_t argument_count, const char* const* arguments, t_run_flags& flags,
                       t_display_switches display)
{
    flags.music_enabled = 1;
    flags.no_streaming = 0;
    for (int32_t i = 1; i < argument_count; ++i) {
        const char* word = arguments[i];
        const t_switch* entry = find_switch(word);
        if (entry == nullptr) {
            continue;
        }
        switch (entry->kind) {
        case SWITCH_FULL_SCREEN:
            if (word_starts_with(word, "fs:")) {
                int32_t value = 0;
                if (std::sscanf(word + 3, "%d", &value) == 1) {
                    display.full_screen = value != 0 ? 1 : 0;
                }
            } else {
                display.full_screen = 1;
            }
            break;
        case SWITCH_SCREEN_SIZE:
            display.width = entry->width;
            display.height = entry->height;
            break;
        case SWITCH_PACKED_CARS:
            flags.packed_cars = 1;
            break;
        case SWITCH_PACKED_TRACKS:
            flags.packed_tracks = 1;
            break;
        case SWITCH_PACKED_COCKPITS:
            flags.packed_cockpits = 1;
            break;
        case SWITCH_PACKED_UI:
            flags.packed_ui = 1;
            break;
        case SWITCH_NO_MUSIC:
            flags.music_enabled = 0;
            break;
        case SWITCH_NO_STREAMING:
            flags.no_streaming = 1;
            break;
        case SWITCH_FORCE_FEEDBACK_SCALE:
            // As the last word there is no value to read: the switch is ignored.
            if (i + 1 < argument_count) {
                flags.force_feedback_scale = std::strtof(arguments[++i], nullptr);
            }
            break;
        }
    }
    if (flags.no_streaming != 0) {
        flags.music_enabled = 0;
    }
}
