#include <SDL.h>

#include <gtest/gtest.h>

#include "host/host_keys.h"

TEST(keys, physical_keys_map_to_the_game_numbers_and_back)
{
    const struct {
        int scancode;
        int32_t key_code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    };
    for (const auto& test_case : cases) {
        EXPECT_EQ(host_key_code_from_scancode(test_case.scancode), test_case.key_code) << test_case.scancode;
        EXPECT_EQ(host_scancode_from_key_code(test_case.key_code), test_case.scancode);
    }
    EXPECT_EQ(host_key_code_from_scancode(SDL_SCANCODE_NONUSHASH), KEY_BACKSLASH);
    EXPECT_EQ(host_key_code_from_scancode(SDL_SCANCODE_AUDIOPLAY), KEY_NONE);
    EXPECT_EQ(host_key_code_from_scancode(-1), KEY_NONE);
    EXPECT_EQ(host_key_code_from_scancode(100000), KEY_NONE);
}

TEST(keys, no_two_physical_keys_of_a_plain_keyboard_share_a_code)
{
    int owners[KEY_CODE_COUNT] = {};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (scancode == SDL_SCANCODE_NONUSHASH) {
            continue;  // the same key as backslash
        }
        const int32_t code = host_key_code_from_scancode(scancode);
        if (code != KEY_NONE) {
            EXPECT_EQ(owners[code], 0)
                << "code " << code << " of scancodes " << owners[code] << " and " << scancode;
            owners[code] = scancode;
        }
    }
}
