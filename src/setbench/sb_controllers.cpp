#include "sb_controllers.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

t_joystick_session::t_joystick_session()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    open = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!open)
        std::fprintf(stderr, "Failed to create direct input object\n%s\n", SDL_GetError());
}

t_joystick_session::~t_joystick_session()
{
    if (open)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::string truncate_utf8(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

std::optional<std::vector<t_controller>> list_controllers()
{
    int attached = SDL_NumJoysticks();
    if (attached < 0) {
        std::fprintf(stderr, "Failed to enumerate direct input devices\n%s\n", SDL_GetError());
        return std::nullopt;
    }
    std::vector<t_controller> controllers;
    int count = std::min(attached, MAX_CONTROLLERS);
    for (int index = 0; index < count; ++index) {
        std::array<char, 33> guid_text{};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid_text.data(),
                                  static_cast<int>(guid_text.size()));
        std::string guid(guid_text.data());
        std::ranges::transform(guid, guid.begin(), [](unsigned char c) { return std::tolower(c); });
        const char* name = SDL_JoystickNameForIndex(index);
        t_controller controller{index, guid, truncate_utf8(name ? name : "", MAX_CONTROLLER_NAME), 0, 0};
        if (SDL_Joystick* joystick = SDL_JoystickOpen(index)) {
            controller.axis_count = SDL_JoystickNumAxes(joystick);
            controller.button_count = SDL_JoystickNumButtons(joystick);
            SDL_JoystickClose(joystick);
        }
        controllers.push_back(std::move(controller));
    }
    return controllers;
}
