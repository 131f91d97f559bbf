// The language texts: the input is the current language's file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/g_options.h"
#include "game/translat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("language");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    write_fuzz_file(get_language_file_name(get_language_index()), std::span(data, size));
    run_fuzz_reader(
        [] {
            load_language_file();
            // What the screens do with a loaded text, on the texts that hold the marks.
            for (const int32_t type : {TXT_MEMCARD_SLOT1, TXT_MEMCARD_SLOT2}) {
                if (get_language_texts()[type] != nullptr) {
                    insert_number_in_text(type, -123);
                    insert_name_in_text(type, u"Ria Calder");
                }
            }
        },
        free_language_texts);
    free_language_texts();
    return 0;
}
