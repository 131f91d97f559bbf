#include "entity/special/trigger/tr_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"

namespace {

constexpr std::array<const char*, 6> TRIGGER_FILES = {
    "data\\triggers\\tr_cones.dat", "data\\triggers\\tr_circt.dat", "data\\triggers\\tr_chall.dat",
    "data\\triggers\\tr_chall.drv", "data\\triggers\\tr_game.dat",  "data\\triggers\\tr_debrf.dat",
};

constexpr std::array<const char*, NUM_ENTITY_SUB_TYPE_TRIGGER> SUB_TYPE_NAMES = {
    "ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR",
    "ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET",
    "ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH",
    "ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR",
};
constexpr std::array<const char*, TRIGGER_TRACK_COUNT> TRACK_NAMES = {
    "TRACK_SILVERSTONE",      "TRACK_HOCKENHEIM",        "TRACK_MONZA",
    "TRACK_SPRINGFIELD",      "TRACK_SCHILTEHURN",       "TRACK_SEBRING",
    "TRACK_ROCKINGHAM",       "TRACK_FUKUOKA",           "TRACK_SILVERSTONE_SHORT",
    "TRACK_HOCKENHEIM_SHORT", "TRACK_SPRINGFIELD_SHORT", "TRACK_ROCKINGHAM_OVAL",
};

// The next value of the file up to white space (a number keeps its point); false when the file
// ended first.
bool next_word(t_memory_file* file, char (&word)[FILE_TAG_VALUE_LENGTH + 1])
{
    file_tag_skip_white_space(file);
    const uint8_t* end = file->data + file->size;
    size_t n = 0;
    while (file->position < end && n + 1 < sizeof(word)) {
        const auto c = static_cast<char>(*file->position);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':') {
            break;
        }
        word[n++] = c;
        ++file->position;
    }
    word[n] = '\0';
    return n > 0;
}

bool read_float(t_memory_file* file, float& value)
{
    char word[FILE_TAG_VALUE_LENGTH + 1];
    if (!next_word(file, word)) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(word, &end);
    if (end == word || *end != '\0' || errno != 0 || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

bool read_int(t_memory_file* file, int32_t& value)
{
    char word[FILE_TAG_VALUE_LENGTH + 1];
    if (!next_word(file, word)) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

template <size_t N>
bool read_name(t_memory_file* file, const std::array<const char*, N>& names, int32_t& value)
{
    char word[FILE_TAG_VALUE_LENGTH + 1];
    if (!next_word(file, word)) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(word, names[i]) == 0) {
            value = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void skip_unread_word(t_memory_file* file, int32_t tag)
{
    if (tag == FILE_TAG_UNKNOWN_NUMBER || tag == FILE_TAG_UNKNOWN_ALPHA) {
        char word[FILE_TAG_VALUE_LENGTH + 1];
        next_word(file, word);
    }
}

}  // namespace

float get_trigger_lap_distance(float t, float x)
{
    if (x > t) {
        return std::min(x - t, t + 1.0f - x);
    }
    if (x < t) {
        return std::min(t - x, x + 1.0f - t);
    }
    return 0.0f;
}

const char* get_trigger_file_name(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(TRIGGER_FILES.size())
               ? TRIGGER_FILES[static_cast<size_t>(index)]
               : nullptr;
}

bool read_trigger_file(t_memory_file* file, int32_t track, std::vector<t_trigger>& out)
{
    t_trigger current{-1, -1, -1, -1, 10.0f, 0.0f, 0};
    for (;;) {
        const int32_t tag = file_tag_get_next_tag(file, file_tag_names.data(), FILE_TAG_MATCHED_COUNT);
        bool ok = true;
        float ignored = 0.0f;
        switch (tag) {
        case FILE_TAG_END:
            return true;
        case FILE_TAG_TYPE:
            ok = read_name(file, SUB_TYPE_NAMES, current.sub_type);
            break;
        case TAG_TRIGGER_ICON_MAX_TIME:
            ok = read_float(file, ignored);
            break;
        case TAG_TRIGGER_ICON_PRESET:
            ok = read_int(file, current.icon_preset);
            break;
        case TAG_TRIGGER_INTERPOLANT:
            ok = read_float(file, current.interpolant);
            break;
        case TAG_TRIGGER_SUGGESTED_GEAR:
            ok = read_int(file, current.suggested_gear);
            break;
        case TAG_TRIGGER_TRACK:
            ok = read_name(file, TRACK_NAMES, current.track);
            break;
        case TAG_TRIGGER_END:
            if (current.track == track && track >= 0) {
                out.push_back(current);
            }
            break;
        default:
            skip_unread_word(file, tag);
            break;
        }
        if (!ok) {
            return false;
        }
        if (file->position >= file->data + file->size) {
            return true;
        }
    }
}

int32_t is_car_at_trigger(const t_trigger& trigger, float x, float tolerance)
{
    return get_trigger_lap_distance(trigger.interpolant, x) <= tolerance ? 1 : 0;
}

float nearest_trigger_interpolant(const std::vector<t_trigger>& triggers, float x)
{
    float best = 1.0f;
    float result = x;
    for (const t_trigger& t : triggers) {
        const float d = get_trigger_lap_distance(t.interpolant, x);
        if (d < best) {
            best = d;
            result = t.interpolant;
        }
    }
    return result;
}

t_trigger_hint update_player_trigger(t_trigger& trigger, float interpolant, float heading, int32_t lap)
{
    t_trigger_hint hint{heading < 0.1f ? 1 : 0, -1, -1};
    if (is_car_at_trigger(trigger, interpolant, TRIGGER_TOLERANCE) == 0) {
        trigger.switch_on = 0;
        return hint;
    }
    switch (trigger.sub_type) {
    case ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR:
        hint.hide_message = 1;
        break;
    case ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET:
        if (trigger.icon_preset >= 0 && lap >= 0) {
            hint = {0, trigger.icon_preset, -1};
        }
        break;
    case ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH:
        if (trigger.icon_preset >= 0 && lap == 0) {
            hint = {0, trigger.icon_preset, -1};
        }
        break;
    case ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR:
        hint.show_gear = trigger.suggested_gear;
        break;
    default:
        break;
    }
    trigger.switch_on = 1;
    return hint;
}
