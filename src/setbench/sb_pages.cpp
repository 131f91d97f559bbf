#include "sb_pages.h"

#include "sb_pictures.h"
#include "sb_string_ids.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int PAGE_PICTURE_HEIGHT = 96;  // pixels
constexpr int FLAG_HEIGHT = 60;          // pixels

QString to_qstring(const std::string& text)
{
    return QString::fromStdString(text);
}

// Sets an editable box's text to the entry equal to stored (case ignored), if it has one.
void select_matching_entry(QComboBox* box, const std::string& stored)
{
    int index = box->findText(to_qstring(stored), Qt::MatchFixedString);
    if (index >= 0) {
        box->setCurrentIndex(index);
        box->setEditText(to_qstring(stored));
    }
}

QComboBox* make_editable_box(QWidget* parent)
{
    QComboBox* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QLabel* make_panel_picture(QWidget* parent)
{
    QLabel* picture = new QLabel(parent);
    picture->setPixmap(draw_panel_picture(QSize(360, PAGE_PICTURE_HEIGHT)));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

// Widths of the level buttons, in dialog pixels, for languages whose "Low" is short or long.
struct t_level_widths {
    std::array<int, 3> width;  // Low, Medium, High
};
constexpr t_level_widths SHORT_LOW_WIDTHS = {{44, 62, 47}};
constexpr t_level_widths LONG_LOW_WIDTHS = {{55, 51, 47}};

const t_level_widths& level_widths_for(t_language language)
{
    switch (language) {
    case LANGUAGE_GERMAN:
    case LANGUAGE_ITALIAN:
    case LANGUAGE_PORTUGUESE:
        return LONG_LOW_WIDTHS;
    default:
        return SHORT_LOW_WIDTHS;
    }
}

}  // namespace

void set_control_text_from_id(const t_string_table& strings, int id, QLabel* control)
{
    control->setText(lookup_string(strings, id));
}

void set_control_text_from_id(const t_string_table& strings, int id, QAbstractButton* control)
{
    control->setText(lookup_string(strings, id));
}

void set_control_text_from_id(const t_string_table& strings, int id, QGroupBox* control)
{
    control->setTitle(lookup_string(strings, id));
}

// ---------------------------------------------------------------- Display

t_display_page::t_display_page(const t_hardware& hardware, const t_loaded_settings& loaded, QWidget* parent)
    : QWidget(parent)
{
    adapter_label = new QLabel(this);
    adapters = make_editable_box(this);
    resolution_label = new QLabel(this);
    resolutions = make_editable_box(this);
    window_mode_label = new QLabel(this);
    fullscreen = new QRadioButton(this);
    windowed = new QRadioButton(this);
    adapter_label->setBuddy(adapters);
    resolution_label->setBuddy(resolutions);

    QGridLayout* grid = new QGridLayout;
    grid->addWidget(adapter_label, 0, 0);
    grid->addWidget(adapters, 0, 1);
    grid->addWidget(resolution_label, 1, 0);
    grid->addWidget(resolutions, 1, 1);
    grid->addWidget(window_mode_label, 2, 0);
    QHBoxLayout* window_modes = new QHBoxLayout;
    window_modes->addWidget(fullscreen);
    window_modes->addWidget(windowed);
    window_modes->addStretch();
    grid->addLayout(window_modes, 2, 1);
    grid->setColumnStretch(1, 1);
    QVBoxLayout* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addStretch();
    page->addWidget(make_panel_picture(this));

    init_display_page(hardware, loaded);
}

void t_display_page::init_display_page(const t_hardware& hardware, const t_loaded_settings& loaded)
{
    // The first entry is chosen unless the stored one is still there.
    build_adapter_list(hardware.displays);
    if (loaded.adapter)
        select_matching_entry(adapters, *loaded.adapter);

    for (t_screen_mode mode : build_mode_list(hardware.modes))
        resolutions->addItem(to_qstring(format_screen_mode(mode)));
    if (loaded.mode)
        resolutions->setEditText(to_qstring(format_screen_mode(*loaded.mode)));
    else if (hardware.current_mode)
        resolutions->setEditText(to_qstring(format_screen_mode(DEFAULT_SCREEN_MODE)));
    else
        resolutions->setEditText(QString());

    fullscreen->setChecked(loaded.full_screen.value_or(true));
    windowed->setChecked(!loaded.full_screen.value_or(true));
}

void t_display_page::build_adapter_list(const std::vector<std::string>& displays)
{
    // The adapter box is sorted.
    std::vector<std::string> names = displays;
    std::ranges::sort(names);
    for (const std::string& name : names)
        adapters->addItem(to_qstring(name));
    if (names.empty())
        adapters->addItem(
            QString::fromUtf8(SETTINGS_TEXT_PLACEHOLDER.data(), SETTINGS_TEXT_PLACEHOLDER.size()));
    adapters->setCurrentIndex(0);
}

void t_display_page::reload_texts(const t_string_table& strings)
{
    set_control_text_from_id(strings, STR_ADAPTER_LABEL, adapter_label);
    set_control_text_from_id(strings, STR_RESOLUTION_LABEL, resolution_label);
    set_control_text_from_id(strings, STR_WINDOW_MODE_LABEL, window_mode_label);
    set_control_text_from_id(strings, STR_FULL_SCREEN, fullscreen);
    set_control_text_from_id(strings, STR_WINDOWED, windowed);
}

QString t_display_page::adapter_text() const
{
    return adapters->currentText();
}

QString t_display_page::resolution_text() const
{
    return resolutions->currentText();
}

bool t_display_page::full_screen() const
{
    return fullscreen->isChecked();
}

// ---------------------------------------------------------------- Audio

t_audio_page::t_audio_page(const t_hardware& hardware, const t_loaded_settings& loaded, QWidget* parent)
    : QWidget(parent)
{
    device_label = new QLabel(this);
    devices = make_editable_box(this);
    device_label->setBuddy(devices);
    QHBoxLayout* row = new QHBoxLayout;
    row->addWidget(device_label);
    row->addWidget(devices, 1);
    QVBoxLayout* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addStretch();
    page->addWidget(make_panel_picture(this));

    enumerate_sound_devices(hardware, loaded);
}

void t_audio_page::enumerate_sound_devices(const t_hardware& hardware, const t_loaded_settings& loaded)
{
    for (const std::string& name : hardware.sound_devices)
        devices->addItem(to_qstring(name));
    if (hardware.sound_devices.empty())
        devices->addItem(
            QString::fromUtf8(SETTINGS_TEXT_PLACEHOLDER.data(), SETTINGS_TEXT_PLACEHOLDER.size()));
    devices->setCurrentIndex(0);
    if (loaded.sound_device)
        select_matching_entry(devices, *loaded.sound_device);
}

void t_audio_page::reload_texts(const t_string_table& strings)
{
    set_control_text_from_id(strings, STR_SOUND_DEVICE_LABEL, device_label);
}

QString t_audio_page::device_text() const
{
    return devices->currentText();
}

// ---------------------------------------------------------------- Detail Level

t_detail_page::t_detail_page(const t_graphics_caps& caps, const t_loaded_settings& loaded, QWidget* parent)
    : QWidget(parent)
{
    options_label = new QLabel(this);
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setColumnCount(1);
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QTreeWidgetItem*& item : items) {
        item = new QTreeWidgetItem(tree);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, Qt::Unchecked);
    }
    tree->setFixedHeight(tree->sizeHintForRow(0) * 2 + tree->frameWidth() * 2 + 4);

    auto make_group = [this](QGroupBox*& group, std::array<QRadioButton*, 3>& buttons, int& level) {
        group = new QGroupBox(this);
        QHBoxLayout* row = new QHBoxLayout(group);
        QButtonGroup* exclusive = new QButtonGroup(group);
        for (int index = 0; index < 3; ++index) {
            buttons[index] = new QRadioButton(group);
            exclusive->addButton(buttons[index], index);
            row->addWidget(buttons[index]);
        }
        row->addStretch();
        connect(exclusive, &QButtonGroup::idClicked, this, [&level](int clicked) { level = clicked; });
    };
    make_group(model_group, model_buttons, model_level);
    make_group(visual_group, visual_buttons, visual_level);

    QVBoxLayout* page = new QVBoxLayout(this);
    page->addWidget(options_label);
    page->addWidget(tree);
    page->addWidget(model_group);
    page->addWidget(visual_group);
    page->addStretch();

    if (!allows_high_model_detail(caps))
        model_buttons[DETAIL_HIGH]->setEnabled(false);
    int flags = loaded.detail_flags.value_or(default_detail_flags(caps));
    items[0]->setCheckState(0, (flags & DETAIL_FLAG_TEXTURES) ? Qt::Checked : Qt::Unchecked);
    items[1]->setCheckState(0, (flags & DETAIL_FLAG_EFFECTS) ? Qt::Checked : Qt::Unchecked);
    // A stored level is kept even where the device can no longer offer it: the user can still choose
    // another, and the file is not changed behind the user's back.
    model_level = loaded.model_detail.value_or(default_model_detail(caps));
    visual_level = loaded.visual_range.value_or(DETAIL_HIGH);
    model_buttons[model_level]->setChecked(true);
    visual_buttons[visual_level]->setChecked(true);
}

void t_detail_page::init_detail_page(const t_string_table& strings, t_language language)
{
    set_control_text_from_id(strings, STR_DETAIL_OPTIONS_LABEL, options_label);
    items[0]->setText(0, lookup_string(strings, STR_TEXTURES_ITEM));
    items[1]->setText(0, lookup_string(strings, STR_EFFECTS_ITEM));
    set_control_text_from_id(strings, STR_MODEL_DETAIL_GROUP, model_group);
    set_control_text_from_id(strings, STR_VISUAL_RANGE_GROUP, visual_group);
    // Dialog pixels are about a quarter of the average character width.
    const double dialog_pixel = fontMetrics().averageCharWidth() / 4.0 * 1.5;
    const t_level_widths& widths = level_widths_for(language);
    constexpr int LEVEL_STRINGS[3] = {STR_LOW, STR_MEDIUM, STR_HIGH};
    for (int level = 0; level < 3; ++level) {
        for (QRadioButton* button : {model_buttons[level], visual_buttons[level]}) {
            set_control_text_from_id(strings, LEVEL_STRINGS[level], button);
            button->setMinimumWidth(static_cast<int>(widths.width[level] * dialog_pixel));
        }
    }
}

int t_detail_page::get_detail_flags() const
{
    int flags = 0;
    if (items[0]->checkState(0) == Qt::Checked)
        flags |= DETAIL_FLAG_TEXTURES;
    if (items[1]->checkState(0) == Qt::Checked)
        flags |= DETAIL_FLAG_EFFECTS;
    return flags;
}

// ---------------------------------------------------------------- Language

t_language_page::t_language_page(QWidget* parent) : QWidget(parent)
{
    prompt = new QLabel(this);
    prompt->setWordWrap(true);
    languages = new QListWidget(this);
    fill_language_list();
    languages->setIconSize(QSize(32, 16));
    languages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    languages->setMaximumWidth(200);
    flag = new QLabel(this);
    flag->setAlignment(Qt::AlignCenter);
    flag->setMinimumSize(FLAG_HEIGHT * 2 + 8, FLAG_HEIGHT + 8);

    QHBoxLayout* row = new QHBoxLayout;
    row->addWidget(languages);
    row->addWidget(flag, 1);
    QVBoxLayout* page = new QVBoxLayout(this);
    page->addWidget(prompt);
    page->addLayout(row, 1);

    connect(languages, &QListWidget::currentRowChanged, this, &t_language_page::on_language_selected);
}

// The list position is the language index.
void t_language_page::fill_language_list()
{
    for (const t_language_row& row : LANGUAGE_ROWS) {
        QListWidgetItem* item =
            new QListWidgetItem(QString::fromUtf8(row.list_text.data(), row.list_text.size()), languages);
        item->setIcon(QIcon(draw_flag(static_cast<t_language>(&row - LANGUAGE_ROWS.data()), 16)));
    }
}

void t_language_page::on_language_selected(int row_index)
{
    if (row_index < 0)
        return;
    t_language language = clamp_language(row_index);
    show_flag(language);
    emit language_chosen(language);
}

void t_language_page::reload_texts(const t_string_table& strings, t_language language)
{
    set_control_text_from_id(strings, STR_LANGUAGE_LABEL, prompt);
    QSignalBlocker quiet(languages);
    languages->setCurrentRow(language);
    show_flag(language);
}

t_language t_language_page::selected_language() const
{
    return clamp_language(languages->currentRow());
}

void t_language_page::show_flag(t_language language)
{
    flag->setPixmap(draw_flag(language, FLAG_HEIGHT));
}
