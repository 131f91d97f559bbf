// The configuration program: run before the first game, from the game folder's config folder.
#include "sb_hardware.h"
#include "sb_instance.h"
#include "sb_language.h"
#include "sb_pictures.h"
#include "sb_sheet.h"
#include "sb_string_ids.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setWindowIcon(make_program_icon());
    t_single_instance instance;
    if (!instance.acquire())
        return 0;

    const t_sheet_paths paths = paths_beside_program(QCoreApplication::applicationDirPath());
    // A log of an earlier run of the game's configuration checks is stale once the settings change.
    QFile::remove(paths.program_folder + QStringLiteral("/config.log"));
    std::string error;
    std::optional<t_hardware> hardware = probe_hardware(error);
    if (!hardware) {
        // Nothing can be chosen without the video system, and nothing is written.
        static constexpr char FAILURE[] = "Failed to create Direct3D object\n";
        std::fprintf(stderr, "%s%s\n", FAILURE, error.c_str());
        t_string_table strings = load_string_table(
            paths.program_folder, read_language_setting(paths.language_file, LANGUAGE_ENGLISH));
        QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromLatin1(FAILURE).trimmed(),
                        QMessageBox::Ok);
        box.setInformativeText(lookup_string(strings, STR_VIDEO_FAILED).arg(QString::fromStdString(error)));
        box.exec();
        return 1;
    }
    t_config_sheet sheet(*hardware, paths);
    instance.raise_on_request(&sheet);
    sheet.exec();
    return 0;
}
