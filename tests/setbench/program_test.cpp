// The built program in a temporary game folder, driven through the X display as a user would.
#include "display_lock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int START_TIMEOUT = 60000;  // milliseconds; the checked build starts slowly
constexpr int EXIT_TIMEOUT = 30000;   // milliseconds; saving syncs three files to disk

class program_test : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs an X display and xdotool";
        ASSERT_TRUE(game.isValid());
        QDir().mkpath(config());
        QDir().mkpath(game.filePath("xdg"));
        QDir().mkpath(game.filePath("run"));
        QFile::setPermissions(game.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString dist = QStringLiteral(KVR_DIST_DIR "/config/");
        for (const QString& name : QDir(dist).entryList({"setbench", "str_*.txt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(dist + name, config() + "/" + name)) << name.toStdString();
        QFile stand_in(game.filePath("kvr"));
        ASSERT_TRUE(stand_in.open(QIODevice::WriteOnly));
        stand_in.write("#!/bin/sh\necho started > kvr-started\n");
        stand_in.close();
        stand_in.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString config() const { return game.filePath("config"); }
    QString settings() const { return config() + "/setbench.ini"; }

    // Starts the program and returns the id of its window once it shows.
    QString start(QProcess& program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", game.filePath("xdg"));
        environment.insert("XDG_RUNTIME_DIR", game.filePath("run"));
        environment.insert("LANG", "C");
        environment.insert("LC_ALL", "C");
        environment.insert("ALSOFT_DRIVERS", "null");
        environment.remove("QT_QPA_PLATFORM");
        // Graphics and sound drivers that the libraries load and unload leave blocks that the leak
        // checker cannot name; the program's own memory is checked by the tests in this process.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(config());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(config() + "/setbench", QStringList{});
        EXPECT_TRUE(program.waitForStarted());
        return xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())});
    }

    static QString xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start("xdotool", arguments);
        tool.waitForFinished(START_TIMEOUT);
        return QString::fromUtf8(tool.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    }

    // Sent to the window itself, so tests that share the display cannot steal the keys.
    static void press(const QString& window, const QString& key)
    {
        xdotool({"key", "--window", window, key});
    }

    // A key that arrives before the dialog takes input is lost, so it is sent again until the
    // program has ended (each of the keys used here ends it).
    static bool press_until_finished(QProcess& program, const QString& window, const QString& key)
    {
        constexpr int RETRY_INTERVAL = 500;  // milliseconds
        for (int waited = 0; waited < EXIT_TIMEOUT; waited += RETRY_INTERVAL) {
            press(window, key);
            if (program.waitForFinished(RETRY_INTERVAL))
                return true;
        }
        return false;
    }

    t_display_lock display;
    QTemporaryDir game;
};

}  // namespace

TEST_F(program_test, ok_writes_the_settings_file)
{
    QProcess program;
    QString window = start(program);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(press_until_finished(program, window, "Return"));
    EXPECT_EQ(program.exitCode(), 0);
    QFile file(settings());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 11) << "ten lines, each ended";
    EXPECT_EQ(lines[4], "HAL");
    EXPECT_EQ(lines[5], "F");
    EXPECT_FALSE(QFile::exists(game.filePath("xdg/Halvoran/Korvanta/registry.ini")));
}

TEST_F(program_test, cancel_writes_nothing)
{
    QProcess program;
    QString window = start(program);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(press_until_finished(program, window, "Escape"));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(settings()));
    EXPECT_EQ(QDir(config()).entryList({"setbench.ini*"}), QStringList{});
}

TEST_F(program_test, the_play_button_starts_the_game_from_its_folder)
{
    QProcess program;
    QString window = start(program);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(press_until_finished(program, window, "alt+p"));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(settings()));
    // The game is started detached; on a loaded machine its first line may take a while.
    for (int waited = 0; waited < START_TIMEOUT && !QFile::exists(game.filePath("kvr-started")); waited += 50)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(game.filePath("kvr-started")));
}

TEST_F(program_test, a_second_start_ends_at_once_and_leaves_the_first_running)
{
    QProcess first;
    QString window = start(first);
    ASSERT_FALSE(window.isEmpty());
    QProcess second;
    second.setProcessEnvironment(first.processEnvironment());
    second.setWorkingDirectory(config());
    second.start(config() + "/setbench", QStringList{});
    ASSERT_TRUE(second.waitForFinished(START_TIMEOUT));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    ASSERT_TRUE(press_until_finished(first, window, "Escape"));
}
