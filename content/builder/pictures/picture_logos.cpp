// The game's logo, the tracks' logos (the circuit's outline beside its name) and the teams' logos
// (a shield with the team's initials in colours of its own).
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "pictures/picture_sets.h"

namespace {

constexpr int32_t LOGO_WIDTH = 160;
constexpr int32_t LOGO_HEIGHT = 64;

std::string upper(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// The initials of the words of a name that begin with a capital, at most three.
std::string initials(const std::string& name)
{
    std::string letters;
    bool word_start = true;
    for (char c : name) {
        if (c == ' ') {
            word_start = true;
            continue;
        }
        if (word_start && std::isupper(static_cast<unsigned char>(c)) && letters.size() < 3) {
            letters += c;
        }
        word_start = false;
    }
    return letters.empty() ? upper(name.substr(0, 2)) : letters;
}

// The name's words split over two lines at the space nearest its middle.
std::array<std::string, 2> split_name(const std::string& name)
{
    const std::size_t middle = name.size() / 2;
    std::size_t best = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ' &&
            (best == std::string::npos ||
             (i > middle ? i - middle : middle - i) < (best > middle ? best - middle : middle - best))) {
            best = i;
        }
    }
    if (best == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, best), name.substr(best + 1)};
}

// The words of a name on one to three lines, however sets them largest in the box; returns the
// lines and their size.
std::vector<std::string> wrap_name(cairo_t* cairo, const std::string& name, double width, double height,
                                   double largest, double& size)
{
    std::vector<std::string> words;
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t end = std::min(name.find(' ', start), name.size());
        words.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> best = {name};
    size = 0.0;
    for (std::size_t lines = 1; lines <= std::min<std::size_t>(3, words.size()); ++lines) {
        // Even shares of the words, in order.
        std::vector<std::string> wrapped(lines);
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::string& line = wrapped[i * lines / words.size()];
            line += (line.empty() ? "" : " ") + words[i];
        }
        double fitted = std::min(largest, height / (lines * 1.2));
        for (const std::string& line : wrapped) {
            fitted = std::min(fitted, fit_text_size(cairo, line, largest, width, true));
        }
        if (fitted > size + 0.5) {
            size = fitted;
            best = wrapped;
        }
    }
    return best;
}

void paint_track_logo(cairo_t* cairo, double width, double height, const t_track_art& track)
{
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 8.0, palette::PANEL, palette::PANEL_DARK, 0.95);
    cairo_rectangle(cairo, 1.0, height - 6.0, width - 2.0, 3.0);
    set_colour(cairo, palette::ACCENT, 0.9);
    cairo_fill(cairo);
    if (add_circuit_path(cairo, track, 6.0, 6.0, height - 14.0, height - 14.0)) {
        set_colour(cairo, palette::BLACK, 0.6);
        cairo_set_line_width(cairo, 4.5);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cairo);
        set_colour(cairo, palette::ACCENT);
        cairo_set_line_width(cairo, 2.5);
        cairo_stroke(cairo);
    }
    const std::string name = upper(track.short_name.empty() ? track.name : track.short_name);
    const std::array<std::string, 2> lines = split_name(name);
    const double text_left = height - 2.0;
    const double room = width - text_left - 6.0;
    if (lines[1].empty()) {
        const double size = fit_text_size(cairo, lines[0], 15.0, room, true);
        draw_text(cairo, lines[0], text_left, height * 0.5 + size * 0.35, size, true, palette::TEXT,
                  t_text_anchor::LEFT);
    } else {
        const double size = std::min(fit_text_size(cairo, lines[0], 13.0, room, true),
                                     fit_text_size(cairo, lines[1], 13.0, room, true));
        draw_text(cairo, lines[0], text_left, height * 0.45, size, true, palette::TEXT, t_text_anchor::LEFT);
        draw_text(cairo, lines[1], text_left, height * 0.45 + size * 1.15, size, false, palette::STEEL,
                  t_text_anchor::LEFT);
    }
}

void add_shield_path(cairo_t* cairo, double x, double width, double height)
{
    cairo_move_to(cairo, x, 7.0);
    cairo_line_to(cairo, x + width, 7.0);
    cairo_line_to(cairo, x + width, height * 0.5);
    cairo_curve_to(cairo, x + width, height * 0.72, x + width * 0.6, height - 12.0, x + width / 2.0,
                   height - 9.0);
    cairo_curve_to(cairo, x + width * 0.4, height - 12.0, x, height * 0.72, x, height * 0.5);
    cairo_close_path(cairo);
}

void paint_team_logo(cairo_t* cairo, double width, double height, const t_team_art& team)
{
    const t_rgb main = team_colour(team, 0);
    const t_rgb second = team_colour(team, 1);
    fill_panel(cairo, 1.0, 1.0, width - 2.0, height - 2.0, 8.0, palette::PANEL, palette::PANEL_DARK, 0.95);
    cairo_rectangle(cairo, 1.0, height - 6.0, width - 2.0, 3.0);
    set_colour(cairo, main, 0.9);
    cairo_fill(cairo);
    // The shield.
    const double sx = 6.0;
    const double sw = height - 14.0;
    add_shield_path(cairo, sx, sw, height);
    cairo_save(cairo);
    cairo_clip_preserve(cairo);
    set_colour(cairo, main);
    cairo_fill(cairo);
    cairo_move_to(cairo, sx + sw * 0.55, 0.0);
    cairo_line_to(cairo, sx + sw * 0.8, 0.0);
    cairo_line_to(cairo, sx + sw * 0.2, height);
    cairo_line_to(cairo, sx - sw * 0.05, height);
    cairo_close_path(cairo);
    set_colour(cairo, second);
    cairo_fill(cairo);
    set_vertical_gradient(cairo, 0.0, height, palette::WHITE, palette::BLACK, 0.3, 0.25);
    cairo_paint(cairo);
    cairo_restore(cairo);
    add_shield_path(cairo, sx, sw, height);
    set_colour(cairo, palette::TEXT);
    cairo_set_line_width(cairo, 2.0);
    cairo_stroke(cairo);
    const std::string letters = initials(team.name);
    const double letter_size = fit_text_size(cairo, letters, 20.0, sw - 8.0, true);
    draw_text(cairo, letters, sx + sw / 2.0 + 1.0, height * 0.55 + 1.0, letter_size, true, palette::BLACK,
              t_text_anchor::CENTRE, 0.6);
    draw_text(cairo, letters, sx + sw / 2.0, height * 0.55, letter_size, true, palette::WHITE);
    // The name beside it.
    const double text_left = sx + sw + 7.0;
    double size = 0.0;
    const std::vector<std::string> lines =
        wrap_name(cairo, upper(team.name), width - text_left - 6.0, height - 14.0, 14.0, size);
    const double block = lines.size() * size * 1.2;
    double baseline = (height - block) / 2.0 + size;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        draw_text(cairo, lines[i], text_left, baseline, size, true, i == 0 ? palette::TEXT : palette::STEEL,
                  t_text_anchor::LEFT);
        baseline += size * 1.2;
    }
}

}  // namespace

t_rgb team_colour(const t_team_art& team, int32_t which)
{
    // Saturated racing colours, the second picked to stand apart from the first.
    constexpr std::array<t_rgb, 10> COLOURS = {{
        {0.80, 0.12, 0.12},
        {0.10, 0.30, 0.70},
        {0.95, 0.62, 0.12},
        {0.10, 0.55, 0.30},
        {0.92, 0.92, 0.92},
        {0.15, 0.15, 0.17},
        {0.45, 0.20, 0.60},
        {0.05, 0.60, 0.70},
        {0.85, 0.80, 0.15},
        {0.60, 0.08, 0.20},
    }};
    const uint32_t hash = hash_name(team.name);
    const uint32_t first = hash % COLOURS.size();
    const uint32_t second = (first + 3 + (hash >> 8) % (COLOURS.size() - 4)) % COLOURS.size();
    return COLOURS[which == 0 ? first : second];
}

void add_logo_pictures(t_picture_list& list, const t_picture_sources& sources)
{
    add_picture(list, "graphics/logos/logo.psd", 256, 64, [](cairo_t* cairo, double width, double height) {
        draw_game_wordmark(cairo, width / 2.0, height * 0.62, width * 0.92);
    });
    for (const t_track_art& track : sources.tracks) {
        add_picture(list, "graphics/logos/tracks/" + track.directory + ".psd", LOGO_WIDTH, LOGO_HEIGHT,
                    [&track](cairo_t* cairo, double width, double height) {
                        paint_track_logo(cairo, width, height, track);
                    });
    }
    for (const t_team_art& team : sources.teams) {
        add_picture(list, "graphics/logos/cars/" + team.file_name + ".psd", LOGO_WIDTH, LOGO_HEIGHT,
                    [&team](cairo_t* cairo, double width, double height) {
                        paint_team_logo(cairo, width, height, team);
                    });
    }
}
