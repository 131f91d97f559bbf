// The dialog in this process, on fixed hardware, in a temporary game folder.
#include "sb_files.h"
#include "sb_sheet.h"

#include "display_lock.h"
#include "qt_application.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

t_hardware fixture_hardware()
{
    t_hardware hardware;
    hardware.displays = {"Side Screen", "Main Screen"};
    hardware.modes = {{1024, 768, 32}, {1920, 1080, 32}};
    hardware.current_mode = t_screen_mode{1920, 1080, 32};
    hardware.sound_devices = {"Speakers", "Headphones"};
    hardware.caps = {4096, 4096, 16, true, true};
    return hardware;
}

// Closes the next message box that opens and keeps its text.
void answer_next_message_box(QString& text)
{
    QTimer::singleShot(0, [&text] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                text = box->text();
                box->accept();
                return;
            }
        answer_next_message_box(text);
    });
}

class sheet_test : public testing::Test {
protected:
    void SetUp() override
    {
        test_application();
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(config_folder());
        for (const QString& name :
             QDir(QStringLiteral(KVR_SOURCE_DIR "/content/setbench")).entryList({"str_*.txt"}))
            QFile::copy(QStringLiteral(KVR_SOURCE_DIR "/content/setbench/") + name,
                        config_folder() + "/" + name);
        paths = {config_folder(), folder.filePath("xdg/Halvoran/Korvanta/registry.ini"),
                 folder.filePath("kvr")};
    }

    QString config_folder() const { return folder.filePath("config"); }
    QString settings_path() const { return config_folder() + "/setbench.ini"; }
    QByteArray settings_text() const { return read_small_file(settings_path()).value_or("(missing)"); }
    void store_language(long value)
    {
        QString error;
        ASSERT_TRUE(write_stored_value(paths.language_file, LANGUAGE_VALUE_NAME, value, error));
    }

    t_display_lock display;
    QTemporaryDir folder;
    t_sheet_paths paths;
    t_hardware hardware = fixture_hardware();
};

}  // namespace

TEST_F(sheet_test, without_a_settings_file_ok_writes_the_defaults_and_no_language_value)
{
    t_config_sheet sheet(hardware, paths);
    sheet.ok_button()->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // Sorted adapters, first entry; first sound device; flags and levels from the graphics device.
    EXPECT_EQ(settings_text(), "Main Screen\n640\n480\n16\nHAL\nF\nSpeakers\n3\n2\n2\n");
    EXPECT_FALSE(QFile::exists(paths.language_file)) << "the Language page was never shown";
}

TEST_F(sheet_test, cancel_writes_nothing)
{
    t_config_sheet sheet(hardware, paths);
    sheet.tabs()->setCurrentIndex(PAGE_LANGUAGE);
    sheet.language_page()->language_list()->setCurrentRow(LANGUAGE_FRENCH);
    sheet.cancel_button()->click();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(settings_path()));
    EXPECT_FALSE(QFile::exists(paths.language_file));
}

TEST_F(sheet_test, a_second_start_shows_the_saved_choices)
{
    {
        t_config_sheet sheet(hardware, paths);
        sheet.display()->adapter_box()->setCurrentIndex(1);
        sheet.display()->resolution_box()->setEditText("800 x 600 x 32");
        sheet.display()->windowed_button()->setChecked(true);
        sheet.audio()->device_box()->setCurrentIndex(1);
        sheet.detail()->detail_item(0)->setCheckState(0, Qt::Unchecked);
        sheet.detail()->model_button(DETAIL_LOW)->click();
        sheet.ok_button()->click();
    }
    EXPECT_EQ(settings_text(), "Side Screen\n800\n600\n32\nHAL\nW\nHeadphones\n2\n0\n2\n");

    t_config_sheet again(hardware, paths);
    EXPECT_EQ(again.display()->adapter_text(), "Side Screen");
    EXPECT_EQ(again.display()->resolution_text(), "800 x 600 x 32");
    EXPECT_FALSE(again.display()->full_screen());
    EXPECT_EQ(again.audio()->device_text(), "Headphones");
    EXPECT_EQ(again.detail()->get_detail_flags(), DETAIL_FLAG_EFFECTS);
    EXPECT_TRUE(again.detail()->model_button(DETAIL_LOW)->isChecked());
    again.ok_button()->click();
    EXPECT_EQ(settings_text(), "Side Screen\n800\n600\n32\nHAL\nW\nHeadphones\n2\n0\n2\n");
}

TEST_F(sheet_test, stored_names_that_are_gone_and_unreadable_resolutions_fall_back)
{
    QString error;
    ASSERT_TRUE(save_file_atomically(settings_path(),
                                     "Old Screen\n1280\n960\n32\nHAL\nF\nOld Card\n3\n1\n1\n", error));
    t_config_sheet sheet(hardware, paths);
    EXPECT_EQ(sheet.display()->adapter_text(), "Main Screen");
    EXPECT_EQ(sheet.audio()->device_text(), "Speakers");
    sheet.display()->resolution_box()->setEditText("as large as it goes");
    sheet.ok_button()->click();
    EXPECT_EQ(settings_text(), "Main Screen\n1280\n960\n32\nHAL\nF\nSpeakers\n3\n1\n1\n");
}

TEST_F(sheet_test, the_stored_language_chooses_the_labels)
{
    const std::pair<long, const char*> cases[] = {{1031, "Anzeige"}, {2058, "Pantalla"}, {3084, "Affichage"},
                                                  {2070, "Ecrã"},    {1040, "Schermo"},  {2057, "Display"}};
    for (auto [value, display_tab] : cases) {
        store_language(value);
        t_config_sheet sheet(hardware, paths);
        EXPECT_EQ(sheet.tabs()->tabText(PAGE_DISPLAY), QString::fromUtf8(display_tab)) << value;
    }
}

TEST_F(sheet_test, choosing_a_language_relabels_everything_at_once_and_ok_stores_it)
{
    store_language(9);
    QString error;
    ASSERT_TRUE(write_stored_value(paths.language_file, "Volume", 80, error));
    t_config_sheet sheet(hardware, paths);
    sheet.tabs()->setCurrentIndex(PAGE_LANGUAGE);
    EXPECT_EQ(sheet.language_page()->language_list()->currentRow(), LANGUAGE_ENGLISH);
    sheet.language_page()->language_list()->setCurrentRow(LANGUAGE_GERMAN);
    EXPECT_EQ(sheet.windowTitle(), "Korvanta-Konfiguration");
    EXPECT_EQ(sheet.tabs()->tabText(PAGE_DETAIL), "Detailstufe");
    EXPECT_EQ(sheet.cancel_button()->text(), "Abbrechen");
    EXPECT_EQ(sheet.detail()->model_button(DETAIL_LOW)->text(), "Niedrig");
    EXPECT_EQ(sheet.display()->windowed_button()->text(), "Fenster");
    sheet.ok_button()->click();
    EXPECT_EQ(read_small_file(paths.language_file).value(), "Language=7\nVolume=80\n");
}

TEST_F(sheet_test, a_failed_save_tells_the_user_and_leaves_the_old_file_whole)
{
    const QByteArray old_file = "Main Screen\n1024\n768\n32\nHAL\nW\nSpeakers\n3\n1\n1\n";
    QString error;
    ASSERT_TRUE(save_file_atomically(settings_path(), old_file, error));
    t_config_sheet sheet(hardware, paths);
    sheet.display()->resolution_box()->setEditText("1600 x 1200 x 32");

    // Files may not grow past a few bytes: the new file cannot be written, whoever runs the test.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 8;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    QString told;
    answer_next_message_box(told);
    sheet.ok_button()->click();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(told.contains("setbench.ini")) << told.toStdString();
    EXPECT_NE(sheet.result(), QDialog::Accepted) << "the dialog stays open with the choices";
    EXPECT_EQ(settings_text(), old_file);
    EXPECT_EQ(QDir(config_folder()).entryList({"setbench.ini*"}), QStringList{"setbench.ini"});
}

TEST_F(sheet_test, the_play_button_saves_and_starts_the_game_in_its_folder)
{
    const QString marker = folder.filePath("started-in");
    QFile game(paths.game_program);
    ASSERT_TRUE(game.open(QIODevice::WriteOnly));
    game.write("#!/bin/sh\npwd > started-in\n");
    game.close();
    game.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    t_config_sheet sheet(hardware, paths);
    sheet.play_button()->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(settings_path()));
    for (int wait = 0; wait < 100 && !QFile::exists(marker); ++wait)
        QThread::msleep(20);
    EXPECT_EQ(read_small_file(marker).value_or("").trimmed(), QDir(folder.path()).canonicalPath().toUtf8());
}

TEST_F(sheet_test, a_missing_game_is_reported_and_the_dialog_closes_all_the_same)
{
    t_config_sheet sheet(hardware, paths);
    QString told;
    answer_next_message_box(told);
    sheet.play_button()->click();
    EXPECT_EQ(told, "Error running kvr");
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(settings_path()));
}

TEST_F(sheet_test, a_device_without_compressed_textures_cannot_choose_high_models)
{
    hardware.caps = {256, 256, 4, false, true};
    t_config_sheet sheet(hardware, paths);
    EXPECT_FALSE(sheet.detail()->model_button(DETAIL_HIGH)->isEnabled());
    sheet.ok_button()->click();
    EXPECT_EQ(settings_text(), "Main Screen\n640\n480\n16\nHAL\nF\nSpeakers\n2\n1\n2\n");

    // A stored High stays as it was; only choosing it again is barred.
    QString error;
    ASSERT_TRUE(save_file_atomically(settings_path(),
                                     "Main Screen\n640\n480\n16\nHAL\nF\nSpeakers\n2\n2\n2\n", error));
    t_config_sheet stored(hardware, paths);
    EXPECT_TRUE(stored.detail()->model_button(DETAIL_HIGH)->isChecked());
    EXPECT_FALSE(stored.detail()->model_button(DETAIL_HIGH)->isEnabled());
    stored.ok_button()->click();
    EXPECT_EQ(settings_text(), "Main Screen\n640\n480\n16\nHAL\nF\nSpeakers\n2\n2\n2\n");
}
