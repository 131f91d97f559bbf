// The UI graphics table, the colour list and the loaders that keep one picture of a kind.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_options.h"
#include "graphics/pictures/texture_graphics.h"
#include "ui/a_pictures.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"
#include "ui_widgets_fixture.h"

namespace {

constexpr uint32_t GREY = 0xFF808080U;

class t_ui_pictures_test : public t_ui_widgets_test {
protected:
    // An object that shows the picture, to see whether a freed picture leaves it.
    t_ui_object* shown(t_texture_graphic* picture)
    {
        return create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PICTURE, picture)});
    }
    static t_texture_graphic* picture_of(const t_ui_object* object)
    {
        return ui_ops(object).get_picture(object, UI_PICTURE_MAIN);
    }
    static std::string track_logo_path(int32_t track)
    {
        return std::string("graphics/logos/tracks/") + get_track(track)->directory + ".psd";
    }
    static std::string team_logo_path(const t_team_record* team)
    {
        return std::string("graphics/logos/cars/") + team->file_name + ".psd";
    }
};

bool ends_with(const char* text, const char* end)
{
    const std::size_t a = std::strlen(text);
    const std::size_t b = std::strlen(end);
    return a >= b && std::strcmp(text + a - b, end) == 0;
}

}  // namespace

TEST_F(t_ui_pictures_test, the_table_loads_each_part_under_its_group_and_shares_the_double_entries)
{
    for (const char* name :
         {"graphics/buttons/bu_pc3.psd", "graphics/flags/langESP.psd", "graphics/game/race.psd",
          "graphics/bars/i_subbar.psd", "graphics/numbers/med3.psd", "graphics/numbers/big9.psd"}) {
        write_picture(name, 16, 16, {GREY});
    }
    write_picture(track_logo_path(0), 16, 16, {GREY});
    const t_team_record* team = get_team(1, 2);
    write_picture(team_logo_path(team), 16, 16, {GREY});
    load_ui_graphics();

    EXPECT_EQ(get_texture_graphic_groups(), 1U) << "the front end's pictures in display memory";
    struct t_case {
        t_texture_graphic* picture;
        uint32_t group;
    };
    const t_case cases[] = {
        {get_ui_graphic(UI_GRAPHIC_BU_PC3), UI_GRAPHICS_GROUP_SHARED},
        {get_ui_graphic(UI_GRAPHIC_LANG_ESP), UI_GRAPHICS_GROUP_FRONT_END},
        {get_ui_graphic(UI_GRAPHIC_GAME_RACE), UI_GRAPHICS_GROUP_FRONT_END},
        {get_ui_graphic(UI_GRAPHIC_I_SUBBAR), UI_GRAPHICS_GROUP_HUD},
        {get_ui_medium_digit(3), UI_GRAPHICS_GROUP_HUD},
        {get_ui_big_digit(9), UI_GRAPHICS_GROUP_HUD},
        {get_ui_track_logo(0), UI_GRAPHICS_GROUP_FRONT_END},
        {get_ui_team_logo(find_team_id(team)), UI_GRAPHICS_GROUP_FRONT_END},
    };
    for (const t_case& c : cases) {
        ASSERT_NE(c.picture, nullptr);
        EXPECT_EQ(c.picture->group_mask, c.group) << c.picture->file_name;
        EXPECT_EQ(texture_graphic_is_loaded(c.picture) != 0, (c.group & 1U) != 0) << c.picture->file_name;
    }
    EXPECT_EQ(get_ui_graphic(UI_GRAPHIC_BU_PC3_B), get_ui_graphic(UI_GRAPHIC_BU_PC3));
    EXPECT_EQ(get_ui_graphic(UI_GRAPHIC_LANG_ESP_B), get_ui_graphic(UI_GRAPHIC_LANG_ESP));
    EXPECT_EQ(get_ui_graphic(UI_GRAPHIC_TICK), nullptr) << "a missing file leaves its entry empty";
    EXPECT_EQ(get_ui_medium_digit(4), nullptr);
    EXPECT_EQ(get_ui_team_logo(0), nullptr);
    EXPECT_EQ(get_ui_graphic(NUM_UI_GRAPHICS), nullptr);
    EXPECT_EQ(get_ui_team_logo(UI_TEAM_LOGO_COUNT), nullptr);

    // The shared entries are freed once (the sanitizer sees a second free).
    free_ui_graphics();
    EXPECT_EQ(get_ui_graphic(UI_GRAPHIC_BU_PC3), nullptr);
    EXPECT_EQ(get_ui_graphic(UI_GRAPHIC_BU_PC3_B), nullptr);
    EXPECT_EQ(get_ui_track_logo(0), nullptr);
}

TEST_F(t_ui_pictures_test, logos_come_from_the_tables_in_the_front_end_and_from_disc_on_the_race_menu)
{
    const t_team_record* team = get_team(0, 0);
    const t_team_record* other_team = get_team(0, 1);
    write_picture(track_logo_path(0), 16, 16, {GREY});
    write_picture(track_logo_path(1), 16, 16, {GREY});
    write_picture(team_logo_path(team), 16, 16, {GREY});
    write_picture(team_logo_path(other_team), 16, 16, {GREY});
    write_picture("graphics/tracks/" + std::string(get_track(0)->directory) + ".psd", 16, 16, {GREY});
    load_ui_graphics();
    t_texture_graphic* table_track = get_ui_track_logo(0);
    t_texture_graphic* table_team = get_ui_team_logo(find_team_id(team));
    ASSERT_NE(table_track, nullptr);
    ASSERT_NE(table_team, nullptr);

    // The front end: the tables' pictures, which freeing the slot leaves alone.
    t_ui_object* screen_object = screen(0, 0, 0);
    show_ui_screen(screen_object);
    EXPECT_EQ(load_track_logo(0), table_track);
    EXPECT_EQ(load_car_logo(0, team), table_team);
    t_ui_object* showing_table = shown(table_track);
    free_track_logo();
    free_car_logo(0);
    EXPECT_EQ(picture_of(showing_table), table_track) << "a preloaded logo is never freed";
    EXPECT_NE(texture_graphic_is_loaded(table_track), 0);

    // The race menu: from disc into the slots, each new one freeing the one before.
    set_ui_attributes(screen_object, {ui_int(UI_ATTR_NUMBER, UI_RACE_MENU_SCREEN_NUMBER)});
    t_texture_graphic* from_disc = load_track_logo(0);
    ASSERT_NE(from_disc, nullptr);
    EXPECT_NE(from_disc, table_track);
    EXPECT_TRUE(ends_with(from_disc->file_name, ".psd"));
    t_ui_object* showing_slot = shown(from_disc);
    t_texture_graphic* next = load_track_logo(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(picture_of(showing_slot), nullptr) << "the slot's old picture was freed";
    t_texture_graphic* car_logo = load_car_logo(1, team);
    t_ui_object* showing_car = shown(car_logo);
    ASSERT_NE(car_logo, nullptr);
    EXPECT_NE(car_logo, table_team);
    EXPECT_NE(load_car_logo(0, other_team), nullptr);
    EXPECT_EQ(picture_of(showing_car), car_logo) << "the two car slots are apart";
    load_car_logo(1, other_team);
    EXPECT_EQ(picture_of(showing_car), nullptr);
    EXPECT_NE(load_track_map(0), nullptr);
    EXPECT_EQ(load_track_map(5), nullptr) << "no picture for that track";
    EXPECT_EQ(load_car_logo(2, team), nullptr) << "only two car slots";
    EXPECT_EQ(picture_of(showing_table), table_track);
}

TEST_F(t_ui_pictures_test, a_set_up_icon_stays_for_the_same_file_and_goes_for_a_setting_without_one)
{
    struct t_case {
        int32_t setting;
        const char* file;  // null: no icon
    };
    const t_case cases[] = {
        {0, "tyrecomp"}, {3, "tyrepres"}, {4, "gears"},    {12, "gears"},   {13, nullptr},    {14, nullptr},
        {15, "brakes"},  {17, "wings"},   {18, "rideht"},  {21, "rollbar"}, {22, "suspen"},   {25, "camber"},
        {26, nullptr},   {43, nullptr},   {44, "toe_in"},  {45, "toe_in"},  {46, "fuelmass"}, {47, "fuelmix"},
        {48, nullptr},   {49, "ballast"}, {51, "ballast"}, {52, nullptr},   {-1, nullptr},
    };
    for (const t_case& c : cases) {
        if (c.file != nullptr) {
            write_picture(std::string("graphics/csetup/") + c.file + ".psd", 8, 8, {GREY});
        }
    }
    for (const t_case& c : cases) {
        t_texture_graphic* icon = load_car_setup_icon(c.setting);
        if (c.file == nullptr) {
            EXPECT_EQ(icon, nullptr) << "setting " << c.setting;
            continue;
        }
        ASSERT_NE(icon, nullptr) << "setting " << c.setting;
        EXPECT_TRUE(ends_with(icon->file_name, (std::string(c.file) + ".psd").c_str())) << icon->file_name;
    }

    t_texture_graphic* gears = load_car_setup_icon(4);
    t_ui_object* showing = shown(gears);
    EXPECT_EQ(load_car_setup_icon(9), gears) << "the same file is not loaded again";
    EXPECT_EQ(picture_of(showing), gears);
    EXPECT_NE(load_car_setup_icon(15), gears);
    EXPECT_EQ(picture_of(showing), nullptr) << "another file frees the icon";
    showing = shown(load_car_setup_icon(16));
    EXPECT_EQ(load_car_setup_icon(30), nullptr);
    EXPECT_EQ(picture_of(showing), nullptr) << "a setting without an icon frees it too";
}

TEST_F(t_ui_pictures_test, the_colour_list_and_the_colours_of_the_drivers_rows)
{
    const t_ui_rgba first = get_ui_colour(0);
    EXPECT_EQ((std::array{first.red, first.green, first.blue, first.alpha}),
              (std::array<uint8_t, 4>{143, 55, 39, 255}));
    const t_ui_rgba blue = get_ui_colour(14);
    EXPECT_EQ((std::array{blue.red, blue.green, blue.blue, blue.alpha}),
              (std::array<uint8_t, 4>{0, 0, 66, 141}));
    EXPECT_EQ(get_ui_colour_word(25), make_ui_colour(12, 15, 19, 153));
    EXPECT_EQ(get_ui_colour_word(14, 255), make_ui_colour(0, 0, 66, 255));
    EXPECT_EQ(get_ui_colour_word(UI_COLOUR_COUNT), 0U) << "outside the list: transparent black";
    EXPECT_EQ(get_ui_colour_word(-1), 0U);

    init_game_options(0);
    set_human_player_count(2);
    set_player_driver(0, 5);
    set_player_driver(1, 7);
    const auto slot_word = [](int32_t driver) {
        const t_ui_rgba c = get_car_slot_colour(driver);
        return make_ui_colour(c.red, c.green, c.blue, c.alpha);
    };
    EXPECT_EQ(slot_word(5), get_ui_colour_word(UI_COLOUR_FIRST_PLAYER));
    EXPECT_EQ(slot_word(7), get_ui_colour_word(UI_COLOUR_SECOND_PLAYER));
    EXPECT_EQ(slot_word(3), get_ui_colour_word(UI_COLOUR_OTHER_DRIVER));
    set_human_player_count(1);
    EXPECT_EQ(slot_word(7), get_ui_colour_word(UI_COLOUR_OTHER_DRIVER)) << "no second player";
}
