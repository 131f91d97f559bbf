#include "ui/a_pictures.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/shell.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

struct t_ui_graphic_file {
    t_ui_graphic_id id;
    const char* name;  // under graphics, without the extension
};

// Load order matters only for the display memory; each part is loaded under its group.
constexpr t_ui_graphic_file SHARED_FILES[] = {
    {UI_GRAPHIC_LN_VERT, "ln_vert"},
    {UI_GRAPHIC_LN_HORIZ, "ln_horiz"},
    {UI_GRAPHIC_TICK, "tick"},
    {UI_GRAPHIC_CROSS, "cross"},
    {UI_GRAPHIC_SPANNER, "spanner"},
    {UI_GRAPHIC_ARROW_UP, "arrow_up"},
    {UI_GRAPHIC_ARROW_RT, "arrow_rt"},
    {UI_GRAPHIC_BIGARROW, "buttons\\bigarrow"},
    {UI_GRAPHIC_STAR, "star"},
    {UI_GRAPHIC_CL_BEIGE, "cl_beige"},
    {UI_GRAPHIC_CL_GREY, "cl_grey"},
    {UI_GRAPHIC_LIST_BAR, "bars\\list_bar"},
    {UI_GRAPHIC_LB_CORN, "bars\\lb_corn"},
    {UI_GRAPHIC_LB_MID, "bars\\lb_mid"},
    {UI_GRAPHIC_SLD_GRAD, "bars\\sld_grad"},
    {UI_GRAPHIC_SLD_FILL, "bars\\sld_fill"},
    {UI_GRAPHIC_SLD_OUTL, "bars\\sld_outl"},
    {UI_GRAPHIC_BU_BIG, "buttons\\bu_big"},
    {UI_GRAPHIC_BU_TITLE, "buttons\\bu_title"},
    {UI_GRAPHIC_BU_TITL2, "buttons\\bu_titl2"},
    {UI_GRAPHIC_BUTTON, "buttons\\button"},
    {UI_GRAPHIC_BU_OUTLN, "buttons\\bu_outln"},
    {UI_GRAPHIC_BU_OUTL2, "buttons\\bu_outl2"},
    {UI_GRAPHIC_BU_OUTL3, "buttons\\bu_outl3"},
    {UI_GRAPHIC_BU_ARROW, "buttons\\bu_arrow"},
    {UI_GRAPHIC_BU_LARRO, "buttons\\bu_larro"},
    {UI_GRAPHIC_BU_RARRO, "buttons\\bu_rarro"},
    {UI_GRAPHIC_BU_SHT, "buttons\\bu_sht"},
    {UI_GRAPHIC_BU_SHTOL, "buttons\\bu_shtol"},
    {UI_GRAPHIC_BU_SHTO2, "buttons\\bu_shto2"},
    {UI_GRAPHIC_BU_SHTRD, "buttons\\bu_shtrd"},
    {UI_GRAPHIC_BU_RND, "buttons\\bu_rnd"},
    {UI_GRAPHIC_BU_RNDOL, "buttons\\bu_rndol"},
    {UI_GRAPHIC_IC_CATS, "logos\\ic_cats"},
    {UI_GRAPHIC_IC_CATS2, "logos\\ic_cats2"},
    {UI_GRAPHIC_IC_CATS3, "logos\\ic_cats3"},
    {UI_GRAPHIC_LOGO, "logos\\logo"},
    {UI_GRAPHIC_BU_PC3, "buttons\\bu_pc3"},
    {UI_GRAPHIC_BU_STIX, "buttons\\bu_stix"},
    {UI_GRAPHIC_BU_STIX2, "buttons\\bu_stix2"},
    {UI_GRAPHIC_CV_TWOPL, "bkgs\\cv_twopl"},
    {UI_GRAPHIC_FADED, "faded"},
};

constexpr t_ui_graphic_file FRONT_END_FILES[] = {
    {UI_GRAPHIC_GAME_RACE, "game\\race"},
    {UI_GRAPHIC_GAME_CAREER, "game\\career"},
    {UI_GRAPHIC_GAME_TT, "game\\tt"},
    {UI_GRAPHIC_GAME_CHALL, "game\\chall"},
    {UI_GRAPHIC_GAME_ONEPL, "game\\onepl"},
    {UI_GRAPHIC_GAME_TWOPL, "game\\twopl"},
    {UI_GRAPHIC_GAME_EASY, "game\\easy"},
    {UI_GRAPHIC_GAME_MEDIUM, "game\\medium"},
    {UI_GRAPHIC_GAME_HARD, "game\\hard"},
    {UI_GRAPHIC_GAME_EXTREME, "game\\extreme"},
    {UI_GRAPHIC_GAME_VISUAL, "game\\visual"},
    {UI_GRAPHIC_GAME_SOUND, "game\\sound"},
    {UI_GRAPHIC_GAME_CONTROLS, "game\\controls"},
    {UI_GRAPHIC_GAME_ASSISTS, "game\\assists"},
    {UI_GRAPHIC_GAME_LOAD, "game\\load"},
    {UI_GRAPHIC_GAME_SAVE, "game\\save"},
    {UI_GRAPHIC_BG_TEAM, "bkgs\\bg_team"},
    {UI_GRAPHIC_BG_TEAM2, "bkgs\\bg_team2"},
    {UI_GRAPHIC_TITBART, "bars\\titbart"},
    {UI_GRAPHIC_TITBARB, "bars\\titbarb"},
    {UI_GRAPHIC_SUBBART, "bars\\subbart"},
    {UI_GRAPHIC_SUBBARB, "bars\\subbarb"},
    {UI_GRAPHIC_POS_SCR, "bkgs\\pos_scr"},
    {UI_GRAPHIC_LANG_UK, "flags\\langUK"},
    {UI_GRAPHIC_LANG_GER, "flags\\langGER"},
    {UI_GRAPHIC_LANG_FRA, "flags\\langFRA"},
    {UI_GRAPHIC_LANG_ITA, "flags\\langITA"},
    {UI_GRAPHIC_LANG_ESP, "flags\\langESP"},
    {UI_GRAPHIC_FLAG_AUSTRIA, "flags\\austria"},
    {UI_GRAPHIC_FLAG_GERMANY, "flags\\germany"},
    {UI_GRAPHIC_FLAG_ITALY, "flags\\italy"},
    {UI_GRAPHIC_FLAG_JAPAN, "flags\\japan"},
    {UI_GRAPHIC_FLAG_UK, "flags\\uk"},
    {UI_GRAPHIC_FLAG_USA, "flags\\usa"},
    {UI_GRAPHIC_CV_MAIN, "bkgs\\cv_main"},
    {UI_GRAPHIC_CV_ONEPL, "bkgs\\cv_onepl"},
    {UI_GRAPHIC_CV_DRKL, "bkgs\\cv_drkl"},
    {UI_GRAPHIC_CV_DRKR, "bkgs\\cv_drkr"},
    {UI_GRAPHIC_UNLOCKED, "bkgs\\unlocked"},
    {UI_GRAPHIC_BIGCROSS, "game\\bigcross"},
    {UI_GRAPHIC_RT_GRAD, "bars\\rt_grad"},
    {UI_GRAPHIC_RT_FILL, "bars\\rt_fill"},
    {UI_GRAPHIC_RT_OUTLN, "bars\\rt_outln"},
    {UI_GRAPHIC_RT_GRAD2, "bars\\rt_grad2"},
    {UI_GRAPHIC_RT_FILL2, "bars\\rt_fill2"},
    {UI_GRAPHIC_RT_OUTL2, "bars\\rt_outl2"},
    {UI_GRAPHIC_SND_GRAD, "bars\\snd_grad"},
    {UI_GRAPHIC_SND_FILL, "bars\\snd_fill"},
    {UI_GRAPHIC_IC_LOCK, "game\\ic_lock"},
    {UI_GRAPHIC_IC_QUEST, "game\\ic_quest"},
    {UI_GRAPHIC_TXT_BKG1, "bars\\txt_bkg1"},
    {UI_GRAPHIC_TXT_BKG2, "bars\\txt_bkg2"},
};

constexpr t_ui_graphic_file HUD_FILES[] = {
    {UI_GRAPHIC_I_SUBBAR, "bars\\i_subbar"},   {UI_GRAPHIC_START0, "ingame\\start0"},
    {UI_GRAPHIC_START1, "ingame\\start1"},     {UI_GRAPHIC_START2, "ingame\\start2"},
    {UI_GRAPHIC_START3, "ingame\\start3"},     {UI_GRAPHIC_START4, "ingame\\start4"},
    {UI_GRAPHIC_CORNERS, "ingame\\corners"},   {UI_GRAPHIC_CORNBASE, "ingame\\cornbase"},
    {UI_GRAPHIC_SECTOR, "ingame\\sector"},     {UI_GRAPHIC_DIGITAL0, "speedo\\digital0"},
    {UI_GRAPHIC_DIGITAL1, "speedo\\digital1"}, {UI_GRAPHIC_BIGGEARS, "ingame\\biggears"},
    {UI_GRAPHIC_MEDGEARS, "ingame\\medgears"}, {UI_GRAPHIC_REVNUM, "speedo\\revnum"},
};

// Entries that show the picture of another entry.
struct t_ui_graphic_copy {
    t_ui_graphic_id copy;
    t_ui_graphic_id of;
};
constexpr t_ui_graphic_copy GRAPHIC_COPIES[] = {
    {UI_GRAPHIC_BU_PC3_B, UI_GRAPHIC_BU_PC3},
    {UI_GRAPHIC_LANG_ESP_B, UI_GRAPHIC_LANG_ESP},
};

constexpr std::array<t_ui_rgba, UI_COLOUR_COUNT> COLOUR_LIST = {{
    {143, 55, 39, 255},  {87, 146, 255, 255},  {88, 98, 126, 255},   {200, 200, 200, 255},
    {64, 64, 64, 240},   {191, 191, 191, 255}, {191, 191, 0, 255},   {0, 191, 0, 255},
    {45, 45, 45, 240},   {102, 102, 147, 192}, {157, 174, 200, 255}, {8, 8, 75, 128},
    {32, 32, 32, 153},   {25, 50, 110, 192},   {0, 0, 66, 141},      {157, 174, 200, 255},
    {143, 55, 39, 255},  {255, 255, 255, 64},  {55, 127, 0, 255},    {200, 200, 200, 255},
    {0, 0, 0, 153},      {200, 200, 200, 255}, {157, 174, 200, 255}, {55, 127, 0, 255},
    {189, 183, 74, 153}, {12, 15, 19, 153},
}};

// The icons of the car set-up settings, by ranges of setting numbers.
struct t_setup_icon_range {
    int32_t first;
    int32_t last;
    const char* name;  // under graphics\csetup
};
constexpr t_setup_icon_range SETUP_ICONS[] = {
    {0, 1, "tyrecomp"},   {2, 3, "tyrepres"},  {4, 12, "gears"},    {15, 15, "brakes"}, {16, 17, "wings"},
    {18, 19, "rideht"},   {20, 21, "rollbar"}, {22, 23, "suspen"},  {24, 25, "camber"}, {44, 45, "toe_in"},
    {46, 46, "fuelmass"}, {47, 47, "fuelmix"}, {49, 51, "ballast"},
};

constexpr int32_t PICTURE_PATH_CAPACITY = 256;
constexpr const char* CAR_LOGO_FOLDER = "graphics\\logos\\cars\\";
constexpr const char* TRACK_LOGO_FOLDER = "graphics\\logos\\tracks\\";
constexpr const char* TRACK_MAP_FOLDER = "graphics\\tracks\\";
constexpr const char* PICTURE_EXTENSION = "psd";

// A picture loaded from disc that its slot owns and frees.
struct t_picture_slot {
    t_texture_graphic* picture;
    char file_name[PICTURE_PATH_CAPACITY];
};

struct t_ui_pictures_state {
    std::array<t_texture_graphic*, NUM_UI_GRAPHICS> graphics;
    std::array<t_texture_graphic*, UI_TRACK_LOGO_COUNT> track_logos;
    std::array<t_texture_graphic*, UI_TEAM_LOGO_COUNT> team_logos;
    std::array<t_texture_graphic*, UI_DIGIT_COUNT> medium_digits;
    std::array<t_texture_graphic*, UI_DIGIT_COUNT> big_digits;
    std::array<t_ui_rgba, UI_COLOUR_COUNT> colours;
    std::array<t_picture_slot, UI_CAR_LOGO_SLOTS> car_logos;
    t_picture_slot track_logo;
    t_picture_slot track_map;
    t_picture_slot setup_icon;
    t_texture_graphic* button_picture_pc2;
    t_texture_graphic* button_picture_pc;
    t_texture_graphic* title_bar_graphic;
};

t_ui_pictures_state state;

t_texture_graphic* load_picture(const char* path, uint32_t group)
{
    return load_texture_graphic_file(path, group, TEXTURE_LOAD_SYNCHRONOUS);
}

void load_graphic_files(const t_ui_graphic_file* files, std::size_t count, uint32_t group)
{
    char path[PICTURE_PATH_CAPACITY];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(path, sizeof(path), "graphics\\%s.%s", files[i].name, PICTURE_EXTENSION);
        state.graphics[static_cast<std::size_t>(files[i].id)] = load_picture(path, group);
    }
}

// "%s%s.%s": folder, name, extension; false when there is no name or it does not fit.
bool make_picture_path(char (&path)[PICTURE_PATH_CAPACITY], const char* folder, const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    const int32_t written = std::snprintf(path, sizeof(path), "%s%s.%s", folder, name, PICTURE_EXTENSION);
    return written > 0 && written < PICTURE_PATH_CAPACITY;
}

const char* track_logo_name(int32_t track)
{
    const t_track_record* record = track >= 0 && track < UI_TRACK_LOGO_COUNT ? get_track(track) : nullptr;
    return record != nullptr ? record->directory : nullptr;
}

const char* team_logo_name(const t_team_record* team)
{
    return team != nullptr ? team->file_name : nullptr;
}

void free_slot(t_picture_slot& slot)
{
    // A slot holds only what it loaded itself, but a picture of the table must never be freed
    // from here whatever reached the slot.
    if (slot.picture != nullptr && !is_ui_table_graphic(slot.picture)) {
        free_texture_graphic(slot.picture);
    }
    slot.picture = nullptr;
    slot.file_name[0] = '\0';
}

t_texture_graphic* load_into_slot(t_picture_slot& slot, const char* folder, const char* name)
{
    free_slot(slot);
    char path[PICTURE_PATH_CAPACITY];
    if (!make_picture_path(path, folder, name)) {
        return nullptr;
    }
    slot.picture = load_picture(path, get_texture_graphic_groups());
    if (slot.picture != nullptr) {
        std::memcpy(slot.file_name, path, sizeof(path));
    }
    return slot.picture;
}

// In the front end the logos loaded at start-up serve; the race menu runs over a race, whose
// display memory holds only the race's pictures, so it loads them as a race does.
bool logos_come_from_tables()
{
    if (is_game_running() != 0) {
        return false;
    }
    const t_ui_object* screen = get_active_ui_screen();
    return screen == nullptr || ui_common(screen).number != UI_RACE_MENU_SCREEN_NUMBER;
}

template <std::size_t N>
t_texture_graphic* entry_of(const std::array<t_texture_graphic*, N>& table, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                             : nullptr;
}

template <std::size_t N>
bool table_holds(const std::array<t_texture_graphic*, N>& table, const t_texture_graphic* p)
{
    for (const t_texture_graphic* entry : table) {
        if (entry == p) {
            return true;
        }
    }
    return false;
}

template <std::size_t N> void free_table(std::array<t_texture_graphic*, N>& table)
{
    for (t_texture_graphic*& entry : table) {
        t_texture_graphic* picture = entry;
        // Entries that share the picture are cleared with it, so that none is freed twice.
        for (t_texture_graphic*& other : table) {
            if (other == picture) {
                other = nullptr;
            }
        }
        free_texture_graphic(picture);
    }
}

}  // namespace

void load_ui_graphics()
{
    register_shutdown_function(free_ui_graphics);
    set_texture_graphic_groups(4);
    load_graphic_files(SHARED_FILES, std::size(SHARED_FILES), UI_GRAPHICS_GROUP_SHARED);
    set_texture_graphic_groups(2);
    load_graphic_files(FRONT_END_FILES, std::size(FRONT_END_FILES), UI_GRAPHICS_GROUP_FRONT_END);
    for (const t_ui_graphic_copy& copy : GRAPHIC_COPIES) {
        state.graphics[static_cast<std::size_t>(copy.copy)] =
            state.graphics[static_cast<std::size_t>(copy.of)];
    }
    char path[PICTURE_PATH_CAPACITY];
    for (int32_t track = 0; track < UI_TRACK_LOGO_COUNT; ++track) {
        state.track_logos[static_cast<std::size_t>(track)] =
            make_picture_path(path, TRACK_LOGO_FOLDER, track_logo_name(track))
                ? load_picture(path, UI_GRAPHICS_GROUP_FRONT_END)
                : nullptr;
    }
    state.team_logos.fill(nullptr);
    for (int32_t category = 0; category < 3; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            const t_team_record* team = get_team(category, index);
            const int32_t id = find_team_id(team);
            if (id < 0 || id >= UI_TEAM_LOGO_COUNT ||
                !make_picture_path(path, CAR_LOGO_FOLDER, team_logo_name(team))) {
                continue;
            }
            state.team_logos[static_cast<std::size_t>(id)] = load_picture(path, UI_GRAPHICS_GROUP_FRONT_END);
        }
    }
    set_texture_graphic_groups(1);
    load_graphic_files(HUD_FILES, std::size(HUD_FILES), UI_GRAPHICS_GROUP_HUD);
    for (int32_t digit = 0; digit < UI_DIGIT_COUNT; ++digit) {
        std::snprintf(path, sizeof(path), "graphics\\numbers\\med%d.psd", digit);
        state.medium_digits[static_cast<std::size_t>(digit)] = load_picture(path, UI_GRAPHICS_GROUP_HUD);
        std::snprintf(path, sizeof(path), "graphics\\numbers\\big%d.psd", digit);
        state.big_digits[static_cast<std::size_t>(digit)] = load_picture(path, UI_GRAPHICS_GROUP_HUD);
    }
}

void free_ui_graphics()
{
    for (t_picture_slot& slot : state.car_logos) {
        free_slot(slot);
    }
    free_slot(state.track_logo);
    free_slot(state.track_map);
    free_slot(state.setup_icon);
    for (t_texture_graphic** on_demand :
         {&state.button_picture_pc2, &state.button_picture_pc, &state.title_bar_graphic}) {
        free_texture_graphic(*on_demand);
        *on_demand = nullptr;
    }
    free_table(state.graphics);
    free_table(state.track_logos);
    free_table(state.team_logos);
    free_table(state.medium_digits);
    free_table(state.big_digits);
}

t_texture_graphic* get_ui_graphic(int32_t id)
{
    return entry_of(state.graphics, id);
}

t_texture_graphic* get_ui_track_logo(int32_t track)
{
    return entry_of(state.track_logos, track);
}

t_texture_graphic* get_ui_team_logo(int32_t team_id)
{
    return entry_of(state.team_logos, team_id);
}

t_texture_graphic* get_ui_medium_digit(int32_t digit)
{
    return entry_of(state.medium_digits, digit);
}

t_texture_graphic* get_ui_big_digit(int32_t digit)
{
    return entry_of(state.big_digits, digit);
}

bool is_ui_table_graphic(const t_texture_graphic* picture)
{
    return picture != nullptr &&
           (table_holds(state.graphics, picture) || table_holds(state.track_logos, picture) ||
            table_holds(state.team_logos, picture) || table_holds(state.medium_digits, picture) ||
            table_holds(state.big_digits, picture));
}

void init_ui_colours()
{
    state.colours = COLOUR_LIST;
}

t_ui_rgba get_ui_colour(int32_t entry)
{
    if (entry < 0 || entry >= UI_COLOUR_COUNT) {
        return {0, 0, 0, 0};
    }
    return state.colours[static_cast<std::size_t>(entry)];
}

uint32_t get_ui_colour_word(int32_t entry)
{
    return get_ui_colour_word(entry, get_ui_colour(entry).alpha);
}

uint32_t get_ui_colour_word(int32_t entry, int32_t alpha)
{
    const t_ui_rgba c = get_ui_colour(entry);
    return make_ui_colour(c.red, c.green, c.blue, alpha);
}

t_ui_attribute ui_colour(t_ui_attribute_id id, int32_t entry)
{
    return ui_colour(id, entry, get_ui_colour(entry).alpha);
}

t_ui_attribute ui_colour(t_ui_attribute_id id, int32_t entry, int32_t alpha)
{
    const t_ui_rgba c = get_ui_colour(entry);
    return ui_rgba(id, c.red, c.green, c.blue, alpha);
}

t_ui_rgba get_car_slot_colour(int32_t driver_index)
{
    if (get_human_player_count() >= 1 && driver_index == get_player_driver(0)) {
        return get_ui_colour(UI_COLOUR_FIRST_PLAYER);
    }
    if (get_human_player_count() >= 2 && driver_index == get_player_driver(1)) {
        return get_ui_colour(UI_COLOUR_SECOND_PLAYER);
    }
    return get_ui_colour(UI_COLOUR_OTHER_DRIVER);
}

void fade_colour_alpha(uint32_t colour, float factor)
{
    const float alpha = factor * static_cast<float>(colour >> 24);
    const auto faded = static_cast<uint32_t>(static_cast<int32_t>(alpha)) & 0xFFU;
    set_text_colour((colour & 0x00FFFFFFU) | (faded << 24));
}

t_texture_graphic* load_car_logo(int32_t slot, const t_team_record* team)
{
    if (logos_come_from_tables()) {
        return team != nullptr ? get_ui_team_logo(find_team_id(team)) : nullptr;
    }
    if (slot < 0 || slot >= UI_CAR_LOGO_SLOTS) {
        return nullptr;
    }
    return load_into_slot(state.car_logos[static_cast<std::size_t>(slot)], CAR_LOGO_FOLDER,
                          team_logo_name(team));
}

void free_car_logo(int32_t slot)
{
    if (slot >= 0 && slot < UI_CAR_LOGO_SLOTS) {
        free_slot(state.car_logos[static_cast<std::size_t>(slot)]);
    }
}

t_texture_graphic* load_track_logo(int32_t track)
{
    free_track_logo();
    if (logos_come_from_tables()) {
        return get_ui_track_logo(track);
    }
    return load_into_slot(state.track_logo, TRACK_LOGO_FOLDER, track_logo_name(track));
}

t_texture_graphic* load_track_map(int32_t track)
{
    free_track_map();
    return load_into_slot(state.track_map, TRACK_MAP_FOLDER, track_logo_name(track));
}

void free_track_logo()
{
    free_slot(state.track_logo);
}

void free_track_map()
{
    free_slot(state.track_map);
}

t_texture_graphic* load_car_setup_icon(int32_t setting)
{
    const char* name = nullptr;
    for (const t_setup_icon_range& range : SETUP_ICONS) {
        if (setting >= range.first && setting <= range.last) {
            name = range.name;
        }
    }
    char path[PICTURE_PATH_CAPACITY];
    if (!make_picture_path(path, "graphics\\csetup\\", name)) {
        free_car_setup_icon();
        return nullptr;
    }
    if (state.setup_icon.picture != nullptr && std::strcmp(state.setup_icon.file_name, path) == 0) {
        return state.setup_icon.picture;
    }
    return load_into_slot(state.setup_icon, "graphics\\csetup\\", name);
}

void free_car_setup_icon()
{
    free_slot(state.setup_icon);
}

namespace {

t_texture_graphic* load_once(t_texture_graphic*& picture, const char* path)
{
    if (picture == nullptr) {
        picture = load_picture(path, get_texture_graphic_groups());
    }
    return picture;
}

}  // namespace

t_texture_graphic* load_button_picture_pc2()
{
    return load_once(state.button_picture_pc2, "graphics\\buttons\\bu_pc2.psd");
}

t_texture_graphic* load_button_picture_pc()
{
    return load_once(state.button_picture_pc, "graphics\\buttons\\bu_pc.psd");
}

t_texture_graphic* load_title_bar_graphic()
{
    return load_once(state.title_bar_graphic, "graphics\\buttons\\bu_tit01.psd");
}
