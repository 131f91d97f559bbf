// The controller set-up against SDL's virtual joysticks.
#include "sb_controls_dialog.h"
#include "sb_files.h"

#include "qt_application.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

constexpr int PAD_AXES = 4;
constexpr int PAD_BUTTONS = 14;

// Virtual joysticks stay attached while the test runs; the dialog's own session keeps the
// subsystem open for it.
class controls_test : public testing::Test {
protected:
    void SetUp() override
    {
        test_application();
        ASSERT_TRUE(session.is_open());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        for (SDL_Joystick* pad : opened)
            SDL_JoystickClose(pad);
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
    }

    SDL_Joystick* attach_pad(const char* name)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = PAD_AXES;
        desc.nbuttons = PAD_BUTTONS;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        opened.push_back(pad);
        return pad;
    }

    QString map_file() const { return folder.filePath("actionmap.ini"); }

    t_joystick_session session;
    std::vector<SDL_Joystick*> opened;
    QTemporaryDir folder;
    t_string_table strings;
};

}  // namespace

TEST_F(controls_test, captures_a_button_and_an_axis_and_saves_the_map)
{
    SDL_Joystick* pad = attach_pad("Test Pad");
    attach_pad("Other Pad");
    t_controls_dialog dialog(strings, map_file());
    ASSERT_TRUE(dialog.is_ready());
    ASSERT_EQ(dialog.controller_box(0)->count(), 3) << "no controller, and the two pads";
    EXPECT_EQ(dialog.controller_box(0)->currentIndex(), 1) << "player 1 takes the first pad";
    EXPECT_EQ(dialog.controller_box(1)->currentIndex(), 0) << "player 2 gets a pad only by choice";

    // Shift up takes a button.
    dialog.action_table(0)->setCurrentCell(8, 0);
    dialog.start_capture();
    ASSERT_TRUE(dialog.is_capturing());
    dialog.poll_capture();
    EXPECT_TRUE(dialog.is_capturing()) << "nothing pressed yet";
    SDL_JoystickSetVirtualButton(pad, 5, SDL_PRESSED);
    dialog.poll_capture();
    EXPECT_FALSE(dialog.is_capturing());
    SDL_JoystickSetVirtualButton(pad, 5, SDL_RELEASED);

    // Steer takes an axis; buttons do not end the wait for one.
    dialog.action_table(0)->setCurrentCell(3, 0);
    dialog.start_capture();
    SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, 1, 9000);
    dialog.poll_capture();
    EXPECT_TRUE(dialog.is_capturing()) << "a button or a small move is not an axis choice";
    SDL_JoystickSetVirtualAxis(pad, 2, -32000);
    dialog.poll_capture();
    EXPECT_FALSE(dialog.is_capturing());

    ASSERT_TRUE(dialog.save());
    t_action_map saved = parse_action_map(read_small_file(map_file()).value());
    std::array<char, 33> guid{};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad), guid.data(), static_cast<int>(guid.size()));
    EXPECT_EQ(saved[0].device, QByteArray(guid.data()).toLower().toStdString());
    EXPECT_EQ(saved[0].name, "Test Pad");
    EXPECT_EQ(saved[0].bindings[8], (t_binding{BINDING_BUTTON, 5}));
    EXPECT_EQ(saved[0].bindings[3], (t_binding{BINDING_AXIS, 2}));
    EXPECT_EQ(saved[0].bindings[0].kind, BINDING_DEFAULT);
    EXPECT_TRUE(saved[1].device.empty());
}

TEST_F(controls_test, an_unplugged_controller_keeps_its_map_and_the_other_player_is_untouched)
{
    QString error;
    const QByteArray stored = "[player1]\ndevice=0300000000000000000000000000aaaa\nname=Old Wheel\n3=axis:0\n"
                              "[player2]\n9=none\n";
    ASSERT_TRUE(save_file_atomically(map_file(), stored, error));
    t_controls_dialog dialog(strings, map_file());
    dialog.player_tabs()->setCurrentIndex(1);
    dialog.action_table(1)->setCurrentCell(9, 0);
    dialog.start_capture();
    EXPECT_FALSE(dialog.is_capturing()) << "player 2 has no controller to listen to";
    ASSERT_TRUE(dialog.save());
    t_action_map saved = parse_action_map(read_small_file(map_file()).value());
    EXPECT_EQ(saved, parse_action_map(stored));
}

TEST_F(controls_test, two_players_naming_one_product_are_shown_on_one_device_each)
{
    attach_pad("Twin Pad");
    attach_pad("Twin Pad");
    const std::string guid = list_controllers().value().at(0).guid;
    QString error;
    const std::string stored = "[player1]\ndevice=" + guid + "\n[player2]\ndevice=" + guid + "\n";
    ASSERT_TRUE(save_file_atomically(map_file(), QByteArray::fromStdString(stored), error));
    t_controls_dialog dialog(strings, map_file());
    EXPECT_EQ(dialog.controller_box(0)->currentIndex(), 1);
    EXPECT_EQ(dialog.controller_box(1)->currentIndex(), 2);
}

TEST_F(controls_test, lists_at_most_sixteen_controllers)
{
    for (int pad = 0; pad < MAX_CONTROLLERS + 2; ++pad)
        attach_pad("Pad with a long long long long long long long long long long long long name");
    std::vector<t_controller> controllers = list_controllers().value_or(std::vector<t_controller>{});
    ASSERT_EQ(controllers.size(), std::size_t{MAX_CONTROLLERS});
    EXPECT_EQ(controllers[0].name.size(), MAX_CONTROLLER_NAME);
    EXPECT_EQ(controllers[0].axis_count, PAD_AXES);
    EXPECT_EQ(controllers[0].guid.size(), 32u);
}
