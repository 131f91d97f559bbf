#include "game/run_flags.h"

#include <cctype>
#include <cstdlib>

t_run_flags run_flags = DEFAULT_RUN_FLAGS;

namespace {

enum t_switch_kind : int32_t {
    SWITCH_NO_STREAMING,
    SWITCH_FORCE_FEEDBACK_SCALE,  // takes the next word as its value
    SWITCH_PACKED_TRACKS,
};

struct t_switch {
    const char* name;
    t_switch_kind kind;
};

// In matching order: the first switch whose letters all start the word applies.
constexpr t_switch switches[] = {
    {"nostream", SWITCH_NO_STREAMING},
    {"ff_scale", SWITCH_FORCE_FEEDBACK_SCALE},
    {"xtracks", SWITCH_PACKED_TRACKS},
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

}  // namespace

void read_run_switches(int32_t argument_count, const char* const* arguments, t_run_flags& flags)
{
    for (int32_t i = 1; i < argument_count; ++i) {
        for (const t_switch& entry : switches) {
            if (!word_starts_with(arguments[i], entry.name)) {
                continue;
            }
            if (entry.kind == SWITCH_NO_STREAMING) {
                flags.no_streaming = 1;
            } else if (entry.kind == SWITCH_PACKED_TRACKS) {
                flags.packed_tracks = 1;
            } else if (i + 1 < argument_count) {
                flags.force_feedback_scale = std::strtof(arguments[++i], nullptr);
            }
            break;
        }
    }
}
