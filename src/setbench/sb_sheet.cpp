#include "sb_sheet.h"

#include "sb_controls_dialog.h"
#include "sb_files.h"
#include "sb_pictures.h"
#include "sb_string_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QString settings_file(const t_sheet_paths& paths)
{
    return paths.program_folder + QLatin1Char('/') +
           QString::fromUtf8(SETTINGS_FILE_NAME.data(), SETTINGS_FILE_NAME.size());
}

}  // namespace

t_sheet_paths paths_beside_program(const QString& program_folder)
{
    return {program_folder, language_value_file(),
            QDir(program_folder).absoluteFilePath(QStringLiteral("../kvr"))};
}

t_loaded_settings load_tool_settings(const QString& file)
{
    std::optional<QByteArray> bytes = read_small_file(file);
    if (!bytes)
        return {};
    return parse_tool_settings(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

t_config_sheet::t_config_sheet(const t_hardware& hardware, const t_sheet_paths& sheet_paths, QWidget* parent)
    : QDialog(parent), paths(sheet_paths)
{
    setWindowIcon(make_program_icon());
    loaded = load_tool_settings(settings_file(paths));

    page_tabs = new QTabWidget(this);
    display_page = new t_display_page(hardware, loaded, page_tabs);
    audio_page = new t_audio_page(hardware, loaded, page_tabs);
    detail_page = new t_detail_page(hardware.caps, loaded, page_tabs);
    language_choice_page = new t_language_page(page_tabs);
    page_tabs->addTab(display_page, QString());
    page_tabs->addTab(audio_page, QString());
    page_tabs->addTab(detail_page, QString());
    page_tabs->addTab(language_choice_page, QString());

    play = new QPushButton(this);
    controllers = new QPushButton(this);
    ok = new QPushButton(this);
    cancel = new QPushButton(this);
    ok->setDefault(true);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(play);
    buttons->addWidget(controllers);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(page_tabs, 1);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &t_config_sheet::accept);
    connect(cancel, &QPushButton::clicked, this, &t_config_sheet::reject);
    connect(play, &QPushButton::clicked, this, &t_config_sheet::start_game);
    connect(controllers, &QPushButton::clicked, this, &t_config_sheet::configure_game_controls);
    connect(page_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == PAGE_LANGUAGE && !language_page_shown) {
            language_page_shown = true;
            load_language_module(read_language_setting(paths.language_file, current_language));
        }
    });
    connect(language_choice_page, &t_language_page::language_chosen, this,
            &t_config_sheet::load_language_module);

    current_language = read_language_setting(paths.language_file, current_language);
    load_language_module(current_language);
    resize(sizeHint().expandedTo(QSize(480, 300)));
}

void t_config_sheet::load_language_module(t_language language)
{
    current_language = clamp_language(language);
    strings = load_string_table(paths.program_folder, current_language);
    reload_page_texts();
}

void t_config_sheet::reload_page_texts()
{
    display_page->reload_texts(strings);
    audio_page->reload_texts(strings);
    detail_page->init_detail_page(strings, current_language);
    language_choice_page->reload_texts(strings, current_language);
    setWindowTitle(lookup_string(strings, STR_SHEET_CAPTION));
    set_control_text_from_id(strings, STR_PLAY_BUTTON, play);
    set_control_text_from_id(strings, STR_CONTROLLERS_BUTTON, controllers);
    set_control_text_from_id(strings, STR_OK, ok);
    set_control_text_from_id(strings, STR_CANCEL, cancel);
    page_tabs->setTabText(PAGE_DISPLAY, lookup_string(strings, STR_DISPLAY_TAB));
    page_tabs->setTabText(PAGE_AUDIO, lookup_string(strings, STR_AUDIO_TAB));
    page_tabs->setTabText(PAGE_DETAIL, lookup_string(strings, STR_DETAIL_TAB));
    page_tabs->setTabText(PAGE_LANGUAGE, lookup_string(strings, STR_LANGUAGE_TAB));
}

t_tool_settings t_config_sheet::gather_settings() const
{
    t_tool_settings settings;
    settings.adapter = display_page->adapter_text().toStdString();
    // A resolution that does not read as a mode keeps the one of the file, or the default.
    settings.mode = scan_screen_mode(display_page->resolution_text().toStdString())
                        .value_or(loaded.mode.value_or(DEFAULT_SCREEN_MODE));
    settings.full_screen = display_page->full_screen();
    settings.sound_device = audio_page->device_text().toStdString();
    settings.detail_flags = detail_page->get_detail_flags();
    settings.model_detail = detail_page->model_detail();
    settings.visual_range = detail_page->visual_range();
    return settings;
}

bool t_config_sheet::write_setbench_ini()
{
    const QString file = settings_file(paths);
    QString error;
    const std::string text = format_tool_settings(gather_settings());
    if (!save_file_atomically(file, QByteArray::fromStdString(text), error)) {
        std::fprintf(stderr, "Error creating setbench.ini\n%s: %s\n", qPrintable(file), qPrintable(error));
        tell_failure(lookup_string(strings, STR_SAVE_FAILED).arg(QDir::toNativeSeparators(file), error));
        return false;
    }
    if (!language_page_shown)
        return true;
    const int value = language_value(language_choice_page->selected_language());
    if (!write_stored_value(paths.language_file, LANGUAGE_VALUE_NAME, value, error)) {
        std::fprintf(stderr, "Error writing %s: %s\n", qPrintable(paths.language_file), qPrintable(error));
        tell_failure(lookup_string(strings, STR_SAVE_FAILED)
                         .arg(QDir::toNativeSeparators(paths.language_file), error));
        return false;
    }
    return true;
}

void t_config_sheet::accept()
{
    // A failed save keeps the dialog open, so the choices are not lost.
    if (write_setbench_ini())
        QDialog::accept();
}

void t_config_sheet::start_game()
{
    write_setbench_ini();
    const QString game_folder = QFileInfo(paths.game_program).absolutePath();
    if (!QProcess::startDetached(paths.game_program, {}, game_folder)) {
        static constexpr char FAILURE[] = "Error running kvr\n";
        std::fprintf(stderr, "%s%s\n", FAILURE, qPrintable(paths.game_program));
        QMessageBox::warning(this, QStringLiteral("Error"), QString::fromLatin1(FAILURE).trimmed());
    }
    QDialog::accept();
}

void t_config_sheet::configure_game_controls()
{
    t_controls_dialog dialog(strings, paths.program_folder + QStringLiteral("/actionmap.ini"), this);
    if (dialog.is_ready())
        dialog.exec();
}

void t_config_sheet::tell_failure(const QString& text)
{
    QMessageBox::warning(this, lookup_string(strings, STR_ERROR_CAPTION), text);
}
