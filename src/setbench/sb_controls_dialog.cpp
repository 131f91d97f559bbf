#include "sb_controls_dialog.h"

#include "sb_files.h"
#include "sb_string_ids.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int CAPTURE_INTERVAL = 20;        // milliseconds between reads of the controller
constexpr int CAPTURE_TIMEOUT_TICKS = 250;  // reads, 5 seconds
constexpr int AXIS_CAPTURE_TRAVEL = 16000;  // of 32767: how far an axis must move to count
constexpr int NO_CONTROLLER_ENTRY = -1;     // data of the controller box's entry for no device
constexpr int UNPLUGGED_ENTRY = -2;         // data of the entry of a stored controller not attached now

}  // namespace

t_controls_dialog::t_controls_dialog(const t_string_table& label_strings, const QString& map_file,
                                     QWidget* parent)
    : QDialog(parent), strings(label_strings), file(map_file)
{
    setWindowTitle(lookup_string(strings, STR_CONTROLS_CAPTION));
    if (std::optional<QByteArray> bytes = read_small_file(file))
        map = parse_action_map(*bytes);
    if (joysticks.is_open()) {
        if (std::optional<std::vector<t_controller>> listed = list_controllers()) {
            attached = std::move(*listed);
            controllers_listed = true;
        }
    }

    tabs = new QTabWidget(this);
    tabs->addTab(make_player_page(0), lookup_string(strings, STR_PLAYER_ONE));
    tabs->addTab(make_player_page(1), lookup_string(strings, STR_PLAYER_TWO));

    set_button = new QPushButton(lookup_string(strings, STR_SET_BUTTON), this);
    clear_button = new QPushButton(lookup_string(strings, STR_CLEAR_BUTTON), this);
    default_button = new QPushButton(lookup_string(strings, STR_DEFAULT_BUTTON), this);
    status = new QLabel(lookup_string(strings, STR_CAPTURE_HINT), this);
    status->setWordWrap(true);
    QHBoxLayout* edit_row = new QHBoxLayout;
    edit_row->addWidget(set_button);
    edit_row->addWidget(clear_button);
    edit_row->addWidget(default_button);
    edit_row->addStretch();

    QDialogButtonBox* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(lookup_string(strings, STR_OK), QDialogButtonBox::AcceptRole);
    buttons->addButton(lookup_string(strings, STR_CANCEL), QDialogButtonBox::RejectRole);
    ok->setDefault(true);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(edit_row);
    layout->addWidget(status);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &t_controls_dialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &t_controls_dialog::reject);
    connect(set_button, &QPushButton::clicked, this, &t_controls_dialog::start_capture);
    connect(clear_button, &QPushButton::clicked, this, [this] { set_selected_binding({BINDING_NONE, 0}); });
    connect(default_button, &QPushButton::clicked, this, [this] {
        set_selected_binding({BINDING_DEFAULT, 0});
    });
    connect(&capture_timer, &QTimer::timeout, this, &t_controls_dialog::poll_capture);
    capture_timer.setInterval(CAPTURE_INTERVAL);
    resize(sizeHint().expandedTo(QSize(460, 520)));
}

t_controls_dialog::~t_controls_dialog()
{
    if (capture_joystick != nullptr)
        SDL_JoystickClose(capture_joystick);
}

QWidget* t_controls_dialog::make_player_page(int player)
{
    QWidget* page = new QWidget(this);
    t_player_widgets& widgets = players[player];
    QLabel* label = new QLabel(lookup_string(strings, STR_CONTROLLER_LABEL), page);
    widgets.controller = new QComboBox(page);
    widgets.controller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(widgets.controller);

    widgets.controller->addItem(lookup_string(strings, STR_NO_CONTROLLER), NO_CONTROLLER_ENTRY);
    for (const t_controller& controller : attached)
        widgets.controller->addItem(QString::fromStdString(controller.name), controller.device_index);
    const t_player_map& player_map = map[player];
    auto stored = std::ranges::find(attached, player_map.device, &t_controller::guid);
    if (player == 1 && stored != attached.end() && map[0].device == player_map.device) {
        // Both players name one product: the game gives the second player the next such device.
        stored = std::find_if(std::next(stored), attached.end(), [&](const t_controller& controller) {
            return controller.guid == player_map.device;
        });
    }
    if (player_map.device.empty()) {
        // The first controller is the first player's until the user says otherwise; the second
        // player gets one only by choice.
        if (player == 0 && !attached.empty()) {
            widgets.controller->setCurrentIndex(1);
            choose_controller(player, 1);
        }
    } else if (stored != attached.end()) {
        widgets.controller->setCurrentIndex(static_cast<int>(stored - attached.begin()) + 1);
    } else {
        // Keep a controller that is unplugged now; its map stays as it is.
        QString name = QString::fromStdString(player_map.name.empty() ? player_map.device : player_map.name);
        widgets.controller->addItem(lookup_string(strings, STR_NOT_ATTACHED).arg(name), UNPLUGGED_ENTRY);
        widgets.controller->setCurrentIndex(widgets.controller->count() - 1);
    }

    widgets.table = new QTableWidget(ACTION_COUNT, 2, page);
    widgets.table->setHorizontalHeaderLabels(
        {lookup_string(strings, STR_ACTION_COLUMN), lookup_string(strings, STR_CONTROL_COLUMN)});
    widgets.table->verticalHeader()->hide();
    widgets.table->verticalHeader()->setDefaultSectionSize(widgets.table->fontMetrics().height() + 6);
    widgets.table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    widgets.table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    widgets.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    widgets.table->setSelectionMode(QAbstractItemView::SingleSelection);
    widgets.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int action = 0; action < ACTION_COUNT; ++action)
        widgets.table->setItem(action, 0,
                               new QTableWidgetItem(lookup_string(strings, STR_FIRST_ACTION + action)));
    widgets.table->setCurrentCell(0, 0);
    show_bindings(player);

    connect(widgets.controller, &QComboBox::activated, this,
            [this, player](int entry) { choose_controller(player, entry); });
    connect(widgets.table, &QTableWidget::cellDoubleClicked, this, [this] { start_capture(); });

    QHBoxLayout* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(widgets.controller, 1);
    QVBoxLayout* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(widgets.table, 1);
    return page;
}

void t_controls_dialog::choose_controller(int player, int entry)
{
    int device_index = players[player].controller->itemData(entry).toInt();
    t_player_map& player_map = map[player];
    if (device_index == NO_CONTROLLER_ENTRY)
        player_map = {};
    auto found = std::ranges::find(attached, device_index, &t_controller::device_index);
    if (found == attached.end()) {
        if (players[player].table != nullptr)
            show_bindings(player);
        return;
    }
    if (player_map.device != found->guid) {
        // Another controller's buttons mean other things: start from its defaults.
        player_map.bindings = {};
    }
    player_map.device = found->guid;
    player_map.name = found->name;
    if (players[player].table != nullptr)
        show_bindings(player);
}

QString t_controls_dialog::binding_text(const t_binding& binding) const
{
    switch (binding.kind) {
    case BINDING_NONE:
        return lookup_string(strings, STR_BINDING_NONE);
    case BINDING_AXIS:
        return lookup_string(strings, STR_BINDING_AXIS).arg(binding.number + 1);
    case BINDING_BUTTON:
        return lookup_string(strings, STR_BINDING_BUTTON).arg(binding.number + 1);
    default:
        return lookup_string(strings, STR_BINDING_DEFAULT);
    }
}

void t_controls_dialog::show_bindings(int player)
{
    QTableWidget* table = players[player].table;
    for (int action = 0; action < ACTION_COUNT; ++action)
        table->setItem(action, 1, new QTableWidgetItem(binding_text(map[player].bindings[action])));
}

int t_controls_dialog::shown_player() const
{
    return std::clamp(tabs->currentIndex(), 0, PLAYER_COUNT - 1);
}

void t_controls_dialog::set_selected_binding(t_binding binding)
{
    int player = shown_player();
    int action = players[player].table->currentRow();
    if (action < 0 || action >= ACTION_COUNT)
        return;
    map[player].bindings[action] = binding;
    show_bindings(player);
}

void t_controls_dialog::start_capture()
{
    if (is_capturing())
        return;
    int player = shown_player();
    int action = players[player].table->currentRow();
    int device_index = players[player].controller->currentData().toInt();
    if (action < 0 || device_index < 0)
        return;
    capture_joystick = SDL_JoystickOpen(device_index);
    if (capture_joystick == nullptr) {
        std::fprintf(stderr, "Failed to open the controller: %s\n", SDL_GetError());
        return;
    }
    capture_player = player;
    capture_action = action;
    capture_ticks = 0;
    SDL_JoystickUpdate();
    rest_axes.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumAxes(capture_joystick))), 0);
    for (std::size_t axis = 0; axis < rest_axes.size(); ++axis)
        rest_axes[axis] = SDL_JoystickGetAxis(capture_joystick, static_cast<int>(axis));
    rest_buttons.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumButtons(capture_joystick))),
                        false);
    for (std::size_t button = 0; button < rest_buttons.size(); ++button)
        rest_buttons[button] = SDL_JoystickGetButton(capture_joystick, static_cast<int>(button)) != 0;
    status->setText(lookup_string(strings, action_takes_axis(action) ? STR_MOVE_AXIS : STR_PRESS_BUTTON)
                        .arg(lookup_string(strings, STR_FIRST_ACTION + action)));
    tabs->setEnabled(false);
    capture_timer.start();
}

void t_controls_dialog::poll_capture()
{
    if (!is_capturing())
        return;
    SDL_JoystickUpdate();
    std::optional<t_binding> captured;
    if (action_takes_axis(capture_action)) {
        for (std::size_t axis = 0; axis < rest_axes.size() && !captured; ++axis) {
            int position = SDL_JoystickGetAxis(capture_joystick, static_cast<int>(axis));
            if (std::abs(position - rest_axes[axis]) >= AXIS_CAPTURE_TRAVEL)
                captured = t_binding{BINDING_AXIS, static_cast<int>(axis)};
        }
    } else {
        for (std::size_t button = 0; button < rest_buttons.size() && !captured; ++button) {
            bool down = SDL_JoystickGetButton(capture_joystick, static_cast<int>(button)) != 0;
            if (down && !rest_buttons[button])
                captured = t_binding{BINDING_BUTTON, static_cast<int>(button)};
            rest_buttons[button] = down;
        }
    }
    if (captured) {
        map[capture_player].bindings[capture_action] = *captured;
        show_bindings(capture_player);
        stop_capture(lookup_string(strings, STR_CAPTURE_HINT));
    } else if (++capture_ticks >= CAPTURE_TIMEOUT_TICKS) {
        stop_capture(lookup_string(strings, STR_CAPTURE_HINT));
    }
}

void t_controls_dialog::stop_capture(const QString& status_text)
{
    capture_timer.stop();
    SDL_JoystickClose(capture_joystick);
    capture_joystick = nullptr;
    tabs->setEnabled(true);
    status->setText(status_text);
}

bool t_controls_dialog::save()
{
    QString error;
    if (save_file_atomically(file, format_action_map(map), error))
        return true;
    std::fprintf(stderr, "Error writing %s: %s\n", qPrintable(file), qPrintable(error));
    QMessageBox::warning(this, lookup_string(strings, STR_ERROR_CAPTION),
                         lookup_string(strings, STR_SAVE_FAILED).arg(file, error));
    return false;
}

void t_controls_dialog::accept()
{
    if (is_capturing())
        stop_capture(lookup_string(strings, STR_CAPTURE_HINT));
    if (save())
        QDialog::accept();
}
