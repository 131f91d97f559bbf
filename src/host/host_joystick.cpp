#include "host/host_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

struct t_host_joystick {
    SDL_Joystick* joystick;
    SDL_Haptic* haptic;
    int effect;  // SDL's effect id, -1 before one is created
    SDL_HapticEffect constant_force;
    bool started;
};

namespace {

constexpr int NO_EFFECT = -1;
constexpr int HAPTIC_FULL_GAIN = 100;         // percent
constexpr int32_t HAPTIC_LEVEL_FULL = 32767;  // SDL's constant-force level of full force
constexpr Uint8 HAT_DIRECTION_MASKS[HOST_JOYSTICK_HAT_DIRECTIONS] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN,
                                                                     SDL_HAT_LEFT};
constexpr int HAT_LEFT_DIRECTION = 3;
constexpr int HAT_RIGHT_DIRECTION = 1;

bool joysticks_started = false;

// Copies a UTF-8 name into a fixed buffer, cut before a character that does not fit.
void copy_name(char (&destination)[HOST_JOYSTICK_NAME_SIZE], const char* source)
{
    const char* text = source != nullptr ? source : "";
    std::size_t length = std::strlen(text);
    if (length >= HOST_JOYSTICK_NAME_SIZE) {
        length = HOST_JOYSTICK_NAME_SIZE - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

t_host_joystick_kind kind_of(SDL_JoystickType type)
{
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
        return HOST_JOYSTICK_PAD;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return HOST_JOYSTICK_WHEEL;
    default:
        return HOST_JOYSTICK_STICK;
    }
}

int16_t control_or_none(int number, int count)
{
    return number >= 0 && number < count ? static_cast<int16_t>(number) : HOST_NO_CONTROL;
}

// The layout most pads without a known mapping report on Linux.
t_host_pad_layout conventional_layout(int axes, int buttons, int own_buttons, int hats)
{
    t_host_pad_layout layout{};
    layout.left_x = control_or_none(0, axes);
    layout.left_y = control_or_none(1, axes);
    layout.left_trigger = control_or_none(2, axes);
    layout.right_x = control_or_none(3, axes);
    layout.right_y = control_or_none(4, axes);
    layout.right_trigger = control_or_none(5, axes);
    layout.south = control_or_none(0, own_buttons);
    layout.east = control_or_none(1, own_buttons);
    layout.west = control_or_none(2, own_buttons);
    layout.north = control_or_none(3, own_buttons);
    layout.left_shoulder = control_or_none(4, own_buttons);
    layout.right_shoulder = control_or_none(5, own_buttons);
    layout.back = control_or_none(6, own_buttons);
    layout.start = control_or_none(7, own_buttons);
    layout.dpad_left =
        hats > 0 ? control_or_none(own_buttons + HAT_LEFT_DIRECTION, buttons) : HOST_NO_CONTROL;
    layout.dpad_right =
        hats > 0 ? control_or_none(own_buttons + HAT_RIGHT_DIRECTION, buttons) : HOST_NO_CONTROL;
    return layout;
}

int16_t bound_axis(SDL_GameController* controller, SDL_GameControllerAxis axis, int axes)
{
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller, axis);
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_AXIS ? control_or_none(bind.value.axis, axes)
                                                         : HOST_NO_CONTROL;
}

int16_t bound_button(SDL_GameController* controller, SDL_GameControllerButton button, int buttons,
                     int own_buttons)
{
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller, button);
    if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
        return control_or_none(bind.value.button, own_buttons);
    }
    if (bind.bindType == SDL_CONTROLLER_BINDTYPE_HAT) {
        for (int direction = 0; direction < HOST_JOYSTICK_HAT_DIRECTIONS; ++direction) {
            if (bind.value.hat.hat_mask == HAT_DIRECTION_MASKS[direction]) {
                return control_or_none(
                    own_buttons + bind.value.hat.hat * HOST_JOYSTICK_HAT_DIRECTIONS + direction, buttons);
            }
        }
    }
    return HOST_NO_CONTROL;
}

// A pad that SDL knows gets its standard controls from SDL's mapping.
t_host_pad_layout pad_layout(int32_t device_index, int axes, int buttons, int own_buttons, int hats)
{
    if (!SDL_IsGameController(device_index)) {
        return conventional_layout(axes, buttons, own_buttons, hats);
    }
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        return conventional_layout(axes, buttons, own_buttons, hats);
    }
    t_host_pad_layout layout{};
    layout.left_x = bound_axis(controller, SDL_CONTROLLER_AXIS_LEFTX, axes);
    layout.left_y = bound_axis(controller, SDL_CONTROLLER_AXIS_LEFTY, axes);
    layout.right_x = bound_axis(controller, SDL_CONTROLLER_AXIS_RIGHTX, axes);
    layout.right_y = bound_axis(controller, SDL_CONTROLLER_AXIS_RIGHTY, axes);
    layout.left_trigger = bound_axis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axes);
    layout.right_trigger = bound_axis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axes);
    layout.south = bound_button(controller, SDL_CONTROLLER_BUTTON_A, buttons, own_buttons);
    layout.east = bound_button(controller, SDL_CONTROLLER_BUTTON_B, buttons, own_buttons);
    layout.west = bound_button(controller, SDL_CONTROLLER_BUTTON_X, buttons, own_buttons);
    layout.north = bound_button(controller, SDL_CONTROLLER_BUTTON_Y, buttons, own_buttons);
    layout.left_shoulder = bound_button(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, buttons, own_buttons);
    layout.right_shoulder =
        bound_button(controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, buttons, own_buttons);
    layout.back = bound_button(controller, SDL_CONTROLLER_BUTTON_BACK, buttons, own_buttons);
    layout.start = bound_button(controller, SDL_CONTROLLER_BUTTON_START, buttons, own_buttons);
    layout.dpad_left = bound_button(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT, buttons, own_buttons);
    layout.dpad_right = bound_button(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, buttons, own_buttons);
    SDL_GameControllerClose(controller);
    return layout;
}

struct t_joystick_lock {
    t_joystick_lock() { SDL_LockJoysticks(); }
    ~t_joystick_lock() { SDL_UnlockJoysticks(); }
    t_joystick_lock(const t_joystick_lock&) = delete;
    t_joystick_lock& operator=(const t_joystick_lock&) = delete;
};

}  // namespace

bool host_init_joysticks()
{
    if (joysticks_started) {
        return true;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        return false;
    }
    // The game thread updates the devices itself; nothing waits on joystick messages.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    // Force feedback is a bonus: without it every device simply has none.
    SDL_InitSubSystem(SDL_INIT_HAPTIC);
    joysticks_started = true;
    return true;
}

void host_quit_joysticks()
{
    if (!joysticks_started) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_HAPTIC) != 0) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    joysticks_started = false;
}

void host_update_joysticks()
{
    if (!joysticks_started) {
        return;
    }
    t_joystick_lock lock;
    SDL_JoystickUpdate();
}

int32_t host_joystick_device_count()
{
    if (!joysticks_started) {
        return 0;
    }
    t_joystick_lock lock;
    return std::max(0, SDL_NumJoysticks());
}

bool host_describe_joystick(int32_t device_index, t_host_joystick_info& info)
{
    if (!joysticks_started) {
        return false;
    }
    t_joystick_lock lock;
    if (device_index < 0 || device_index >= SDL_NumJoysticks()) {
        return false;
    }
    // Opening is the only way to learn the counts; SDL shares one open device between openers.
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
    if (joystick == nullptr) {
        return false;
    }
    info = {};
    copy_name(info.name, SDL_JoystickNameForIndex(device_index));
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), info.guid, HOST_JOYSTICK_GUID_SIZE);
    for (char& c : info.guid) {
        c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    info.instance_id = SDL_JoystickInstanceID(joystick);
    const int axes = std::clamp(SDL_JoystickNumAxes(joystick), 0, HOST_JOYSTICK_AXIS_CAPACITY);
    const int own_buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, HOST_JOYSTICK_BUTTON_CAPACITY);
    const int hats = std::max(0, SDL_JoystickNumHats(joystick));
    const int buttons =
        std::min(own_buttons + hats * HOST_JOYSTICK_HAT_DIRECTIONS, HOST_JOYSTICK_BUTTON_CAPACITY);
    info.axis_count = axes;
    info.button_count = buttons;
    info.kind = kind_of(SDL_JoystickGetDeviceType(device_index));
    info.layout = pad_layout(device_index, axes, buttons, own_buttons, hats);
    if (SDL_WasInit(SDL_INIT_HAPTIC) != 0 && SDL_JoystickIsHaptic(joystick) == SDL_TRUE) {
        if (SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick)) {
            info.has_force_feedback = (SDL_HapticQuery(haptic) & SDL_HAPTIC_CONSTANT) != 0;
            SDL_HapticClose(haptic);
        }
    }
    SDL_JoystickClose(joystick);
    return true;
}

t_host_joystick* host_open_joystick(int32_t device_index)
{
    if (!joysticks_started) {
        return nullptr;
    }
    t_joystick_lock lock;
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
    if (joystick == nullptr) {
        return nullptr;
    }
    return new t_host_joystick{joystick, nullptr, NO_EFFECT, {}, false};
}

void host_close_joystick(t_host_joystick* joystick)
{
    if (joystick == nullptr) {
        return;
    }
    t_joystick_lock lock;
    if (joystick->haptic != nullptr) {
        if (joystick->effect != NO_EFFECT) {
            SDL_HapticDestroyEffect(joystick->haptic, joystick->effect);
        }
        SDL_HapticClose(joystick->haptic);
    }
    SDL_JoystickClose(joystick->joystick);
    delete joystick;
}

int32_t host_joystick_instance_id(const t_host_joystick& joystick)
{
    t_joystick_lock lock;
    return SDL_JoystickInstanceID(joystick.joystick);
}

bool host_read_joystick(t_host_joystick& joystick, t_host_joystick_state& state)
{
    t_joystick_lock lock;
    SDL_Joystick* device = joystick.joystick;
    if (SDL_JoystickGetAttached(device) != SDL_TRUE) {
        return false;
    }
    state = {};
    state.axis_count = std::clamp(SDL_JoystickNumAxes(device), 0, HOST_JOYSTICK_AXIS_CAPACITY);
    for (int axis = 0; axis < state.axis_count; ++axis) {
        state.axes[axis] = host_scale_axis(SDL_JoystickGetAxis(device, axis));
    }
    const int own_buttons = std::clamp(SDL_JoystickNumButtons(device), 0, HOST_JOYSTICK_BUTTON_CAPACITY);
    for (int button = 0; button < own_buttons; ++button) {
        state.buttons[button] = SDL_JoystickGetButton(device, button) != 0 ? 1 : 0;
    }
    int count = own_buttons;
    const int hats = std::max(0, SDL_JoystickNumHats(device));
    for (int hat = 0; hat < hats; ++hat) {
        const Uint8 position = SDL_JoystickGetHat(device, hat);
        for (Uint8 mask : HAT_DIRECTION_MASKS) {
            if (count < HOST_JOYSTICK_BUTTON_CAPACITY) {
                state.buttons[count++] = (position & mask) != 0 ? 1 : 0;
            }
        }
    }
    state.button_count = count;
    return true;
}

bool host_create_constant_force(t_host_joystick& joystick)
{
    t_joystick_lock lock;
    if (joystick.effect != NO_EFFECT) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 || SDL_JoystickIsHaptic(joystick.joystick) != SDL_TRUE) {
        return false;
    }
    if (joystick.haptic == nullptr) {
        joystick.haptic = SDL_HapticOpenFromJoystick(joystick.joystick);
        if (joystick.haptic == nullptr) {
            return false;
        }
    }
    const unsigned int features = SDL_HapticQuery(joystick.haptic);
    if ((features & SDL_HAPTIC_CONSTANT) == 0) {
        return false;
    }
    if ((features & SDL_HAPTIC_AUTOCENTER) != 0) {
        SDL_HapticSetAutocenter(joystick.haptic, 0);
    }
    if ((features & SDL_HAPTIC_GAIN) != 0) {
        SDL_HapticSetGain(joystick.haptic, HAPTIC_FULL_GAIN);
    }
    SDL_HapticEffect& effect = joystick.constant_force;
    effect = {};
    effect.type = SDL_HAPTIC_CONSTANT;
    effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    effect.constant.direction.dir[0] = 1;
    effect.constant.length = SDL_HAPTIC_INFINITY;
    effect.constant.level = 0;
    joystick.effect = SDL_HapticNewEffect(joystick.haptic, &effect);
    return joystick.effect != NO_EFFECT;
}

bool host_set_constant_force(t_host_joystick& joystick, int32_t magnitude)
{
    t_joystick_lock lock;
    if (joystick.effect == NO_EFFECT) {
        return false;
    }
    const int32_t clamped = std::clamp(magnitude, -HOST_FORCE_FULL, HOST_FORCE_FULL);
    joystick.constant_force.constant.level =
        static_cast<Sint16>(clamped * HAPTIC_LEVEL_FULL / HOST_FORCE_FULL);
    return SDL_HapticUpdateEffect(joystick.haptic, joystick.effect, &joystick.constant_force) == 0;
}

bool host_start_constant_force(t_host_joystick& joystick)
{
    t_joystick_lock lock;
    if (joystick.effect == NO_EFFECT) {
        return false;
    }
    if (!joystick.started) {
        joystick.started = SDL_HapticRunEffect(joystick.haptic, joystick.effect, 1) == 0;
    }
    return joystick.started;
}
