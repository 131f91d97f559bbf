#include "game/c_teammsg.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "platform/files/file_tag.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr float RANDOM_SCALE = 3.0518509e-05f;  // 1 / 32767
constexpr int32_t MOOD_COUNT = 3;
constexpr int32_t MOOD_TAGS = MOOD_COUNT;                    // the tag table starts with the moods
constexpr int32_t END_TAG = MOOD_TAGS + TEAM_MESSAGE_COUNT;  // then the messages, then END
constexpr int32_t TAG_COUNT = END_TAG + 1;
constexpr std::u16string_view NAME_MARK = u"(NAME)";
constexpr int32_t LAST_PLACES = 3;  // the verdict "last" covers the category's last three places
constexpr int32_t PODIUM_PLACES = 3;
constexpr int32_t MAX_POINTS_POSITION = 7;  // a 1-based position that scores nothing

// The message files by game language index.
constexpr std::array<const char*, LANGUAGE_COUNT> MESSAGE_FILES = {
    "language\\tman_en.dat", "language\\tman_us.dat", "language\\tman_fr.dat", "language\\tman_gr.dat",
    "language\\tman_it.dat", "language\\tman_sp.dat", "language\\tman_jp.dat", "language\\tman_ru.dat",
    "language\\tman_cz.dat", "language\\tman_po.dat",
};

constexpr std::array<const char16_t*, TAG_COUNT> TAG_NAMES = {
    u"HAPPY",
    u"SATISFIED",
    u"FRUSTRATED",
    u"TEAMMSG_EXPECTATION_HIGH",
    u"TEAMMSG_EXPECTATION_MEDIUM",
    u"TEAMMSG_EXPECTATION_LOW",
    u"TEAMMSG_RACE_RESULT_WIN",
    u"TEAMMSG_RACE_RESULT_TOP_3",
    u"TEAMMSG_RACE_RESULT_LAST",
    u"TEAMMSG_RACE_RESULT_OTHER",
    u"TEAMMSG_RACE_RESULT_RETIRED",
    u"TEAMMSG_INCIDENT_PLAYER_CRASHED_INTO_TEAM_MATE",
    u"TEAMMSG_INCIDENT_TEAM_MATE_CRASHED_INTO_PLAYER",
    u"TEAMMSG_INCIDENT_FORCED_TEAM_MATE_OFF_THE_TRACK",
    u"TEAMMSG_INCIDENT_PLAYER_CRASHED_INTO_RIVAL",
    u"TEAMMSG_INCIDENT_RIVAL_CRASHED_INTO_PLAYER",
    u"TEAMMSG_INCIDENT_PLAYER_CRASHED_INTO_OTHER_CAR",
    u"TEAMMSG_INCIDENT_OTHER_CAR_CRASHED_INTO_PLAYER",
    u"TEAMMSG_INCIDENT_PLAYER_REPEATEDLY_BLOCKED_HIGHER_CATEGORY_CAR",
    u"TEAMMSG_NEW_RIVAL",
    u"TEAMMSG_RIVALRY_OVER",
    u"TEAMMSG_RIVAL_WON_SAME_CLASS",
    u"TEAMMSG_CHAMP_CAN_WIN_THE_CHAMPIONSHIP",
    u"TEAMMSG_CHAMP_NO_LONGER_ABLE_TO_WIN_CHAMPIONSHIP",
    u"TEAMMSG_CHAMP_WILL_WIN_THE_CHAMPIONSHIP",
    u"TEAMMSG_CHAMP_CAN_GET_ON_THE_PODIUM",
    u"TEAMMSG_CHAMP_CANNOT_GET_ONTO_THE_PODIUM",
    u"TEAMMSG_CHAMP_WILL_GET_ON_THE_PODIUM",
    u"TEAMMSG_CHAMP_CAN_GET_OUT_OF_LAST_PLACE",
    u"TEAMMSG_CHAMP_WILL_AVOID_LAST_PLACE",
    u"TEAMMSG_CHAMP_WILL_BE_LAST",
    u"TEAMMSG_PREVIEW_SILVERSTONE",
    u"TEAMMSG_PREVIEW_ROCKINGHAM",
    u"TEAMMSG_PREVIEW_MONZA",
    u"TEAMMSG_PREVIEW_HOCKENHEIM",
    u"TEAMMSG_PREVIEW_SEBRING",
    u"TEAMMSG_PREVIEW_SPRINGFIELD",
    u"TEAMMSG_PREVIEW_FUKUOKA",
    u"TEAMMSG_PREVIEW_SCHILTERN",
    u"TEAMMSG_PREVIEW_SILVERSTONE_INTERNATIONAL",
    u"TEAMMSG_PREVIEW_ROCKINGHAM_OVAL",
    u"TEAMMSG_PREVIEW_HOCKENHEIM_MOTODROM",
    u"TEAMMSG_PREVIEW_SPRINGFIELD_SHORT",
    u"TEAMMSG_PREVIEW_WEATHER_INFO",
    u"TEAMMSG_SEASON_END_WON_CHAMPIONSHIP",
    u"TEAMMSG_SEASON_END_TOP_3",
    u"TEAMMSG_SEASON_END_LAST_IN_CHAMPIONSHIP",
    u"TEAMMSG_SEASON_END_OTHER_POSITION",
    u"TEAMMSG_CONTRACTS_WOULD_LIKE_PLAYER_TO_STAY_WITH_TEAM",
    u"TEAMMSG_CONTRACTS_WILL_NOT_LET_PLAYER_STAY_WITH_TEAM",
    u"TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM",
    u"TEAMMSG_CONTRACTS_OFFER_DRIVER_A_TEST_DRIVE",
    u"TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM_AFTER_A_SUCCESSFUL_TEST",
    u"TEAMMSG_CONTRACTS_TURNS_DOWN_PLAYER_AFTER_TEST_DRIVE",
    u"TEAMMSG_CONTRACTS_WELCOMES_PLAYER_TO_TEAM",
    u"TEAMMSG_CONTRACTS_HAVE_A_TEST_DRIVE_BECAUSE_OF_RIVALRY_WITH_THEIR_DRIVER",
    u"TEAMMSG_CONTRACTS_NOT_WELCOME_BECAUSE_OF_RIVALRY_WITH_THEIR_DRIVER",
    u"END",
};

// The preview message of each track index.
constexpr std::array<int32_t, 12> TRACK_PREVIEWS = {28, 31, 30, 33, 35, 32, 29, 34, 36, 38, 39, 37};

// The championship-chase messages come in three groups, each message given once a season; a
// group's message flag holds a bit per message given.
enum t_chase_group : int32_t {
    CHASE_TITLE = 0,
    CHASE_PODIUM = 1,
    CHASE_LAST_PLACE = 2,
};

using t_text_slot = std::array<char16_t, TEAM_MESSAGE_TEXT_CAPACITY>;

struct t_team_message_state {
    t_memory_file file{};
    bool open = false;
    std::array<t_text_slot, TEAM_MESSAGE_SLOT_COUNT> slots{};
    t_text_slot line{};
    std::array<t_text_slot, TEAM_MESSAGE_VARIANT_LIMIT> variants{};
};

t_team_message_state state;

bool open_message_file()
{
    if (state.open) {
        state.file.position = state.file.data;
        return true;
    }
    const int32_t language = get_language_index();
    if (language < 0 || language >= LANGUAGE_COUNT) {
        return false;
    }
    const char* name = MESSAGE_FILES[static_cast<std::size_t>(language)];
    if (file_exists(name) == 0 || safe_mopen(name, &state.file) == nullptr) {
        return false;
    }
    state.open = true;
    return true;
}

// Collects the variants of the message in the mood; returns their number.
int32_t read_variants(int32_t message, int32_t mood)
{
    int32_t count = 0;
    int32_t tag = read_language_tag(&state.file, TAG_NAMES.data(), TAG_COUNT);
    while (tag != END_TAG) {
        const int32_t id = tag - MOOD_TAGS;
        if (id < 0 || id >= TEAM_MESSAGE_COUNT) {
            fatal_error("career.c: can't find team manager message %d", id);
        }
        // The message's mood and text pairs, up to the next message tag or END.
        for (;;) {
            const int32_t next = peek_language_tag(&state.file, TAG_NAMES.data(), TAG_COUNT);
            if (next < 0 || next >= MOOD_TAGS) {
                break;
            }
            read_language_tag(&state.file, TAG_NAMES.data(), TAG_COUNT);
            if (read_language_text_line(state.line.data(), TEAM_MESSAGE_TEXT_CAPACITY, &state.file, 0) == 0) {
                return count;
            }
            if (id == message && next == mood && count < TEAM_MESSAGE_VARIANT_LIMIT) {
                state.variants[static_cast<std::size_t>(count++)] = state.line;
            }
        }
        if (id == message) {
            return count;
        }
        tag = read_language_tag(&state.file, TAG_NAMES.data(), TAG_COUNT);
    }
    return count;
}

int32_t choose_variant(int32_t count, int32_t* pick)
{
    if (pick != nullptr && *pick >= 0) {
        return *pick;
    }
    const float draw = static_cast<float>(c_library_random()) * RANDOM_SCALE;
    const int32_t variant = static_cast<int32_t>(draw * static_cast<float>(count));
    if (pick != nullptr) {
        *pick = variant;
    }
    return variant;
}

bool valid_player(int32_t player)
{
    return player >= 0 && player < CHAMPIONSHIP_PLAYER_COUNT;
}

const char16_t* player_message(int32_t slot, int32_t player, int32_t message, int32_t mood)
{
    return get_team_manager_message(slot, message, mood, nullptr, get_player_name(player));
}

t_driver_record* player_driver(int32_t player)
{
    const int32_t index = get_player_driver(player);
    return index >= 0 && index < DRIVER_COUNT ? get_driver(index) : nullptr;
}

int32_t standings_points(int32_t category, int32_t row)
{
    const int32_t index = get_standings_driver(category, row);
    const t_driver_record* driver = index >= 0 && index < DRIVER_COUNT ? get_driver(index) : nullptr;
    return driver != nullptr ? driver->season_points : 0;
}

// The race's verdict on the player's result row.
int32_t race_verdict(const t_result_row& row, int32_t category)
{
    if (row.not_classified != 0) {
        return TEAMMSG_RACE_RESULT_RETIRED;
    }
    if (row.class_position == 0) {
        return TEAMMSG_RACE_RESULT_WIN;
    }
    if (row.class_position < PODIUM_PLACES) {
        return TEAMMSG_RACE_RESULT_TOP_3;
    }
    if (row.class_position >= get_category_driver_count(category) - LAST_PLACES) {
        return TEAMMSG_RACE_RESULT_LAST;
    }
    return TEAMMSG_RACE_RESULT_OTHER;
}

struct t_message_list {
    std::array<int32_t, 24> ids{};
    int32_t count = 0;
    void add(int32_t id)
    {
        if (count < static_cast<int32_t>(ids.size())) {
            ids[static_cast<std::size_t>(count++)] = id;
        }
    }
};

void add_incidents(t_message_list& list, int32_t player)
{
    const t_best_split_row& row = get_best_split_row(player);
    for (int32_t kind = 0; kind <= TEAMMSG_INCIDENT_LAST - TEAMMSG_INCIDENT_FIRST; ++kind) {
        if (row.values[kind] >= TEAM_MESSAGE_INCIDENT_THRESHOLD) {
            list.add(TEAMMSG_INCIDENT_FIRST + kind);
        }
    }
}

void add_rivalry(t_message_list& list, int32_t player, int32_t category)
{
    int32_t rival = -1;
    int32_t news = RIVALRY_NEWS_NONE;
    get_car_record_pair(player, rival, news);
    if (rival < 0 || rival >= DRIVER_COUNT) {
        return;
    }
    if (news == RIVALRY_NEWS_NEW_RIVAL) {
        list.add(TEAMMSG_NEW_RIVAL);
    } else if (news == RIVALRY_NEWS_OVER) {
        list.add(TEAMMSG_RIVALRY_OVER);
    }
    const t_result_row* rival_row = find_driver_result(SESSION_TYPE_RACE, get_driver(rival));
    if (rival_row != nullptr && rival_row->class_position == 0 && rival_row->not_classified == 0 &&
        get_driver_category(get_driver(rival)) == category) {
        list.add(TEAMMSG_RIVAL_WON_SAME_CLASS);
    }
}

// A chase message, once a season per message.
void add_chase(t_message_list& list, int32_t player, int32_t group, int32_t message, int32_t first)
{
    const int32_t bit = 1 << (message - first);
    const int32_t given = get_player_message_flag(player, group);
    if ((given & bit) == 0) {
        set_player_message_flag(player, group, given | bit);
        list.add(message);
    }
}

void add_championship_chase(t_message_list& list, int32_t player, int32_t category, int32_t row)
{
    const int32_t count = get_standings_count(category);
    const int32_t points = standings_points(category, row);
    // The most a driver can still gain: a win with the fastest lap in every race left.
    const int32_t left = get_points_still_available(get_championship_race_index() + 1, MAX_POINTS_POSITION);
    constexpr int32_t TITLE = TEAMMSG_CHAMP_CAN_WIN_THE_CHAMPIONSHIP;
    if (row == 0) {
        if (count > 1 && points - standings_points(category, 1) > left) {
            add_chase(list, player, CHASE_TITLE, TEAMMSG_CHAMP_WILL_WIN_THE_CHAMPIONSHIP, TITLE);
        }
    } else if (points + left >= standings_points(category, 0)) {
        add_chase(list, player, CHASE_TITLE, TEAMMSG_CHAMP_CAN_WIN_THE_CHAMPIONSHIP, TITLE);
    } else {
        add_chase(list, player, CHASE_TITLE, TEAMMSG_CHAMP_NO_LONGER_ABLE_TO_WIN_CHAMPIONSHIP, TITLE);
    }
    constexpr int32_t PODIUM = TEAMMSG_CHAMP_CAN_GET_ON_THE_PODIUM;
    if (row < PODIUM_PLACES) {
        if (count > PODIUM_PLACES && points - standings_points(category, PODIUM_PLACES) > left) {
            add_chase(list, player, CHASE_PODIUM, TEAMMSG_CHAMP_WILL_GET_ON_THE_PODIUM, PODIUM);
        }
    } else if (points + left >= standings_points(category, PODIUM_PLACES - 1)) {
        add_chase(list, player, CHASE_PODIUM, TEAMMSG_CHAMP_CAN_GET_ON_THE_PODIUM, PODIUM);
    } else {
        add_chase(list, player, CHASE_PODIUM, TEAMMSG_CHAMP_CANNOT_GET_ONTO_THE_PODIUM, PODIUM);
    }
    constexpr int32_t LAST = TEAMMSG_CHAMP_CAN_GET_OUT_OF_LAST_PLACE;
    if (count < 2) {
        return;
    }
    if (row == count - 1) {
        if (points + left >= standings_points(category, count - 2)) {
            add_chase(list, player, CHASE_LAST_PLACE, TEAMMSG_CHAMP_CAN_GET_OUT_OF_LAST_PLACE, LAST);
        } else {
            add_chase(list, player, CHASE_LAST_PLACE, TEAMMSG_CHAMP_WILL_BE_LAST, LAST);
        }
    } else if (points - standings_points(category, count - 1) > left) {
        add_chase(list, player, CHASE_LAST_PLACE, TEAMMSG_CHAMP_WILL_AVOID_LAST_PLACE, LAST);
    }
}

int32_t season_end_message(int32_t row, int32_t count)
{
    if (row == 0) {
        return TEAMMSG_SEASON_END_WON_CHAMPIONSHIP;
    }
    if (row < PODIUM_PLACES) {
        return TEAMMSG_SEASON_END_TOP_3;
    }
    return row == count - 1 ? TEAMMSG_SEASON_END_LAST_IN_CHAMPIONSHIP : TEAMMSG_SEASON_END_OTHER_POSITION;
}

struct t_report_state {
    t_message_list report;
    int32_t report_player = -1;
};

t_report_state report_state;

t_message_list list_race_messages(int32_t player)
{
    t_message_list list;
    const t_driver_record* driver = player_driver(player);
    const t_result_row* row = find_driver_result(SESSION_TYPE_RACE, driver);
    const int32_t category = get_driver_category(driver);
    if (row == nullptr || category < 0) {
        return list;
    }
    list.add(race_verdict(*row, category));
    add_incidents(list, player);
    add_rivalry(list, player, category);
    const int32_t standing = find_driver_standing(get_driver_index(driver));
    if (standing < 0) {
        return list;
    }
    if (get_championship_race_index() >= get_championship_race_count() - 1) {
        list.add(season_end_message(standing, get_standings_count(category)));
    } else {
        add_championship_chase(list, player, category, standing);
    }
    return list;
}

int32_t mood_of_season(int32_t player)
{
    switch (get_player_performance_class(player)) {
    case 0:
        return MANAGER_MOOD_HAPPY;
    case 1:
        return MANAGER_MOOD_SATISFIED;
    default:
        return MANAGER_MOOD_FRUSTRATED;
    }
}

}  // namespace

const char16_t* get_team_manager_message(int32_t slot, int32_t message, int32_t mood, int32_t* pick,
                                         const char16_t* name)
{
    if (slot < 0 || slot >= TEAM_MESSAGE_SLOT_COUNT) {
        return nullptr;
    }
    t_text_slot& text = state.slots[static_cast<std::size_t>(slot)];
    if (!open_message_file()) {
        return text.data();
    }
    const int32_t count = read_variants(message, mood);
    const int32_t variant = choose_variant(count, pick);
    if (variant < 0 || variant >= count) {
        text[0] = u'\0';
        return text.data();
    }
    const char16_t* insert = name != nullptr ? name : get_language_text(TXT_PLAYER);
    replace_text_marks(text, state.variants[static_cast<std::size_t>(variant)].data(), NAME_MARK,
                       insert != nullptr ? insert : u"");
    return text.data();
}

const char16_t* get_team_manager_text(int32_t slot, int32_t message)
{
    return get_team_manager_message(slot, message, MANAGER_MOOD_SATISFIED, nullptr, nullptr);
}

void close_team_manager_file()
{
    if (state.open) {
        free_file_buffer(state.file.data);
        state.file = {};
        state.open = false;
    }
}

int32_t track_preview_message(int32_t track)
{
    if (track < 0 || track >= static_cast<int32_t>(TRACK_PREVIEWS.size())) {
        return NO_TEAM_MESSAGE;
    }
    return TRACK_PREVIEWS[static_cast<std::size_t>(track)];
}

const char16_t* get_pending_team_manager_message(int32_t player, int32_t kind)
{
    if (kind != 0 || !valid_player(player)) {
        return nullptr;
    }
    const t_track_record* track = get_schedule_track(get_championship_race_index());
    const int32_t message = track != nullptr ? track_preview_message(track->track_id) : NO_TEAM_MESSAGE;
    if (message == NO_TEAM_MESSAGE || get_player_track_flag(player, track->track_id) != 0) {
        return nullptr;
    }
    set_player_track_flag(player, track->track_id, 1);
    return player_message(TEAM_MESSAGE_SLOT_PREVIEW, player, message, MANAGER_MOOD_SATISFIED);
}

const char16_t* get_season_start_message(int32_t player, int32_t kind)
{
    if (!valid_player(player)) {
        return nullptr;
    }
    if (kind == 0) {
        return player_message(TEAM_MESSAGE_SLOT_SEASON, player, TEAMMSG_CONTRACTS_WELCOMES_PLAYER_TO_TEAM,
                              MANAGER_MOOD_SATISFIED);
    }
    if (kind != 1) {
        return nullptr;
    }
    const t_driver_record* driver = player_driver(player);
    const t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
    const int32_t drivers = team != nullptr ? get_category_driver_count(get_team_category(team)) : 0;
    const float value =
        drivers > 0 ? std::clamp(static_cast<float>(team->best_final_position) / static_cast<float>(drivers),
                                 0.0f, 1.0f)
                    : 0.0f;
    const int32_t message = value < 0.33f    ? TEAMMSG_EXPECTATION_HIGH
                            : value >= 0.66f ? TEAMMSG_EXPECTATION_LOW
                                             : TEAMMSG_EXPECTATION_MEDIUM;
    return player_message(TEAM_MESSAGE_SLOT_SEASON, player, message, MANAGER_MOOD_SATISFIED);
}

int32_t choose_team_manager_message(int32_t player, int32_t n)
{
    if (!valid_player(player) || n < 0) {
        return NO_TEAM_MESSAGE;
    }
    // The chase flags are spent as the list is made, so the list is made once per report: the
    // first call after a race makes it, the later ones walk it.
    if (n == 0 || report_state.report_player != player) {
        report_state.report = list_race_messages(player);
        report_state.report_player = player;
    }
    return n < report_state.report.count ? report_state.report.ids[static_cast<std::size_t>(n)]
                                         : NO_TEAM_MESSAGE;
}

const char16_t* get_race_report_message(int32_t player)
{
    if (!valid_player(player)) {
        return nullptr;
    }
    if (get_championship_race_index() == 0 && results_valid(SESSION_TYPE_RACE) == 0) {
        return get_season_start_message(player, 1);
    }
    const int32_t message = choose_team_manager_message(player, 0);
    if (message == NO_TEAM_MESSAGE) {
        return nullptr;
    }
    return player_message(TEAM_MESSAGE_SLOT_REPORT, player, message, mood_of_season(player));
}

int32_t choose_offer_message(int32_t player, int32_t offer_slot)
{
    const t_offer_slot* offer = get_offer_slot(player, offer_slot);
    if (offer == nullptr || offer->team_id < 0) {
        return NO_TEAM_MESSAGE;
    }
    if (offer->failed != 0) {
        return TEAMMSG_CONTRACTS_TURNS_DOWN_PLAYER_AFTER_TEST_DRIVE;
    }
    if (offer->passed != 0) {
        return TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM_AFTER_A_SUCCESSFUL_TEST;
    }
    if (offer->state == OFFER_STATE_TEST_SESSION) {
        return TEAMMSG_CONTRACTS_OFFER_DRIVER_A_TEST_DRIVE;
    }
    const t_driver_record* driver = player_driver(player);
    if (driver != nullptr && driver->team_id == offer->team_id) {
        return TEAMMSG_CONTRACTS_WOULD_LIKE_PLAYER_TO_STAY_WITH_TEAM;
    }
    return TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM;
}

const char16_t* get_offer_message(int32_t player, int32_t offer_slot)
{
    const int32_t message = choose_offer_message(player, offer_slot);
    if (message == NO_TEAM_MESSAGE) {
        return nullptr;
    }
    return player_message(TEAM_MESSAGE_SLOT_OFFERS + offer_slot, player, message, MANAGER_MOOD_SATISFIED);
}
