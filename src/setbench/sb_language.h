// Languages: the six label tables, and the language value that both programs read.
#pragma once

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <string_view>

enum t_language : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_GERMAN = 1,
    LANGUAGE_FRENCH = 2,
    LANGUAGE_ITALIAN = 3,
    LANGUAGE_SPANISH = 4,
    LANGUAGE_PORTUGUESE = 5,
    LANGUAGE_COUNT = 6,
};

struct t_language_row {
    std::string_view list_text;   // as the language list shows it, UTF-8
    std::string_view table_name;  // label table beside the program
    int primary_language;         // the Windows primary language number, which is the value written
    int last_sublanguage;         // values primary + sub * 1024 up to this sub read as this language
};

inline constexpr std::array<t_language_row, LANGUAGE_COUNT> LANGUAGE_ROWS = {{
    {"English", "str_eng.txt", 9, 11},
    {"Deutsch", "str_ger.txt", 7, 5},
    {"Français", "str_fre.txt", 12, 5},
    {"Italiano", "str_ita.txt", 16, 2},
    {"Español", "str_spa.txt", 10, 20},
    {"Português", "str_port.txt", 22, 2},
}};

inline constexpr std::string_view LANGUAGE_VALUE_NAME = "Language";

// The language a stored value stands for; empty for a value of no row.
std::optional<t_language> language_from_value(long value);
int language_value(t_language language);
// Any index outside the table means English.
t_language clamp_language(int index);

// The user's own language when nothing is stored: German, Spanish, French, Italian or Portuguese,
// otherwise English.
t_language user_default_language();

// $XDG_CONFIG_HOME/Halvoran/Korvanta/registry.ini, ~/.config when the variable is unset.
QString language_value_file();

// The value of one name=value line of the file; empty when the file or the line is missing or garbled.
std::optional<long> read_stored_value(const QString& file, std::string_view name);
// Sets one value and keeps every other line of the file.
bool write_stored_value(const QString& file, std::string_view name, long value, QString& error);

// The language from the stored value; the user's own language when nothing is stored; current when
// the stored value stands for no language.
t_language read_language_setting(const QString& file, t_language current);

// A label table: string id to text. Missing ids look up as empty text.
using t_string_table = std::map<int, QString>;

// Lines "id<TAB>text"; '#' starts a comment line; "\n" in a text stands for a line break.
t_string_table parse_string_table(const QByteArray& bytes);
t_string_table load_string_table(const QString& folder, t_language language);
QString lookup_string(const t_string_table& table, int id);
