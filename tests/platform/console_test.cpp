#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"
#include "support/test_folder.h"

namespace {

std::vector<std::string> echoed;
std::vector<std::string> changed;

void echo_command(const char* arguments)
{
    echoed.emplace_back(arguments);
}

void note_change(const char* name)
{
    changed.emplace_back(name);
}

class console : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("console");
        init_input_events();
        init_keyboard();
        init_console();
        echoed.clear();
        changed.clear();
        mark();
    }
    void TearDown() override
    {
        release_keyboard_device();
        init_input_events();
        clear_key_handlers();
        remove_test_folder(folder);
    }

    // Remembers the newest line, so that printed() returns what came after it.
    void mark() { add_console_text("-- mark --"); }
    static std::vector<std::string> printed()
    {
        std::vector<std::string> lines;
        for (int32_t back = 0; back < CONSOLE_TEXT_RING_SIZE; ++back) {
            const char* line = get_console_text(back);
            if (line == nullptr || std::strcmp(line, "-- mark --") == 0) {
                break;
            }
            lines.insert(lines.begin(), line);
        }
        return lines;
    }
    std::vector<std::string> run(const char* line)
    {
        mark();
        set_console_line(line);
        run_console_line();
        EXPECT_STREQ(get_console_line(), "");
        return printed();
    }

    t_test_folder folder;
};

TEST_F(console, set_clamps_to_the_limits_and_says_so)
{
    struct t_case {
        const char* line;
        const char* printed;
    };
    constexpr t_case cases[] = {
        {"set testint 99", " Setting testint to 10"},
        {"set testint -99", " Setting testint to -10"},
        {"set TESTINT 99999999999999999999", " Setting testint to 10"},
        {"set testint 4", " Setting testint to 4"},
        {"set testfloat 25.5", " Setting testfloat to 20.000000"},
        {"set testfloat -1.25", " Setting testfloat to -1.250000"},
        {"set testdouble -1e300", " Setting testdouble to -40.000000"},
        {"set   testdouble   2.5", " Setting testdouble to 2.500000"},
        {"set teststring abcdefghij", " Setting teststring to abcdefg"},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(run(c.line), std::vector<std::string>{c.printed}) << c.line;
    }
    EXPECT_EQ(run("set test"), (std::vector<std::string>{
                                   "  \"teststring\": abcdefg ( 8 max length )",
                                   "  \"testdouble\": 2.500000 ( -40.000000 min, 40.000000 max )",
                                   "  \"testfloat\": -1.250000 ( -20.000000 min, 20.000000 max )",
                                   "  \"testint\": 4 ( -10 min, 10 max )",
                               }));
}

TEST_F(console, a_value_that_is_no_number_keeps_the_old_one)
{
    int32_t laps = 5;
    float grip = 1.0f;
    register_console_int("laps", &laps, 1, 99, note_change);
    register_console_float("grip", &grip, 0.0f, 2.0f, note_change);
    EXPECT_EQ(run("set laps many"), std::vector<std::string>{" Not a value for laps: many"});
    run("set grip nan");
    run("set grip");  // no value: lists
    EXPECT_EQ(laps, 5);
    EXPECT_EQ(grip, 1.0f);
    EXPECT_TRUE(changed.empty());
    run("set laps 12");
    EXPECT_EQ(laps, 12);
    EXPECT_EQ(changed, std::vector<std::string>{"laps"});
    EXPECT_EQ(run("set nosuch 3"), std::vector<std::string>{});
    EXPECT_EQ(run("set").size(), 6u);
}

TEST_F(console, commands_match_the_start_of_the_line_newest_first)
{
    register_console_command("echo", echo_command);
    register_console_command("echoall", echo_command);
    run("ECHO hello world");
    run("echo");
    run("echoall x");
    run("nothing here");
    run("");
    EXPECT_EQ(echoed, (std::vector<std::string>{"hello world", "", "x"}));
}

TEST_F(console, bind_lists_and_runs_bound_lines)
{
    EXPECT_EQ(run("bind"), std::vector<std::string>{});
    EXPECT_EQ(run("bind +NOKEY set testint 1"), std::vector<std::string>{"Unknown key: NOKEY"});
    EXPECT_EQ(run("bind F1 "), std::vector<std::string>{});
    run("bind +F1 set testint 5");
    run("bind -f1 set testint 6");
    run("bind q echo q pressed");
    EXPECT_EQ(run("bind"), (std::vector<std::string>{"Current key bindings:", " Q echo q pressed",
                                                     "-F1 set testint 6", "+F1 set testint 5"}));
    EXPECT_EQ(run("bind F1"), run("bind"));

    register_console_command("echo", echo_command);
    push_event(register_console_key_bindings, "bound keys");
    queue_key_event(59, STATE_DOWN);
    process_input_events();
    EXPECT_EQ(run("set testint"), std::vector<std::string>{"  \"testint\": 5 ( -10 min, 10 max )"});
    queue_key_event(59, STATE_UP);
    queue_key_event(0x10, STATE_DOWN);
    process_input_events();
    EXPECT_EQ(run("set testint"), std::vector<std::string>{"  \"testint\": 6 ( -10 min, 10 max )"});
    EXPECT_EQ(echoed, std::vector<std::string>{"q pressed"});
}

TEST_F(console, scripts_run_every_line_and_skip_what_is_not_a_command)
{
    write_test_file("config.cfg", "// settings\r\n"
                                  "\n"
                                  "frobnicate 12\n"
                                  "set testint 7\r\n"
                                  "exec extra.cfg\n"
                                  "set testfloat 2.5");  // no final line end
    write_test_file("extra.cfg", "set teststring grid\n");
    run_config_file();
    EXPECT_EQ(run("set testint"), std::vector<std::string>{"  \"testint\": 7 ( -10 min, 10 max )"});
    EXPECT_EQ(run("set testf"),
              std::vector<std::string>{"  \"testfloat\": 2.500000 ( -20.000000 min, 20.000000 max )"});
    EXPECT_EQ(run("set tests"), std::vector<std::string>{"  \"teststring\": grid ( 8 max length )"});
    EXPECT_EQ(is_console_open(), 0);
    EXPECT_EQ(run("exec missing.cfg"), std::vector<std::string>{"Unable to load file: missing.cfg"});
    EXPECT_EQ(run("exec"), std::vector<std::string>{"Unable to load file: "});
    EXPECT_EQ(run("exec ."), std::vector<std::string>{"Unable to load file: ."});  // a folder
}

TEST_F(console, a_script_that_runs_itself_stops_at_the_depth_limit)
{
    write_test_file("loop.cfg", "set testint 1\nexec loop.cfg\n");
    const std::vector<std::string> lines = run("exec loop.cfg");
    int32_t completed = 0;
    int32_t refused = 0;
    for (const std::string& line : lines) {
        completed += line == "Completed processing file: loop.cfg";
        refused += line == "Scripts nested too deeply, not running: loop.cfg";
    }
    EXPECT_EQ(completed, CONSOLE_EXEC_DEPTH_LIMIT);
    EXPECT_EQ(refused, 1);
}

TEST_F(console, overlong_script_lines_are_refused_whole)
{
    const std::string long_set = "set testint 3" + std::string(300, ' ');
    const std::string huge = "set testint 4 " + std::string(5000, 'x');
    write_test_file("long.cfg", long_set + "\n" + huge + "\nset testfloat 1\n" + huge);
    const std::vector<std::string> lines = run("exec long.cfg");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Line 1 of long.cfg is too long and was skipped",
                         "Line 2 of long.cfg is too long and was skipped",
                         " Setting testfloat to 1.000000",
                         "Line 4 of long.cfg is too long and was skipped",
                         "Completed processing file: long.cfg",
                     }));
    EXPECT_EQ(run("set testint"), std::vector<std::string>{"  \"testint\": 0 ( -10 min, 10 max )"});

    // A line of exactly 255 characters still fits the console line.
    write_test_file("fits.cfg", "set testint 2" + std::string(242, ' ') + "\n");
    EXPECT_EQ(run("exec fits.cfg").front(), " Setting testint to 2");
}

TEST_F(console, garbled_and_truncated_scripts_end_cleanly)
{
    register_console_command("echo", echo_command);
    const std::string good = "set testint 3\nbind +F2 set testfloat 1\nset teststring abc\necho \"quoted\n"
                             "exec garbled.cfg\nset testdouble 12.5e\n";
    uint32_t random_state = 1;
    auto next_random = [&] {
        random_state = random_state * 1103515245u + 12345u;
        return (random_state >> 16) & 0x7FFFu;
    };
    for (int32_t round = 0; round < 200; ++round) {
        std::string script = good.substr(0, next_random() % (good.size() + 1));
        const uint32_t damage = next_random() % 12;
        for (uint32_t i = 0; i < damage && !script.empty(); ++i) {
            script[next_random() % script.size()] = static_cast<char>(next_random() % 256);
        }
        if (round % 10 == 0) {
            script += std::string(next_random() % 3000, static_cast<char>(next_random() % 256));
        }
        write_test_file("garbled.cfg", script);
        const std::vector<std::string> lines = run("exec garbled.cfg");
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back(), "Completed processing file: garbled.cfg");
    }
}

TEST_F(console, the_text_ring_keeps_the_newest_lines)
{
    for (int32_t i = 0; i <= CONSOLE_TEXT_RING_SIZE; ++i) {
        add_console_text(std::to_string(i).c_str());
    }
    EXPECT_STREQ(get_console_text(0), "2048");
    EXPECT_STREQ(get_console_text(CONSOLE_TEXT_RING_SIZE - 1), "1");  // "0" was replaced
    EXPECT_EQ(get_console_text(CONSOLE_TEXT_RING_SIZE), nullptr);
}

// Typing through the whole path: the shell's key messages, the ring, the console's handlers.
class console_typing : public console {
protected:
    static void press(int32_t key)
    {
        handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, key));
        handle_key_message(key_message(HOST_MESSAGE_KEY_UP, key));
        process_input_events();
    }
    static void type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c) {
            press(find_key_for_character(static_cast<uint8_t>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c)));
        }
    }
    static t_host_message key_message(t_host_message_kind kind, int32_t key)
    {
        t_host_message message{};
        message.kind = kind;
        message.key_code = key;
        return message;
    }
    static void toggle()
    {
        t_input_event event{};
        toggle_console(event);
    }
};

TEST_F(console_typing, typed_lines_run_and_go_into_the_history)
{
    toggle();
    ASSERT_EQ(is_console_open(), 1);
    type("set testint 3");
    EXPECT_STREQ(get_console_line(), "set testint 3");
    mark();
    press(KEY_RETURN);
    EXPECT_EQ(printed(), (std::vector<std::string>{"]set testint 3", " Setting testint to 3"}));
    EXPECT_STREQ(get_console_line(), "");

    type("set testfloat 1");
    press(KEY_RETURN);
    type("xyz");
    press(KEY_BACKSPACE);
    EXPECT_STREQ(get_console_line(), "xy");
    press(KEY_ESCAPE);
    EXPECT_STREQ(get_console_line(), "");

    press(KEY_UP);
    EXPECT_STREQ(get_console_line(), "set testfloat 1");
    press(KEY_UP);
    press(KEY_UP);  // no further back than the oldest
    EXPECT_STREQ(get_console_line(), "set testint 3");
    press(KEY_DOWN);
    press(KEY_DOWN);
    EXPECT_STREQ(get_console_line(), "");

    type("set testi");
    press(KEY_F8);
    EXPECT_STREQ(get_console_line(), "set testint 3");

    press(KEY_PAGE_UP);
    press(KEY_PAGE_UP);
    EXPECT_EQ(get_console_view_offset(), 2 * CONSOLE_VIEW_STEP);
    press(KEY_PAGE_DOWN);
    EXPECT_EQ(get_console_view_offset(), CONSOLE_VIEW_STEP);
    press(KEY_END);
    EXPECT_EQ(get_console_view_offset(), 0);

    press(CONSOLE_TOGGLE_KEY);
    EXPECT_EQ(is_console_open(), 0);
}

TEST_F(console_typing, shift_gives_the_second_table_and_the_line_stops_at_its_size)
{
    toggle();
    handle_key_message(key_message(HOST_MESSAGE_KEY_DOWN, KEY_LEFT_SHIFT));
    press(0x10);  // Q
    press(0x04);  // 3: the pound sign
    handle_key_message(key_message(HOST_MESSAGE_KEY_UP, KEY_LEFT_SHIFT));
    press(0x10);
    press(0x3B);  // F1 names no character
    EXPECT_STREQ(get_console_line(), "Q\xA3q");

    for (int32_t i = 0; i < 300; ++i) {
        press(0x1E);
    }
    EXPECT_EQ(std::strlen(get_console_line()), static_cast<std::size_t>(CONSOLE_LINE_SIZE - 1));
}

}  // namespace
