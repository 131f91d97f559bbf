// The configuration dialog: four pages, OK, Cancel, the play button and the controller set-up.
#pragma once

#include "sb_hardware.h"
#include "sb_language.h"
#include "sb_pages.h"
#include "sb_settings.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

enum t_page_index : int { PAGE_DISPLAY, PAGE_AUDIO, PAGE_DETAIL, PAGE_LANGUAGE, PAGE_COUNT };

struct t_sheet_paths {
    QString program_folder;  // holds the settings file, the action map and the label tables
    QString language_file;   // the file of the language value
    QString game_program;    // started by the play button
};

// The paths of a program that sits in the config folder of a game folder.
t_sheet_paths paths_beside_program(const QString& program_folder);

class t_config_sheet : public QDialog {
    Q_OBJECT
public:
    t_config_sheet(const t_hardware& hardware, const t_sheet_paths& paths, QWidget* parent = nullptr);

    // Writes the settings file and, once the Language page has been shown, the language value.
    // Tells the user and returns false when either cannot be saved; the old files stay whole.
    bool write_setbench_ini();
    void load_language_module(t_language language);
    t_language language() const { return current_language; }

    QTabWidget* tabs() const { return page_tabs; }
    t_display_page* display() const { return display_page; }
    t_audio_page* audio() const { return audio_page; }
    t_detail_page* detail() const { return detail_page; }
    t_language_page* language_page() const { return language_choice_page; }
    QPushButton* play_button() const { return play; }
    QPushButton* controllers_button() const { return controllers; }
    QPushButton* ok_button() const { return ok; }
    QPushButton* cancel_button() const { return cancel; }

    void accept() override;

private:
    void reload_page_texts();
    void start_game();
    void configure_game_controls();
    void tell_failure(const QString& text);
    t_tool_settings gather_settings() const;

    t_sheet_paths paths;
    t_loaded_settings loaded;
    t_string_table strings;
    t_language current_language = LANGUAGE_ENGLISH;
    bool language_page_shown = false;

    QTabWidget* page_tabs;
    t_display_page* display_page;
    t_audio_page* audio_page;
    t_detail_page* detail_page;
    t_language_page* language_choice_page;
    QPushButton* play;
    QPushButton* controllers;
    QPushButton* ok;
    QPushButton* cancel;
};

// The loaded settings of a settings file; all empty when the file is missing.
t_loaded_settings load_tool_settings(const QString& file);
