// The four pages of the configuration dialog.
#pragma once

#include "sb_hardware.h"
#include "sb_language.h"
#include "sb_settings.h"

#include <QWidget>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// Sets a control's text to the label of that id, or to an empty text when the table has no such label.
void set_control_text_from_id(const t_string_table& strings, int id, QLabel* control);
void set_control_text_from_id(const t_string_table& strings, int id, QAbstractButton* control);
void set_control_text_from_id(const t_string_table& strings, int id, QGroupBox* control);

class t_display_page : public QWidget {
    Q_OBJECT
public:
    t_display_page(const t_hardware& hardware, const t_loaded_settings& loaded, QWidget* parent = nullptr);
    void reload_texts(const t_string_table& strings);
    QString adapter_text() const;
    QString resolution_text() const;
    bool full_screen() const;
    QComboBox* adapter_box() const { return adapters; }
    QComboBox* resolution_box() const { return resolutions; }
    QRadioButton* windowed_button() const { return windowed; }

private:
    void init_display_page(const t_hardware& hardware, const t_loaded_settings& loaded);
    void build_adapter_list(const std::vector<std::string>& displays);

    QLabel* adapter_label;
    QComboBox* adapters;
    QLabel* resolution_label;
    QComboBox* resolutions;
    QLabel* window_mode_label;
    QRadioButton* fullscreen;
    QRadioButton* windowed;
};

class t_audio_page : public QWidget {
    Q_OBJECT
public:
    t_audio_page(const t_hardware& hardware, const t_loaded_settings& loaded, QWidget* parent = nullptr);
    void reload_texts(const t_string_table& strings);
    QString device_text() const;
    QComboBox* device_box() const { return devices; }

private:
    void enumerate_sound_devices(const t_hardware& hardware, const t_loaded_settings& loaded);

    QLabel* device_label;
    QComboBox* devices;
};

class t_detail_page : public QWidget {
    Q_OBJECT
public:
    t_detail_page(const t_graphics_caps& caps, const t_loaded_settings& loaded, QWidget* parent = nullptr);
    // Texts, and the level buttons laid out for the language.
    void init_detail_page(const t_string_table& strings, t_language language);
    int get_detail_flags() const;
    int model_detail() const { return model_level; }
    int visual_range() const { return visual_level; }
    QTreeWidgetItem* detail_item(int index) const { return items[index]; }
    QRadioButton* model_button(int level) const { return model_buttons[level]; }

private:
    QLabel* options_label;
    QTreeWidget* tree;
    std::array<QTreeWidgetItem*, 2> items;
    QGroupBox* model_group;
    QGroupBox* visual_group;
    std::array<QRadioButton*, 3> model_buttons;
    std::array<QRadioButton*, 3> visual_buttons;
    int model_level = DETAIL_MEDIUM;  // t_detail_level
    int visual_level = DETAIL_HIGH;   // t_detail_level
};

class t_language_page : public QWidget {
    Q_OBJECT
public:
    explicit t_language_page(QWidget* parent = nullptr);
    void reload_texts(const t_string_table& strings, t_language language);
    QListWidget* language_list() const { return languages; }
    t_language selected_language() const;

signals:
    void language_chosen(t_language language);

private:
    void fill_language_list();
    void on_language_selected(int row_index);
    void show_flag(t_language language);

    QLabel* prompt;
    QListWidget* languages;
    QLabel* flag;
};
