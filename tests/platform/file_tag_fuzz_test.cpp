// Truncated and garbled tagged text must end in a clean result or a "FILE_TAG:" fatal error,
// never in a hang or a memory error. Each variant runs in a child process with a time limit.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_tag.h"
#include "support/child_case.h"
#include "support/text_file.h"

namespace {

constexpr unsigned CHILD_SECONDS = 5;
constexpr int32_t FLIPS_PER_FIXTURE = 400;

enum t_car_tag : int32_t {
    CAR_NAME,
    CAR_TYPE_NAME,
    CAR_MASS,
    CAR_POWER,
    CAR_GEARS,
    CAR_COLOUR,
    CAR_TAG_COUNT
};
constexpr const char* car_tags[CAR_TAG_COUNT] = {"NAME", "CAR", "MASS", "POWER", "GEARS", "COLOUR"};
constexpr int32_t COLOUR_COUNT = 3;
constexpr const char* colours[COLOUR_COUNT + 1] = {"RED", "GREEN", "BLUE", "NUM_COLOURS"};

const char car_file[] = "// Car data, one record per car\r\n"
                        ":CAR \"Vantor GT\"\r\n"
                        ":MASS 1200.5\r\n"
                        ":POWER -3 // a remark with :MASS in it\r\n"
                        ":GEARS [ 3.25 2.1 1.5 .95 ]\r\n"
                        ":COLOUR green\r\n"
                        ":NAME rest of the line here\r\n"
                        "{ :CAR \"Brisa\" :MASS 980 :COLOUR NUM_COLOURS }\r\n"
                        "END\r\n";

// Reads a file the way the database loaders do.
void load_cars(t_memory_file& file)
{
    char text[64];
    for (;;) {
        const int32_t tag = file_tag_get_next_tag(&file, car_tags, CAR_TAG_COUNT);
        switch (tag) {
        case FILE_TAG_END:
            return;
        case CAR_NAME:
        case CAR_TYPE_NAME:
            file_tag_get_next_string(&file, text, sizeof text);
            break;
        case CAR_MASS:
            file_tag_get_next_float(&file);
            break;
        case CAR_POWER:
        case FILE_TAG_UNKNOWN_NUMBER:
            file_tag_get_next_int(&file);
            break;
        case CAR_COLOUR:
        case FILE_TAG_UNKNOWN_ALPHA:
            file_tag_get_next_enum(&file, colours, COLOUR_COUNT);
            break;
        case FILE_TAG_ARRAY_START:
            while (file_tag_peek_next_tag(&file, car_tags, CAR_TAG_COUNT) == FILE_TAG_UNKNOWN_NUMBER) {
                file_tag_get_next_float(&file);
            }
            break;
        default:
            file_tag_get_next_word(&file, text, sizeof text);
            break;
        }
    }
}

enum t_text_tag : int32_t { TEXT_TITLE, TEXT_HINT, TEXT_TAG_COUNT };
constexpr const char16_t* text_tags[TEXT_TAG_COUNT] = {u"TITLE", u"HINT"};

void load_texts(t_memory_file& file)
{
    char16_t line[32];
    while (peek_language_tag(&file, text_tags, TEXT_TAG_COUNT) >= 0 || tell_memory_file(&file) < file.size) {
        read_language_tag(&file, text_tags, TEXT_TAG_COUNT);
        if (read_language_text_line(line, 32, &file, 0) == 0) {
            return;
        }
    }
}

// Runs the reader on the text in a child; returns "" for a clean end, else what went wrong.
std::string run_in_child(const std::string& source, void (*reader)(t_memory_file&))
{
    return run_case_in_child(
        CHILD_SECONDS,
        [&source, reader] {
            t_text_file text = make_text_file(source);
            reader(text.file);
        },
        [](int code, const std::string& output) {
            // A fatal error of the reader is the only other acceptable end.
            const bool reader_error = code == 1 && (output.rfind("ERROR: FILE_TAG: ", 0) == 0 ||
                                                    output.rfind("ERROR: file_tag: ", 0) == 0);
            return reader_error && output.find('\n') == output.size() - 1;
        });
}

// The game's generator, so that the variants are the same on every run.
struct t_random {
    uint32_t state;
};
uint32_t next_random(t_random& random)
{
    random.state = random.state * 1103515245u + 12345u;
    return (random.state >> 16) & 0x7FFF;
}

void check_variants(const std::string& fixture, void (*reader)(t_memory_file&))
{
    ASSERT_EQ(run_in_child(fixture, reader), "") << "the fixture itself";
    int32_t failures = 0;
    for (std::size_t length = 0; length < fixture.size() && failures < 5; ++length) {
        const std::string result = run_in_child(fixture.substr(0, length), reader);
        if (!result.empty()) {
            ADD_FAILURE() << "truncated to " << length << " bytes: " << result;
            ++failures;
        }
    }
    constexpr char interesting[] = {'"', '\n', '\r', '/',  '.', '-', '[', ']',
                                    ':', ' ',  '\0', '\\', '{', 'x', '9'};
    t_random random{1};
    for (int32_t i = 0; i < FLIPS_PER_FIXTURE && failures < 5; ++i) {
        std::string variant = fixture;
        const int32_t changes = 1 + static_cast<int32_t>(next_random(random) % 3);
        for (int32_t c = 0; c < changes; ++c) {
            const std::size_t at = next_random(random) % variant.size();
            const uint32_t choice = next_random(random);
            variant[at] = (choice & 1) != 0 ? interesting[choice / 2 % sizeof interesting]
                                            : static_cast<char>(variant[at] ^ (1 << (choice / 2 % 8)));
        }
        variant.resize(variant.size() - next_random(random) % 8);
        const std::string result = run_in_child(variant, reader);
        if (!result.empty()) {
            ADD_FAILURE() << "variant " << i << ": " << result;
            ++failures;
        }
    }
}

}  // namespace

TEST(file_tag_fuzz, truncated_and_garbled_tagged_text)
{
    check_variants(car_file, load_cars);
}

TEST(file_tag_fuzz, truncated_and_garbled_language_text)
{
    const std::string fixture =
        make_wide_text("// texts\r\n\r\n:TITLE Race day\r\n// :HINT hidden\r\n"
                       ":HINT Brake   before the corner\r\n:OTHER twenty-six units long\r\n");
    check_variants(fixture, load_texts);
}
