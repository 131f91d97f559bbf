// The language texts and the team manager's messages, both 16-bit text files of the current
// language: an even first byte makes the rest the language's texts, an odd one its team
// manager's messages, each of which is then composed in every mood.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/c_teammsg.h"
#include "game/g_options.h"
#include "game/translat.h"

namespace {

constexpr int32_t MOOD_COUNT = MANAGER_MOOD_FRUSTRATED + 1;

void load_texts()
{
    load_language_file();
    // What the screens do with a loaded text, on the texts that hold the marks.
    for (const int32_t type : {TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT2}) {
        if (get_language_texts()[type] != nullptr) {
            insert_number_in_text(type, -123);
            insert_name_in_text(type, u"Ria Calder");
        }
    }
}

void compose_messages()
{
    for (int32_t message = 0; message < TEAM_MESSAGE_COUNT; ++message) {
        for (int32_t mood = 0; mood < MOOD_COUNT; ++mood) {
            int32_t pick = -1;
            get_team_manager_message(TEAM_MESSAGE_SLOT_REPORT, message, mood, &pick, u"Ria Calder");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("language");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::span bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        write_fuzz_file(get_language_file_name(get_language_index()), bytes);
        run_fuzz_reader(load_texts, free_language_texts);
        free_language_texts();
    } else {
        write_fuzz_file("language\\tman_en.dat", bytes);
        run_fuzz_reader(compose_messages, close_team_manager_file);
        close_team_manager_file();
    }
    return 0;
}
