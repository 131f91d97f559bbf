// Game controllers as the game will find them: SDL joysticks, known by GUID.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr int MAX_CONTROLLERS = 16;
inline constexpr std::size_t MAX_CONTROLLER_NAME = 63;  // bytes

struct t_controller {
    int device_index;  // SDL's index while the list is fresh
    std::string guid;  // 32 lower-case hexadecimal digits
    std::string name;  // at most MAX_CONTROLLER_NAME bytes
    int axis_count;
    int button_count;
};

// Opens the joystick subsystem for the life of the object; controllers can be listed and read meanwhile.
class t_joystick_session {
public:
    t_joystick_session();
    ~t_joystick_session();
    t_joystick_session(const t_joystick_session&) = delete;
    t_joystick_session& operator=(const t_joystick_session&) = delete;
    bool is_open() const { return open; }

private:
    bool open = false;
};

// At most MAX_CONTROLLERS, in SDL's order; later ones are left out. Empty when the attached
// devices cannot be listed.
std::optional<std::vector<t_controller>> list_controllers();

// Cuts a name to at most limit bytes without splitting a UTF-8 character.
std::string truncate_utf8(std::string text, std::size_t limit);
