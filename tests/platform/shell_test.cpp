#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/shell.h"
#include "support/test_folder.h"

namespace {

int32_t first_handler(const t_host_message&)
{
    return 11;
}

int32_t second_handler(const t_host_message&)
{
    return 22;
}

std::string shutdown_order;
void shutdown_a()
{
    shutdown_order += "a";
}
void shutdown_b()
{
    shutdown_order += "b";
}

std::string game_arguments(const char* command_line)
{
    static t_game_arguments arguments;
    build_game_arguments(command_line, arguments);
    std::string joined;
    for (int32_t i = 0; i < arguments.count; ++i) {
        joined += std::string("[") + arguments.vector[i] + "]";
    }
    return joined;
}

std::string composed(const char* text, const char* second_text, int32_t blank_line)
{
    char message[SYSTEM_MESSAGE_SIZE];
    compose_system_message(text, second_text, blank_line, message);
    return message;
}

}  // namespace

TEST(shell, the_first_handler_of_a_message_stays_and_handles_it)
{
    EXPECT_EQ(register_window_message_handler(HOST_MESSAGE_PAINT, first_handler), 1);
    EXPECT_EQ(register_window_message_handler(HOST_MESSAGE_PAINT, second_handler), 0);
    t_host_message paint{};
    paint.kind = HOST_MESSAGE_PAINT;
    EXPECT_EQ(main_window_proc(paint), 11);
    t_host_message unhandled{};
    unhandled.kind = HOST_MESSAGE_MOUSE_MOVE;
    EXPECT_EQ(main_window_proc(unhandled), 0);
}

TEST(shell, the_user_message_table_refuses_entries_beyond_its_capacity)
{
    int32_t accepted = 0;
    for (int32_t i = 0; i < SHELL_TABLE_CAPACITY + 10; ++i) {
        accepted += register_user_message_handler(allocate_user_message_id(), [](intptr_t) { return 0; });
    }
    EXPECT_EQ(accepted, SHELL_TABLE_CAPACITY);
}

TEST(shell, run_on_main_thread_without_a_window_thread_calls_at_once)
{
    EXPECT_EQ(run_on_main_thread([](intptr_t argument) { return static_cast<int32_t>(argument * 2); }, 21),
              42);
}

TEST(shell_death, shutdown_functions_run_newest_first_and_once)
{
    EXPECT_EXIT(
        {
            register_shutdown_function(shutdown_a);
            register_shutdown_function(shutdown_b);
            register_shutdown_function(shutdown_a);
            run_shutdown_functions();
            run_shutdown_functions();
            std::fprintf(stderr, "order %s\n", shutdown_order.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "order ba\n");
}

TEST(shell_death, a_fatal_error_in_a_shutdown_function_does_not_run_it_again)
{
    t_test_folder folder = make_test_folder("shell-shutdown");
    EXPECT_EXIT(
        {
            register_shutdown_function([] {
                std::FILE* file = std::fopen("ran.txt", "a");
                std::fputs("ran\n", file);
                std::fclose(file);
                fatal_error("TEST: Failed in shutdown");
            });
            run_shutdown_functions();
        },
        testing::ExitedWithCode(1), "ERROR: TEST: Failed in shutdown");
    std::FILE* file = std::fopen("ran.txt", "r");
    ASSERT_NE(file, nullptr);
    char text[64] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_STREQ(text, "ran\n");
    remove_test_folder(folder);
}

TEST(shell, the_argument_list_splits_on_single_spaces_and_stays_in_bounds)
{
    const std::string long_word(100, 'w');
    std::string many_words;
    for (int i = 0; i < 40; ++i) {
        many_words += std::to_string(i) + " ";
    }
    const struct {
        std::string command_line;
        std::string expected;
    } cases[] = {
        {"", "[APPLICATION]"},
        {"nostream", "[APPLICATION][nostream]"},
        {"one  two", "[APPLICATION][one][][two]"},
        {"one ", "[APPLICATION][one]"},
        {long_word, "[APPLICATION][" + std::string(63, 'w') + "]"},
    };
    for (const auto& test_case : cases) {
        EXPECT_EQ(game_arguments(test_case.command_line.c_str()), test_case.expected)
            << test_case.command_line;
    }
    t_game_arguments arguments;
    build_game_arguments(many_words.c_str(), arguments);
    EXPECT_EQ(arguments.count, GAME_ARGUMENT_CAPACITY);
    EXPECT_STREQ(arguments.vector[GAME_ARGUMENT_CAPACITY - 1], "30");
}

TEST(shell, system_messages_come_in_the_chosen_language)
{
    const struct {
        int32_t language_index;
        const char* expected;
    } cases[] = {
        {0, "KVR is already running."},      {1, "KVR is already running."},
        {9, "KVR is already running."},      {2, "KVR est déjà ouvert."},
        {3, "KVR wurde bereits gestartet."}, {4, "KVR è già in esecuzione."},
        {5, "KVR ya se está ejecutando."},
    };
    for (const auto& test_case : cases) {
        set_system_message_language(test_case.language_index);
        EXPECT_EQ(composed("KVR", " is already running.", 0), test_case.expected) << test_case.language_index;
    }
    set_system_message_language(3);
    EXPECT_EQ(composed("KVR's Configuration program must be run before running the game.",
                       "Would you like to run the configuration program now?", 1),
              "KVRs Konfigurationsprogramm muss gestartet werden, bevor das Spiel gestartet werden kann.\n\n"
              "Möchten Sie nun die Konfigurierung vornehmen?");
    set_system_message_language(0);
    // Texts outside the table: a first text stands as it is, a second one adds nothing.
    EXPECT_EQ(composed("Something else", "Not a row", 1), "Something else");
    EXPECT_EQ(composed(std::string(2000, 'x').c_str(), nullptr, 0).size(), SYSTEM_MESSAGE_SIZE - 1);
}

TEST(shell, without_a_display_a_question_goes_to_standard_error_and_is_answered_no)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    const int32_t answer = show_system_message("Would you like to run the configuration program now?",
                                               nullptr, MESSAGE_BOX_YES_NO | MESSAGE_BOX_ICON_QUESTION, 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MESSAGE_BOX_ANSWER_NO);
    EXPECT_NE(printed.find("Would you like to run the configuration program now?"), std::string::npos);
}
