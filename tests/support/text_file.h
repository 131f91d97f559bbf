// A memory file over an exactly sized copy of a text, so that the sanitizers see any read
// beyond its end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/memory.h"

struct t_text_file {
    std::unique_ptr<uint8_t[]> bytes;
    t_memory_file file;
};

t_text_file make_text_file(std::string_view text);

// UTF-16LE with a byte-order mark, from text of 7-bit characters.
std::string make_wide_text(std::string_view text);
