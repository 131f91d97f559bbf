// The controller set-up: choose a controller for each player and capture a control for each action.
#pragma once

#include "sb_actionmap.h"
#include "sb_controllers.h"
#include "sb_language.h"

#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

struct _SDL_Joystick;

class t_controls_dialog : public QDialog {
    Q_OBJECT
public:
    t_controls_dialog(const t_string_table& strings, const QString& map_file, QWidget* parent = nullptr);
    ~t_controls_dialog() override;

    // False when the controllers cannot be listed at all; the set-up then ends before it is shown.
    bool is_ready() const { return controllers_listed; }
    const t_action_map& action_map() const { return map; }
    // Saves the map; tells the user and returns false when it cannot be saved.
    bool save();
    void accept() override;

    // Starts waiting for a control of the selected action of the shown player.
    void start_capture();
    // Reads the controller once; ends the capture when an axis moved or a button went down.
    void poll_capture();
    bool is_capturing() const { return capture_joystick != nullptr; }

    QTabWidget* player_tabs() const { return tabs; }
    QComboBox* controller_box(int player) const { return players[player].controller; }
    QTableWidget* action_table(int player) const { return players[player].table; }

private:
    struct t_player_widgets {
        QComboBox* controller = nullptr;
        QTableWidget* table = nullptr;
    };

    QWidget* make_player_page(int player);
    void choose_controller(int player, int entry);
    void show_bindings(int player);
    void set_selected_binding(t_binding binding);
    void stop_capture(const QString& status_text);
    QString binding_text(const t_binding& binding) const;
    int shown_player() const;

    const t_string_table& strings;
    QString file;
    t_action_map map;
    t_joystick_session joysticks;
    std::vector<t_controller> attached;
    bool controllers_listed = false;

    QTabWidget* tabs;
    std::array<t_player_widgets, PLAYER_COUNT> players;
    QPushButton* set_button;
    QPushButton* clear_button;
    QPushButton* default_button;
    QLabel* status;
    QTimer capture_timer;
    int capture_player = 0;
    int capture_action = 0;
    int capture_ticks = 0;
    _SDL_Joystick* capture_joystick = nullptr;
    std::vector<int> rest_axes;      // axis positions when the capture began
    std::vector<bool> rest_buttons;  // button states when the capture began
};
