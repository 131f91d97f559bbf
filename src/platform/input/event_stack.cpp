#include "platform/input/event_stack.h"

#include <cstring>

#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr char16_t LOW_BYTE_MASK = 0xFF;

enum t_event_kind : uint16_t {
    EVENT_KIND_ORDINARY = 0,
    EVENT_KIND_OVERLAY = 1,
};

struct t_event {
    uint16_t overlay;  // t_event_kind
    uint16_t serial_number;
    t_event_function callback;
    char* name;
    t_event* next;      // the entry below
    t_event* previous;  // the entry above
};

struct t_event_stack {
    t_event* top;
    uint16_t next_serial_number;
    bool started;
    t_clip_statistics_reset_function reset_clip_statistics;
};

t_event_stack stack;

t_event* find_event(t_event_function callback)
{
    for (t_event* entry = stack.top; entry != nullptr; entry = entry->next) {
        if (entry->callback == callback) {
            return entry;
        }
    }
    return nullptr;
}

char* copy_name(const char* name)
{
    const char* text = name != nullptr ? name : "Unnamed";
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(allocate_memory(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void free_event(t_event* entry)
{
    free_memory(entry->name);
    free_memory(entry);
}

void unlink_event(t_event* entry)
{
    if (entry->previous != nullptr) {
        entry->previous->next = entry->next;
    } else {
        stack.top = entry->next;
    }
    if (entry->next != nullptr) {
        entry->next->previous = entry->previous;
    }
    entry->next = nullptr;
    entry->previous = nullptr;
}

// Clears every binding and calls the callbacks of the topmost ordinary event and of the entries
// above it, lowest first.
void rebuild_bindings()
{
    clear_key_handlers();
    t_event* base = stack.top;
    while (base != nullptr && base->overlay == EVENT_KIND_OVERLAY) {
        base = base->next;
    }
    if (base == nullptr) {
        fatal_error("EV_STACK: Overlay event at root of list");
    }
    for (t_event* entry = base; entry != nullptr; entry = entry->previous) {
        entry->callback();
    }
}

void push(t_event_function callback, const char* name, t_event_kind kind)
{
    if (!stack.started) {
        return;
    }
    if (t_event* existing = find_event(callback); existing != nullptr) {
        while (stack.top != existing) {
            pop_event(nullptr);
        }
        return;
    }
    if (kind == EVENT_KIND_OVERLAY && stack.top == nullptr) {
        fatal_error("EV_STACK: Overlay event %s at root of list", name != nullptr ? name : "Unnamed");
    }
    auto* entry = static_cast<t_event*>(allocate_memory(sizeof(t_event)));
    *entry = {kind, stack.next_serial_number++, callback, copy_name(name), nullptr, nullptr};
    if (kind == EVENT_KIND_ORDINARY) {
        clear_key_handlers();
    }
    callback();
    entry->next = stack.top;
    if (stack.top != nullptr) {
        stack.top->previous = entry;
    }
    stack.top = entry;
}

void free_whole_stack()
{
    while (stack.top != nullptr) {
        t_event* entry = stack.top;
        unlink_event(entry);
        free_event(entry);
    }
}

}  // namespace

void init_event_stack()
{
    free_whole_stack();
    stack.next_serial_number = 0;
    stack.started = true;
}

void push_event(t_event_function callback, const char* name)
{
    push(callback, name, EVENT_KIND_ORDINARY);
}

void push_overlay_event(t_event_function callback, const char* name)
{
    push(callback, name, EVENT_KIND_OVERLAY);
}

void pop_event(t_event_function callback)
{
    if (!stack.started || stack.top == nullptr) {
        return;
    }
    t_event* entry = stack.top;
    if (callback != nullptr && callback != entry->callback) {
        return;
    }
    clear_input_events();
    unlink_event(entry);
    if (stack.top != nullptr) {
        rebuild_bindings();
    }
    free_event(entry);
}

void remove_overlay_event(t_event_function callback)
{
    if (!stack.started) {
        return;
    }
    t_event* entry = find_event(callback);
    if (entry == nullptr) {
        return;
    }
    unlink_event(entry);
    clear_input_events();
    rebuild_bindings();
    free_event(entry);
}

bool is_top_event(t_event_function callback)
{
    return stack.top != nullptr && stack.top->callback == callback;
}

void ascii_to_wide(const char* source, std::span<char16_t> destination)
{
    if (destination.empty()) {
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < destination.size() && source[i] != '\0'; ++i) {
        destination[i] = static_cast<char16_t>(static_cast<uint8_t>(source[i]));
    }
    destination[i] = u'\0';
}

char* wide_to_ascii(const char16_t* source, std::span<char> destination)
{
    if (destination.empty()) {
        return destination.data();
    }
    const std::size_t length = static_cast<std::size_t>(wide_string_length(source));
    std::size_t i = 0;
    for (; i + 1 < destination.size() && i < length; ++i) {
        destination[i] = static_cast<char>(source[i] & LOW_BYTE_MASK);
    }
    destination[i] = '\0';
    return destination.data();
}

int32_t wide_string_length(const char16_t* text)
{
    int32_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    return length;
}

void set_clip_statistics_reset_function(t_clip_statistics_reset_function function)
{
    stack.reset_clip_statistics = function;
}

void init_clip_statistics() {}

void reset_clip_statistics()
{
    if (stack.reset_clip_statistics != nullptr) {
        stack.reset_clip_statistics();
    }
}

int32_t report_clip_statistics(int32_t value)
{
    return value;
}
