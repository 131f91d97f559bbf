#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr int32_t CONSOLE_PRINT_SIZE = 512;
constexpr int32_t TEST_STRING_SIZE = 8;
constexpr const char* CONFIG_FILE_NAME = "config.cfg";
constexpr const char* CONSOLE_EVENT_NAME = "console events";
constexpr char LINE_FEED = '\n';
constexpr char CARRIAGE_RETURN = '\r';
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t DELETE_CHARACTER = 0x7F;

enum t_console_variable_type : int32_t {
    CONSOLE_VARIABLE_INT = 1,
    CONSOLE_VARIABLE_FLOAT = 2,
    CONSOLE_VARIABLE_DOUBLE = 3,
    CONSOLE_VARIABLE_STRING = 4,
};

// When a bound command line runs.
enum t_binding_state : int32_t {
    BINDING_KEY_DOWN = 1,
    BINDING_KEY_UP = 2,
    BINDING_EITHER = 3,
};

struct t_console_command {
    char* name;
    int32_t name_length;
    t_console_command_function handler;
    t_console_command* next;
};

union t_console_address {
    int32_t* int_variable;
    float* float_variable;
    double* double_variable;
    char* string_variable;
};

union t_console_limit {
    int32_t int_value;  // for strings the size of the storage
    float float_value;
    double double_value;
};

struct t_console_variable {
    int32_t type;  // t_console_variable_type
    char* name;
    t_console_address address;
    t_console_limit minimum;
    t_console_limit maximum;
    t_console_change_function change;
    t_console_variable* next;
};

struct t_key_binding {
    int32_t key_code;
    int32_t key_state;  // t_binding_state
    char* command;
    t_key_binding* next;
};

struct t_console_test_variables {
    int32_t int_value;
    float float_value;
    double double_value;
    char string_value[TEST_STRING_SIZE];
};

struct t_console {
    t_console_command* commands;
    t_console_variable* variables;
    t_key_binding* bindings;
    char line[CONSOLE_LINE_SIZE];
    char* text_ring[CONSOLE_TEXT_RING_SIZE];
    int32_t text_write_index;
    char* history[CONSOLE_HISTORY_SIZE];
    int32_t history_index;  // the slot the next line goes into
    int32_t history_count;
    int32_t history_position;  // 0 at the typed line, n at the n-th newest stored one
    int32_t view_offset;       // lines back from the newest
    int32_t exec_depth;
    bool open;
    t_console_test_variables test;
};

t_console console;

char to_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return to_lower(x) == to_lower(y); });
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string_view skip_blanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view take_word(std::string_view& text)
{
    const std::size_t end = std::min(text.find(' '), text.size());
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

char* copy_text(std::string_view text)
{
    auto* copy = static_cast<char*>(allocate_memory(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void free_text(char*& text)
{
    if (text != nullptr) {
        free_memory(text);
        text = nullptr;
    }
}

// Copies into a fixed buffer of the given size, cut to fit, always terminated.
void copy_cut(char* destination, std::size_t size, std::string_view text)
{
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

void console_printf(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);

void console_printf(const char* format, ...)
{
    char text[CONSOLE_PRINT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    add_console_text(text);
}

t_console_variable* add_variable(const char* name, t_console_variable_type type,
                                 t_console_change_function change)
{
    auto* variable = static_cast<t_console_variable*>(allocate_memory(sizeof(t_console_variable)));
    *variable = {};
    variable->type = type;
    variable->name = copy_text(name);
    variable->change = change;
    variable->next = console.variables;
    console.variables = variable;
    return variable;
}

// A number variable: where it lives and its range, each in the union member of its kind.
void add_number_variable(const char* name, t_console_variable_type type, t_console_change_function change,
                         t_console_address address, t_console_limit minimum, t_console_limit maximum)
{
    t_console_variable* variable = add_variable(name, type, change);
    variable->address = address;
    variable->minimum = minimum;
    variable->maximum = maximum;
}

void list_variable(const t_console_variable& variable)
{
    switch (variable.type) {
    case CONSOLE_VARIABLE_INT:
        console_printf("  \"%s\": %d ( %d min, %d max )", variable.name, *variable.address.int_variable,
                       variable.minimum.int_value, variable.maximum.int_value);
        break;
    case CONSOLE_VARIABLE_FLOAT:
        console_printf("  \"%s\": %f ( %f min, %f max )", variable.name,
                       static_cast<double>(*variable.address.float_variable),
                       static_cast<double>(variable.minimum.float_value),
                       static_cast<double>(variable.maximum.float_value));
        break;
    case CONSOLE_VARIABLE_DOUBLE:
        console_printf("  \"%s\": %lf ( %f min, %f max )", variable.name, *variable.address.double_variable,
                       variable.minimum.double_value, variable.maximum.double_value);
        break;
    case CONSOLE_VARIABLE_STRING:
        console_printf("  \"%s\": %s ( %d max length )", variable.name, variable.address.string_variable,
                       variable.minimum.int_value);
        break;
    default:
        break;
    }
}

void list_variables_with_prefix(std::string_view prefix)
{
    for (const t_console_variable* variable = console.variables; variable != nullptr;
         variable = variable->next) {
        if (starts_with_ignoring_case(variable->name, prefix)) {
            list_variable(*variable);
        }
    }
}

t_console_variable* find_variable(std::string_view name)
{
    for (t_console_variable* variable = console.variables; variable != nullptr; variable = variable->next) {
        if (equal_ignoring_case(variable->name, name)) {
            return variable;
        }
    }
    return nullptr;
}

// The value text runs to the end of the line, so the numeric readers see a terminated string.
// A value that does not start with a number leaves the variable as it was.
bool set_variable(t_console_variable& variable, const char* value)
{
    char* end = nullptr;
    errno = 0;
    switch (variable.type) {
    case CONSOLE_VARIABLE_INT: {
        const long long number = std::strtoll(value, &end, 10);
        if (end == value) {
            return false;
        }
        const long long clamped = std::max<long long>(
            variable.minimum.int_value, std::min<long long>(number, variable.maximum.int_value));
        *variable.address.int_variable = static_cast<int32_t>(clamped);
        console_printf(" Setting %s to %d", variable.name, *variable.address.int_variable);
        return true;
    }
    case CONSOLE_VARIABLE_FLOAT: {
        const float number = std::strtof(value, &end);
        if (end == value || std::isnan(number)) {
            return false;
        }
        *variable.address.float_variable =
            std::max(variable.minimum.float_value, std::min(number, variable.maximum.float_value));
        console_printf(" Setting %s to %f", variable.name,
                       static_cast<double>(*variable.address.float_variable));
        return true;
    }
    case CONSOLE_VARIABLE_DOUBLE: {
        const double number = std::strtod(value, &end);
        if (end == value || std::isnan(number)) {
            return false;
        }
        *variable.address.double_variable =
            std::max(variable.minimum.double_value, std::min(number, variable.maximum.double_value));
        console_printf(" Setting %s to %lf", variable.name, *variable.address.double_variable);
        return true;
    }
    case CONSOLE_VARIABLE_STRING: {
        const int32_t size = variable.minimum.int_value;
        if (size < 1) {
            return false;
        }
        copy_cut(variable.address.string_variable, static_cast<std::size_t>(size), value);
        console_printf(" Setting %s to %s", variable.name, variable.address.string_variable);
        return true;
    }
    default:
        return false;
    }
}

void console_set_command(const char* arguments)
{
    std::string_view text = skip_blanks(arguments);
    const std::string_view name = take_word(text);
    text = skip_blanks(text);
    if (name.empty()) {
        list_variables_with_prefix("");
        return;
    }
    t_console_variable* variable = find_variable(name);
    if (variable == nullptr || text.empty()) {
        list_variables_with_prefix(name);
        return;
    }
    if (!set_variable(*variable, text.data())) {
        console_printf(" Not a value for %s: %s", variable->name, text.data());
        return;
    }
    if (variable->change != nullptr) {
        variable->change(variable->name);
    }
}

// Reads one script line into the buffer without its line end. Returns false at the end of the
// file; sets too_long when the line did not fit the buffer (the rest of it is skipped).
bool read_script_line(t_memory_file* file, char (&buffer)[CONSOLE_SCRIPT_LINE_SIZE], bool& too_long)
{
    too_long = false;
    int32_t result = read_memory_file_line(buffer, CONSOLE_SCRIPT_LINE_SIZE, file);
    if (result == 0) {
        return false;
    }
    auto ends_line = [](const char* text, int32_t stored) {
        return stored > 0 && (text[stored - 1] == LINE_FEED || text[stored - 1] == CARRIAGE_RETURN);
    };
    if (!ends_line(buffer, result - 1) && tell_memory_file(file) < file->size) {
        too_long = true;
        char rest[CONSOLE_SCRIPT_LINE_SIZE];
        while ((result = read_memory_file_line(rest, CONSOLE_SCRIPT_LINE_SIZE, file)) != 0 &&
               !ends_line(rest, result - 1)) {
        }
    }
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return true;
}

void run_script(const char* name)
{
    t_memory_file* file = open_memory_file(name);
    if (file == nullptr) {
        console_printf("Unable to load file: %s", name);
        return;
    }
    ++console.exec_depth;
    char buffer[CONSOLE_SCRIPT_LINE_SIZE];
    bool too_long = false;
    int32_t line_number = 0;
    while (read_script_line(file, buffer, too_long)) {
        ++line_number;
        // A cut command could do something other than what was written, so long lines are
        // refused whole.
        if (too_long || std::strlen(buffer) >= static_cast<std::size_t>(CONSOLE_LINE_SIZE)) {
            console_printf("Line %d of %s is too long and was skipped", line_number, name);
            continue;
        }
        set_console_line(buffer);
        run_console_line();
    }
    --console.exec_depth;
    console_printf("Completed processing file: %s", name);
    close_memory_file(file);
}

// Only ordinary files: a folder or a device would be read as one endless or unsized file.
bool is_script_file(const char* name)
{
    std::error_code error;
    return file_exists(name) != 0 && std::filesystem::is_regular_file(host_resolve_path(name), error);
}

void console_exec_command(const char* arguments)
{
    const std::string_view name = skip_blanks(arguments);
    if (name.empty() || name.size() >= static_cast<std::size_t>(CONSOLE_SCRIPT_LINE_SIZE) ||
        !is_script_file(name.data())) {
        console_printf("Unable to load file: %s", name.data());
        return;
    }
    if (console.exec_depth >= CONSOLE_EXEC_DEPTH_LIMIT) {
        console_printf("Scripts nested too deeply, not running: %s", name.data());
        return;
    }
    run_script(name.data());
}

char binding_sign(int32_t key_state)
{
    switch (key_state) {
    case BINDING_KEY_DOWN:
        return '+';
    case BINDING_KEY_UP:
        return '-';
    default:
        return ' ';
    }
}

void list_bindings()
{
    if (console.bindings == nullptr) {
        return;
    }
    console_printf("Current key bindings:");
    for (const t_key_binding* binding = console.bindings; binding != nullptr; binding = binding->next) {
        if (const char* name = get_console_key_name(binding->key_code); name != nullptr) {
            console_printf("%c%s %s", binding_sign(binding->key_state), name, binding->command);
        }
    }
}

void console_bind_command(const char* arguments)
{
    std::string_view text = skip_blanks(arguments);
    std::string_view key_name = take_word(text);
    if (key_name.empty() || text.empty()) {
        list_bindings();
        return;
    }
    const std::string_view command = text.substr(1);
    if (command.empty()) {
        return;
    }
    int32_t key_state = BINDING_EITHER;
    if (key_name.front() == '+' || key_name.front() == '-') {
        key_state = key_name.front() == '+' ? BINDING_KEY_DOWN : BINDING_KEY_UP;
        key_name.remove_prefix(1);
    }
    const int32_t key_code = find_key_by_name(key_name);
    if (key_code < 0) {
        console_printf("Unknown key: %.*s", static_cast<int>(key_name.size()), key_name.data());
        return;
    }
    auto* binding = static_cast<t_key_binding*>(allocate_memory(sizeof(t_key_binding)));
    *binding = {key_code, key_state, copy_text(command), console.bindings};
    console.bindings = binding;
}

void run_bound_command(t_input_event& event)
{
    for (const t_key_binding* binding = console.bindings; binding != nullptr; binding = binding->next) {
        const bool fits = binding->key_state == BINDING_EITHER ||
                          (binding->key_state == BINDING_KEY_DOWN && event.state == STATE_DOWN) ||
                          (binding->key_state == BINDING_KEY_UP && event.state == STATE_UP);
        if (binding->key_code == event.key_slot && fits) {
            set_console_line(binding->command);
            run_console_line();
            return;
        }
    }
}

// Typing at the open console.

void copy_history_line(int32_t position)
{
    if (position == 0) {
        console.line[0] = '\0';
        return;
    }
    const int32_t slot = (console.history_index - position + CONSOLE_HISTORY_SIZE) % CONSOLE_HISTORY_SIZE;
    set_console_line(console.history[slot] != nullptr ? console.history[slot] : "");
}

void search_history()
{
    const std::string_view typed = console.line;
    for (int32_t position = console.history_position + 1; position <= console.history_count; ++position) {
        const int32_t slot = (console.history_index - position + CONSOLE_HISTORY_SIZE) % CONSOLE_HISTORY_SIZE;
        if (console.history[slot] != nullptr && std::string_view(console.history[slot]).starts_with(typed)) {
            console.history_position = position;
            set_console_line(console.history[slot]);
            return;
        }
    }
}

void enter_console_line()
{
    char shown[CONSOLE_LINE_SIZE + 1];
    std::snprintf(shown, sizeof shown, "]%s", console.line);
    add_console_text(shown);
    char*& slot = console.history[console.history_index];
    free_text(slot);
    slot = copy_text(console.line);
    console.history_index = (console.history_index + 1) % CONSOLE_HISTORY_SIZE;
    console.history_count = std::min(console.history_count + 1, CONSOLE_HISTORY_SIZE);
    console.history_position = 0;
    run_console_line();
}

void type_character(int32_t key_code)
{
    const bool shifted = is_key_down(KEY_LEFT_SHIFT) != 0 || is_key_down(KEY_RIGHT_SHIFT) != 0;
    // A key that names no character yields its own code, which is no text.
    if (get_key_character(key_code) == static_cast<uint8_t>(key_code)) {
        return;
    }
    uint8_t character = shifted
                            ? get_shifted_key_character(key_code)
                            : static_cast<uint8_t>(to_lower(static_cast<char>(get_key_character(key_code))));
    if (character < FIRST_PRINTABLE || character == DELETE_CHARACTER) {
        return;
    }
    const std::size_t length = std::strlen(console.line);
    if (length + 1 >= static_cast<std::size_t>(CONSOLE_LINE_SIZE)) {
        return;
    }
    console.line[length] = static_cast<char>(character);
    console.line[length + 1] = '\0';
}

void console_key_handler(t_input_event& event)
{
    const std::size_t length = std::strlen(console.line);
    switch (event.key_slot) {
    case KEY_ESCAPE:
        console.line[0] = '\0';
        console.history_position = 0;
        break;
    case KEY_BACKSPACE:
    case KEY_LEFT:
        if (length > 0) {
            console.line[length - 1] = '\0';
        }
        break;
    case KEY_UP:
        console.history_position = std::min(console.history_position + 1, console.history_count);
        copy_history_line(console.history_position);
        break;
    case KEY_DOWN:
        console.history_position = std::max(console.history_position - 1, 0);
        copy_history_line(console.history_position);
        break;
    case KEY_F8:
        search_history();
        break;
    case KEY_PAGE_UP:
        console.view_offset = std::min(console.view_offset + CONSOLE_VIEW_STEP, CONSOLE_TEXT_RING_SIZE - 1);
        break;
    case KEY_PAGE_DOWN:
        console.view_offset = std::max(console.view_offset - CONSOLE_VIEW_STEP, 0);
        break;
    case KEY_END:
        console.view_offset = 0;
        break;
    case KEY_RIGHT:
        break;
    case KEY_RETURN:
        enter_console_line();
        break;
    default:
        type_character(event.key_slot);
        break;
    }
}

void console_event_callback()
{
    for (int32_t key = 1; key < KEY_CODE_COUNT; ++key) {
        register_key_handler(0, 0, key, STATE_DOWN,
                             key == CONSOLE_TOGGLE_KEY ? toggle_console : console_key_handler);
    }
}

void free_lists()
{
    while (console.commands != nullptr) {
        t_console_command* next = console.commands->next;
        free_text(console.commands->name);
        free_memory(console.commands);
        console.commands = next;
    }
    while (console.variables != nullptr) {
        t_console_variable* next = console.variables->next;
        free_text(console.variables->name);
        free_memory(console.variables);
        console.variables = next;
    }
    while (console.bindings != nullptr) {
        t_key_binding* next = console.bindings->next;
        free_text(console.bindings->command);
        free_memory(console.bindings);
        console.bindings = next;
    }
    for (char*& line : console.text_ring) {
        free_text(line);
    }
    for (char*& line : console.history) {
        free_text(line);
    }
}

}  // namespace

void init_console()
{
    free_lists();
    console.line[0] = '\0';
    console.text_write_index = 0;
    console.history_index = 0;
    console.history_count = 0;
    console.history_position = 0;
    console.view_offset = 0;
    console.exec_depth = 0;
    console.open = false;
    register_console_command("set", console_set_command);
    register_console_command("exec", console_exec_command);
    register_console_command("bind", console_bind_command);
    console.test = {0, 0.0f, 0.0, "test"};
    register_console_int("testint", &console.test.int_value, -10, 10, nullptr);
    register_console_float("testfloat", &console.test.float_value, -20.0f, 20.0f, nullptr);
    register_console_double("testdouble", &console.test.double_value, -40.0, 40.0, nullptr);
    register_console_string("teststring", console.test.string_value, TEST_STRING_SIZE, nullptr);
}

void register_console_command(const char* name, t_console_command_function handler)
{
    auto* command = static_cast<t_console_command*>(allocate_memory(sizeof(t_console_command)));
    *command = {copy_text(name), static_cast<int32_t>(std::strlen(name)), handler, console.commands};
    console.commands = command;
}

void register_console_int(const char* name, int32_t* address, int32_t minimum, int32_t maximum,
                          t_console_change_function change)
{
    add_number_variable(name, CONSOLE_VARIABLE_INT, change, {.int_variable = address}, {.int_value = minimum},
                        {.int_value = maximum});
}

void register_console_float(const char* name, float* address, float minimum, float maximum,
                            t_console_change_function change)
{
    add_number_variable(name, CONSOLE_VARIABLE_FLOAT, change, {.float_variable = address},
                        {.float_value = minimum}, {.float_value = maximum});
}

void register_console_double(const char* name, double* address, double minimum, double maximum,
                             t_console_change_function change)
{
    add_number_variable(name, CONSOLE_VARIABLE_DOUBLE, change, {.double_variable = address},
                        {.double_value = minimum}, {.double_value = maximum});
}

void register_console_string(const char* name, char* address, int32_t maximum_length,
                             t_console_change_function change)
{
    t_console_variable* variable = add_variable(name, CONSOLE_VARIABLE_STRING, change);
    variable->address.string_variable = address;
    variable->minimum.int_value = maximum_length;
}

void set_console_line(const char* text)
{
    copy_cut(console.line, sizeof console.line, text);
}

const char* get_console_line()
{
    return console.line;
}

void run_console_line()
{
    // The line is copied out first: the command may run a script, which reuses the console line.
    char line[CONSOLE_LINE_SIZE];
    copy_cut(line, sizeof line, console.line);
    console.line[0] = '\0';
    const std::string_view text = line;
    for (const t_console_command* command = console.commands; command != nullptr; command = command->next) {
        if (!starts_with_ignoring_case(text, std::string_view(command->name, command->name_length))) {
            continue;
        }
        const std::size_t rest = std::min(text.size(), static_cast<std::size_t>(command->name_length) + 1);
        command->handler(line + rest);
        return;
    }
}

void add_console_text(const char* text)
{
    char*& slot = console.text_ring[console.text_write_index];
    free_text(slot);
    slot = copy_text(text);
    console.text_write_index = (console.text_write_index + 1) % CONSOLE_TEXT_RING_SIZE;
}

const char* get_console_text(int32_t lines_back)
{
    if (lines_back < 0 || lines_back >= CONSOLE_TEXT_RING_SIZE) {
        return nullptr;
    }
    const int32_t slot =
        (console.text_write_index - 1 - lines_back + 2 * CONSOLE_TEXT_RING_SIZE) % CONSOLE_TEXT_RING_SIZE;
    return console.text_ring[slot];
}

int32_t get_console_view_offset()
{
    return console.view_offset;
}

void run_config_file()
{
    if (file_exists(CONFIG_FILE_NAME) != 0) {
        console_exec_command(CONFIG_FILE_NAME);
    }
    push_event(console_event_callback, CONSOLE_EVENT_NAME);
    pop_event(console_event_callback);
    console.open = false;
}

void toggle_console(t_input_event&)
{
    if (!console.open) {
        push_event(console_event_callback, CONSOLE_EVENT_NAME);
        console.line[0] = '\0';
        console.open = true;
        return;
    }
    // The last entry of the stack can only be popped; removal needs an ordinary event beneath.
    if (is_top_event(console_event_callback)) {
        pop_event(console_event_callback);
    } else {
        remove_overlay_event(console_event_callback);
    }
    console.open = false;
}

int32_t is_console_open()
{
    return console.open ? 1 : 0;
}

void register_console_key_bindings()
{
    for (const t_key_binding* binding = console.bindings; binding != nullptr; binding = binding->next) {
        const int32_t state = binding->key_state == BINDING_KEY_UP ? STATE_UP : STATE_DOWN;
        register_key_handler(0, 0, binding->key_code, state, run_bound_command);
    }
}
