#include "support/text_file.h"

#include <cstring>

t_text_file make_text_file(std::string_view text)
{
    t_text_file result{std::make_unique<uint8_t[]>(text.size()), {}};
    if (!text.empty()) {
        std::memcpy(result.bytes.get(), text.data(), text.size());
    }
    result.file = {result.bytes.get(), result.bytes.get(), static_cast<int32_t>(text.size())};
    return result;
}

std::string make_wide_text(std::string_view text)
{
    std::string wide = "\xFF\xFE";
    for (char character : text) {
        wide.push_back(character);
        wide.push_back('\0');
    }
    return wide;
}
