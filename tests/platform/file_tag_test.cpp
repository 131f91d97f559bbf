#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_tag.h"
#include "support/text_file.h"

namespace {

enum t_test_tag : int32_t { TAG_MASS, TAG_WIDTH, TAG_NAME, TAG_TYPE_AS_TAG, TAG_COUNT };
constexpr const char* test_tags[TAG_COUNT] = {"MASS", "WIDTH", "NAME", "TYPE"};

constexpr int32_t COLOUR_COUNT = 3;
constexpr const char* colours[COLOUR_COUNT + 1] = {"RED", "GREEN", "BLUE", "NUM_COLOURS"};

int32_t next_tag(t_text_file& text)
{
    return file_tag_get_next_tag(&text.file, test_tags, TAG_COUNT);
}

}  // namespace

TEST(file_tag, comments_are_invisible_wherever_a_tag_is_expected)
{
    const std::string long_remark(300, 'x');
    t_text_file text = make_text_file("// a remark :WIDTH 7\n"
                                      ":MASS 5 // trailing remark :WIDTH 9\n"
                                      "//" +
                                      long_remark + " :WIDTH 3 tail words\n:WIDTH 2\n");
    EXPECT_EQ(next_tag(text), TAG_MASS);
    EXPECT_EQ(file_tag_get_next_int(&text.file), 5);
    // The whole comment goes, however long.
    EXPECT_EQ(next_tag(text), TAG_WIDTH);
    EXPECT_EQ(file_tag_get_next_int(&text.file), 2);
    EXPECT_EQ(next_tag(text), FILE_TAG_END);
}

TEST(file_tag, tags_values_and_what_they_leave_unread)
{
    t_text_file text = make_text_file(":MASS 1200.5\r\n-3 CHROME \\Xend ]] 12.5\n:type 1\nlast");
    EXPECT_EQ(next_tag(text), TAG_MASS);
    EXPECT_FLOAT_EQ(file_tag_get_next_float(&text.file), 1200.5f);
    EXPECT_EQ(text.file.position[0], '\r');  // the line end stays for the next read
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_NUMBER);
    EXPECT_EQ(file_tag_get_next_int(&text.file), -3);
    // An unknown word is left to be read again as a value.
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_ALPHA);
    char word[16];
    EXPECT_EQ(file_tag_get_next_word(&text.file, word, sizeof word), 1);
    EXPECT_STREQ(word, "CHROME");
    // A backslash hides the letter after it, so "end" is read without its "X".
    EXPECT_EQ(next_tag(text), FILE_TAG_END);
    EXPECT_EQ(next_tag(text), FILE_TAG_ARRAY_END);
    EXPECT_EQ(next_tag(text), FILE_TAG_ARRAY_END);
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_NUMBER);
    EXPECT_EQ(file_tag_get_next_int(&text.file), 12);
    EXPECT_FLOAT_EQ(file_tag_get_next_float(&text.file), 0.5f);
    // Keywords win over the caller's tags.
    EXPECT_EQ(next_tag(text), FILE_TAG_TYPE);
    EXPECT_EQ(file_tag_get_next_int(&text.file), 1);
    // The last word has no word end after it and is lost; the end repeats, nothing else does.
    EXPECT_EQ(next_tag(text), FILE_TAG_END);
    EXPECT_EQ(next_tag(text), FILE_TAG_END);
}

TEST(file_tag, the_end_of_the_file_is_reported_not_stepped_back_over)
{
    for (const char* source : {"", "]", "[ ]", "  \n\t", ":MASS\n"}) {
        SCOPED_TRACE(source);
        t_text_file text = make_text_file(source);
        int32_t reads = 0;
        while (next_tag(text) != FILE_TAG_END) {
            ASSERT_LT(++reads, 4);
        }
        EXPECT_EQ(tell_memory_file(&text.file), text.file.size);
        file_tag_skip_white_space(&text.file);
        EXPECT_EQ(tell_memory_file(&text.file), text.file.size);
    }
}

TEST(file_tag, peek_and_a_missing_tag_list)
{
    t_text_file text = make_text_file(":WIDTH [ Other\n");
    EXPECT_EQ(file_tag_peek_next_tag(&text.file, test_tags, TAG_COUNT), TAG_WIDTH);
    EXPECT_EQ(tell_memory_file(&text.file), 0);
    EXPECT_EQ(file_tag_get_next_tag(&text.file, nullptr, 0), FILE_TAG_INVALID);
    EXPECT_EQ(file_tag_get_next_tag(&text.file, nullptr, 0), FILE_TAG_ARRAY_START);
}

TEST(file_tag, numbers)
{
    struct t_case {
        const char* source;
        float value;
    };
    constexpr t_case float_cases[] = {
        {"1200.5\n", 1200.5f}, {".5\n", 0.5f},    {"-.25 ", -0.25f}, {"+7\n", 7.0f},
        {"1a2\n", 1.0f},       {"x 3.75", 3.75f}, {"5.x1", 5.0f},    {"2.\n", 2.0f},
    };
    for (const t_case& c : float_cases) {
        SCOPED_TRACE(c.source);
        t_text_file text = make_text_file(c.source);
        EXPECT_FLOAT_EQ(file_tag_get_next_float(&text.file), c.value);
    }
    struct t_int_case {
        const char* source;
        int32_t value;
    };
    constexpr t_int_case int_cases[] = {
        {"42\n", 42},
        {"-17,", -17},
        {"+8)", 8},
        {"12abc ", 12},
        {"x", 0},
        {"", 0},
        {"99999999999 ", INT32_MAX},
        {"-99999999999 ", INT32_MIN},
    };
    for (const t_int_case& c : int_cases) {
        SCOPED_TRACE(c.source);
        t_text_file text = make_text_file(c.source);
        EXPECT_EQ(file_tag_get_next_int(&text.file), c.value);
    }
}

TEST(file_tag, strings_and_words_are_cut_to_their_destination)
{
    t_text_file text = make_text_file("\"Vantor GT, (red)\" rest of the line\r\n"
                                      "\"a quoted text far too long\" :MASS 1\n"
                                      "an unquoted line\n:WIDTH \"quoted word\" bare.word\n");
    char text_buffer[32];
    EXPECT_EQ(file_tag_get_next_string(&text.file, text_buffer, sizeof text_buffer), 1);
    EXPECT_STREQ(text_buffer, "Vantor GT, (red)");
    EXPECT_EQ(file_tag_get_next_string(&text.file, text_buffer, sizeof text_buffer), 1);
    EXPECT_STREQ(text_buffer, "rest of the line");
    char small[8];
    EXPECT_EQ(file_tag_get_next_string(&text.file, small, sizeof small), 1);
    EXPECT_STREQ(small, "a quote");
    EXPECT_EQ(next_tag(text), TAG_MASS);  // the reader stays in step after a cut
    EXPECT_EQ(file_tag_get_next_int(&text.file), 1);
    EXPECT_EQ(file_tag_get_next_string(&text.file, small, sizeof small), 1);
    EXPECT_STREQ(small, "an unq");
    // An unquoted line reads capacity - 2 characters; its rest stays for the next read.
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_ALPHA);
    EXPECT_EQ(file_tag_get_next_string(&text.file, text_buffer, sizeof text_buffer), 1);
    EXPECT_STREQ(text_buffer, "uoted line");
    EXPECT_EQ(next_tag(text), TAG_WIDTH);
    EXPECT_EQ(file_tag_get_next_word(&text.file, small, sizeof small), 1);
    EXPECT_STREQ(small, "quoted ");
    // The closing quote is left for the next tag read, which skips it.
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_ALPHA);
    EXPECT_EQ(file_tag_get_next_word(&text.file, small, sizeof small), 1);
    EXPECT_STREQ(small, "bare");
    EXPECT_EQ(text.file.position[0], '.');
    EXPECT_EQ(next_tag(text), FILE_TAG_UNKNOWN_ALPHA);
    EXPECT_EQ(file_tag_get_next_string(&text.file, small, sizeof small), 1);
    EXPECT_STREQ(small, "word");
    EXPECT_EQ(file_tag_get_next_string(&text.file, small, sizeof small), 0);
}

TEST(file_tag, names_from_a_list)
{
    t_text_file text = make_text_file("green NUM_COLOURS ; Blue\n");
    EXPECT_EQ(file_tag_get_next_enum(&text.file, colours, COLOUR_COUNT), 1);
    EXPECT_EQ(file_tag_get_next_enum(&text.file, colours, COLOUR_COUNT), COLOUR_COUNT);
    EXPECT_EQ(file_tag_get_next_enum(&text.file, colours, COLOUR_COUNT), 2);
    EXPECT_EQ(file_tag_get_next_enum(&text.file, colours, COLOUR_COUNT), COLOUR_COUNT);  // empty word
}

TEST(file_tag_death, malformed_text_is_fatal_with_its_message)
{
    struct t_case {
        std::string source;
        int32_t reader;  // 0 tag, 1 int, 2 float, 3 string, 4 enum, 5 word
        const char* message;
    };
    const t_case cases[] = {
        {":" + std::string(261, 'A') + "\n", 0, "FILE_TAG: tag too long A"},
        {std::string(257, '1') + "\n", 1, "FILE_TAG: get next int too long"},
        {"  \n", 2, "FILE_TAG: get next float found the end of the file"},
        {"-", 2, "FILE_TAG: get next float found the end of the file"},
        {"5.", 2, "FILE_TAG: unfinished String, missing end quote"},
        {"\"abc", 3, "FILE_TAG: unfinished String, missing end quote"},
        {"\"abc\ndef\"", 3, "FILE_TAG: unfinished String, missing end quote after \\(abc\\)"},
        {std::string("\"ab\0c\"", 6), 5, "FILE_TAG: unfinished String, missing end quote after \\(ab\\)"},
        {"PURPLE\n", 4, "FILE_TAG: unrecognised tag PURPLE"},
        {std::string(257, 'R') + "\n", 4, "FILE_TAG: get next enum too long"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(
            {
                t_text_file text = make_text_file(c.source);
                char buffer[16];
                switch (c.reader) {
                case 0:
                    next_tag(text);
                    break;
                case 1:
                    file_tag_get_next_int(&text.file);
                    break;
                case 2:
                    file_tag_get_next_float(&text.file);
                    break;
                case 3:
                    file_tag_get_next_string(&text.file, buffer, sizeof buffer);
                    break;
                case 4:
                    file_tag_get_next_enum(&text.file, colours, COLOUR_COUNT);
                    break;
                default:
                    file_tag_get_next_word(&text.file, buffer, sizeof buffer);
                    break;
                }
            },
            c.message);
    }
}

namespace {

enum t_text_tag : int32_t { TEXT_TITLE, TEXT_NEXT, TEXT_TAG_COUNT };
constexpr const char16_t* text_tags[TEXT_TAG_COUNT] = {u"TITLE", u"NEXT"};

}  // namespace

TEST(language_text, lines_words_comments_and_the_byte_order_mark)
{
    const std::string source = make_wide_text("// heading remark\r\n"
                                              "\r\n"
                                              ":TITLE  Hello wide world\r\n"
                                              "// :NEXT hidden\r\n"
                                              ":NEXT NEXT\n"
                                              ":OTHER\r\n"
                                              "last");
    t_text_file text = make_text_file(source);
    EXPECT_EQ(peek_language_tag(&text.file, text_tags, TEXT_TAG_COUNT), TEXT_TITLE);
    EXPECT_EQ(tell_memory_file(&text.file), 0);
    EXPECT_EQ(read_language_tag(&text.file, text_tags, TEXT_TAG_COUNT), TEXT_TITLE);
    char16_t line[64];
    EXPECT_EQ(read_language_text_line(line, 64, &text.file, 0), 17);
    EXPECT_EQ(std::u16string(line), u"Hello wide world");
    EXPECT_EQ(read_language_tag(&text.file, text_tags, TEXT_TAG_COUNT), TEXT_NEXT);
    // Without the colon a word is no tag, but it is a word of the list.
    EXPECT_EQ(read_language_word_index(&text.file, text_tags, TEXT_TAG_COUNT), TEXT_NEXT);
    EXPECT_EQ(read_language_tag(&text.file, text_tags, TEXT_TAG_COUNT), -1);
    EXPECT_EQ(read_language_text_line(line, 64, &text.file, 0), 5);
    EXPECT_EQ(std::u16string(line), u"last");
    EXPECT_EQ(read_language_text_line(line, 64, &text.file, 0), 0);
    EXPECT_EQ(read_language_word_index(&text.file, text_tags, TEXT_TAG_COUNT), -1);
    EXPECT_EQ(find_wide_string(u"title", text_tags, TEXT_TAG_COUNT), -1);  // case counts
}

TEST(language_text, a_final_comment_or_odd_byte_reads_as_the_end)
{
    for (const std::string& source : {make_wide_text("// only a remark"), make_wide_text("x") + "\x41"}) {
        t_text_file text = make_text_file(source);
        char16_t line[8];
        int32_t reads = 0;
        while (read_language_text_line(line, 8, &text.file, 0) != 0) {
            EXPECT_EQ(std::u16string(line), u"x");
            ASSERT_LT(++reads, 2);
        }
    }
}

TEST(language_text_death, a_text_beyond_its_capacity_is_fatal)
{
    EXPECT_DEATH(
        {
            t_text_file text = make_text_file(make_wide_text("0123456789\r\n"));
            char16_t line[8];
            read_language_text_line(line, 8, &text.file, 0);
        },
        "file_tag: text string in language data file is too longer than 8");
}
