#include "databases/db_radio.h"

#include <array>
#include <cstring>

#include "databases/db_reader.h"
#include "databases/db_sound_names.h"
#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* RADIO_FILE = "data\\radio.dat";
constexpr const char* DATABASE = "DB_RADIO";
constexpr int32_t MAX_RADIO_SAMPLES = 255;  // the count is one byte

constexpr std::array<const char*, RADIO_MESSAGE_COUNT + 1> radio_kind_names = {
    "PCR_CONTRACTS_RESULT_BEST_LAP_AFTER_SUCCESSFUL",
    "PCR_CONTRACTS_RESULT_SUCCESSFUL_LAP",
    "PCR_CONTRACTS_RESULT_UNSUCCESSFUL_LAP",
    "PCR_CONTRACTS_RESULT_UNSUCCESSFUL_LAP_BEST",
    "PCR_CONTRACTS_START_OF_LAST_LAP",
    "PCR_CONTRACTS_TEST_END_SUCCESS",
    "PCR_CONTRACTS_TEST_END_UNSUCCESSFUL",
    "PCR_CONTRACTS_TEST_START",
    "PCR_PRACTICE_TRIAL_COMMENT_ENCOURAGE",
    "PCR_PRACTICE_TRIAL_COMMENT_EXPLAIN_RE",
    "PCR_PRACTICE_TRIAL_COMMENT_FINAL_SECTOR_FAST",
    "PCR_PRACTICE_TRIAL_COMMENT_FINAL_SECTOR_MEDIUM",
    "PCR_PRACTICE_TRIAL_COMMENT_FINAL_SECTOR_SLOW",
    "PCR_PRACTICE_TRIAL_COMMENT_FIRST_SECTOR_FAST",
    "PCR_PRACTICE_TRIAL_COMMENT_FIRST_SECTOR_MEDIUM",
    "PCR_PRACTICE_TRIAL_COMMENT_FIRST_SECTOR_SLOW",
    "PCR_PRACTICE_TRIAL_COMMENT_SECOND_SPLIT_FAST",
    "PCR_PRACTICE_TRIAL_COMMENT_SECOND_SPLIT_MEDIUM",
    "PCR_PRACTICE_TRIAL_COMMENT_SECOND_SPLIT_SLOW",
    "PCR_PRACTICE_TRIAL_COMMENT_START",
    "PCR_PRACTICE_TRIAL_RE_OFF_LAP_RESULT_BEST",
    "PCR_PRACTICE_TRIAL_RE_OFF_LAP_RESULT_CLOSE_TO_BEST",
    "PCR_PRACTICE_TRIAL_RE_OFF_LAP_RESULT_NEW_RECORD",
    "PCR_PRACTICE_TRIAL_RE_ON_ERRORS_MADE",
    "PCR_PRACTICE_TRIAL_RE_ON_ERRORS_MADE_BEST_LAP",
    "PCR_PRACTICE_TRIAL_RE_ON_ERRORS_MADE_NEW_RECORD",
    "PCR_PRACTICE_TRIAL_RE_ON_NO_ERRORS_TOO_SLOW",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_BRAKES",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_GEARS",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_SUSPENSION",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_WINGS",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_BRAKES_LAP_BEST",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_GEARS_LAP_BEST",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_WINGS_LAP_BEST",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_SUSPENSION_LAP_BEST",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_BRAKES_NEW_RECORD",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_GEARS_NEW_RECORD",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_WINGS_NEW_RECORD",
    "PCR_PRACTICE_TRIAL_RE_ON_SET_SUSPENSION_NEW_RECORD",
    "PCR_QUALIFYING_SET_POLE_TIME",
    "PCR_QUALIFYING_SET_TIME_TOP_THREE",
    "PCR_QUALIFYING_SET_TIME_OTHER_POSITION",
    "PCR_QUALIFYING_START",
    "PCR_RACING_CAR_AHEAD_RIVAL",
    "PCR_RACING_ENTERING_PITS",
    "PCR_RACING_FASTEST_LAP",
    "PCR_RACING_FUEL_LOW",
    "PCR_RACING_LAPPED_BY_RACE_LEADER",
    "PCR_RACING_LEADING_SAME_CLASS",
    "PCR_RACING_LEAVING_PITS",
    "PCR_RACING_OVERTOOK_CATEGORY_LEADER",
    "PCR_RACING_RESULT_OTHER",
    "PCR_RACING_RESULT_TOP_THREE_IN_CLASS",
    "PCR_RACING_RESULT_WON_CLASS",
    "PCR_RACING_RESULT_WON_OVERALL",
    "PCR_RACING_RIVAL_FASTEST_LAP",
    "PCR_RACING_RIVAL_OVERTAKEN",
    "PCR_RACING_START_OF_FIRST_LAP",
    "PCR_RACING_START_OF_LAST_LAP",
    "NUM_PCR_MESSAGES",
};
constexpr t_name_list radio_kind_list = {radio_kind_names.data(), RADIO_MESSAGE_COUNT};
constexpr t_name_list sound_sample_list = {sound_sample_names.data(), SOUND_SAMPLE_NAME_COUNT};

struct t_radio_state {
    std::array<t_radio_message, RADIO_MESSAGE_COUNT> messages;
};

t_radio_state state;

struct t_radio_reader {
    t_memory_file* file;
    t_radio_message* current = nullptr;
    int32_t list_position = 0;
};

void read_sample_count(t_radio_reader& reader, int32_t tag)
{
    t_radio_message& message = selected_record(reader.current, tag, DATABASE);
    const int32_t count = file_tag_get_next_int(reader.file);
    if (count < 0 || count > MAX_RADIO_SAMPLES) {
        fatal_error("DB_RADIO: %d samples are more than %d", count, MAX_RADIO_SAMPLES);
    }
    if (message.samples != nullptr) {
        free_memory(message.samples);
        message.samples = nullptr;
    }
    message.sample_count = static_cast<uint8_t>(count);
    if (count > 0) {
        message.samples =
            static_cast<int32_t*>(allocate_memory(static_cast<std::size_t>(count) * sizeof(int32_t)));
        std::memset(message.samples, 0, static_cast<std::size_t>(count) * sizeof(int32_t));
    }
    reader.list_position = 0;
}

void read_sample(t_radio_reader& reader, int32_t tag)
{
    t_radio_message& message = selected_record(reader.current, tag, DATABASE);
    const int32_t sample = read_list_index(reader.file, sound_sample_list, DATABASE, "sound sample");
    if (reader.list_position >= message.sample_count) {
        fatal_error("DB_RADIO: more SOUND_SAMPLE lines than NUMBER %d", message.sample_count);
    }
    message.samples[reader.list_position++] = sample;
}

float* time_field(t_radio_message& message, int32_t tag)
{
    switch (tag) {
    case TAG_PRIORITY:
        return &message.priority;
    case TAG_EXPIRE_TIME:
        return &message.expire_time;
    case TAG_REPEAT_TIME:
        return &message.repeat_time;
    case TAG_GENERAL_SPEECH_TIME:
        return &message.general_speech_time;
    case TAG_OFFSET_TIME:
        return &message.offset_time;
    default:
        return nullptr;
    }
}

}  // namespace

void load_radio_database()
{
    t_memory_file* file = open_memory_file(RADIO_FILE);
    if (file == nullptr) {
        return;
    }
    t_radio_reader reader = {};
    reader.file = file;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        t_radio_message probe = {};
        switch (tag) {
        case FILE_TAG_START:
            break;
        case TAG_RADIO_SAMPLE: {
            const int32_t kind = read_list_index(file, radio_kind_list, DATABASE, "radio message");
            reader.current = &state.messages[static_cast<std::size_t>(kind)];
            reader.current->kind = kind;
            reader.current->engineer_value = -1;
            break;
        }
        case TAG_NUMBER:
            read_sample_count(reader, tag);
            break;
        case TAG_SOUND_SAMPLE:
            read_sample(reader, tag);
            break;
        default:
            if (time_field(probe, tag) == nullptr) {
                fatal_error("DB_RADIO: unknown data file tag %d", tag);
            }
            *time_field(selected_record(reader.current, tag, DATABASE), tag) = file_tag_get_next_float(file);
            break;
        }
    }
    close_memory_file(file);
}

void free_radio_database()
{
    for (t_radio_message& message : state.messages) {
        if (message.samples != nullptr) {
            free_memory(message.samples);
            message.samples = nullptr;
        }
        message.sample_count = 0;
    }
}

t_radio_message* get_radio_message(int32_t kind)
{
    return &state.messages[static_cast<std::size_t>(kind)];
}
