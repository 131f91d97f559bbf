#include "game/g_language_text.h"

#include <array>

namespace {

struct t_language_text_state {
    std::array<const char16_t*, LANGUAGE_TEXT_COUNT> texts;
};

t_language_text_state state;

}  // namespace

const char16_t* get_language_text(int32_t text_id)
{
    if (text_id < 0 || text_id >= LANGUAGE_TEXT_COUNT ||
        state.texts[static_cast<std::size_t>(text_id)] == nullptr) {
        return u"";
    }
    return state.texts[static_cast<std::size_t>(text_id)];
}

void set_language_text(int32_t text_id, const char16_t* text)
{
    if (text_id >= 0 && text_id < LANGUAGE_TEXT_COUNT) {
        state.texts[static_cast<std::size_t>(text_id)] = text;
    }
}
