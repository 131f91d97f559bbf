#include "sb_language.h"

#include "sb_files.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

namespace {

constexpr int SUBLANGUAGE_SHIFT = 10;
constexpr long PRIMARY_LANGUAGE_MASK = 0x3FF;

QString to_qstring(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString unescape_line_breaks(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

}  // namespace

std::optional<t_language> language_from_value(long value)
{
    if (value < 0)
        return std::nullopt;
    long primary = value & PRIMARY_LANGUAGE_MASK;
    long sublanguage = value >> SUBLANGUAGE_SHIFT;
    for (int index = 0; index < LANGUAGE_COUNT; ++index) {
        const t_language_row& row = LANGUAGE_ROWS[index];
        if (primary == row.primary_language && sublanguage <= row.last_sublanguage)
            return static_cast<t_language>(index);
    }
    return std::nullopt;
}

int language_value(t_language language)
{
    return LANGUAGE_ROWS[clamp_language(language)].primary_language;
}

t_language clamp_language(int index)
{
    return index >= 0 && index < LANGUAGE_COUNT ? static_cast<t_language>(index) : LANGUAGE_ENGLISH;
}

t_language user_default_language()
{
    switch (QLocale::system().language()) {
    case QLocale::German:
        return LANGUAGE_GERMAN;
    case QLocale::Spanish:
        return LANGUAGE_SPANISH;
    case QLocale::French:
        return LANGUAGE_FRENCH;
    case QLocale::Italian:
        return LANGUAGE_ITALIAN;
    case QLocale::Portuguese:
        return LANGUAGE_PORTUGUESE;
    default:
        return LANGUAGE_ENGLISH;
    }
}

QString language_value_file()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Halvoran/Korvanta/registry.ini");
}

std::optional<long> read_stored_value(const QString& file, std::string_view name)
{
    std::optional<QByteArray> bytes = read_small_file(file);
    if (!bytes)
        return std::nullopt;
    const QByteArray key = QByteArray(name.data(), static_cast<qsizetype>(name.size())) + '=';
    for (const QByteArray& raw_line : bytes->split('\n')) {
        QByteArray line = raw_line.trimmed();
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        long value = line.mid(key.size()).trimmed().toLong(&ok);
        return ok ? std::optional<long>(value) : std::nullopt;
    }
    return std::nullopt;
}

bool write_stored_value(const QString& file, std::string_view name, long value, QString& error)
{
    const QByteArray key = QByteArray(name.data(), static_cast<qsizetype>(name.size())) + '=';
    QByteArray text;
    bool replaced = false;
    if (std::optional<QByteArray> old = read_small_file(file)) {
        QList<QByteArray> lines = old->split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        for (const QByteArray& line : lines) {
            if (line.trimmed().startsWith(key)) {
                if (replaced)
                    continue;
                text += key + QByteArray::number(value) + '\n';
                replaced = true;
            } else {
                text += line + '\n';
            }
        }
    }
    if (!replaced)
        text += key + QByteArray::number(value) + '\n';
    return save_file_atomically(file, text, error);
}

t_language read_language_setting(const QString& file, t_language current)
{
    std::optional<long> value = read_stored_value(file, LANGUAGE_VALUE_NAME);
    if (!value)
        return user_default_language();
    return language_from_value(*value).value_or(current);
}

t_string_table parse_string_table(const QByteArray& bytes)
{
    t_string_table table;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        bool ok = false;
        int id = line.left(tab).trimmed().toInt(&ok);
        if (!ok)
            continue;
        QString entry = line.mid(tab + 1);
        if (entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
        table[id] = unescape_line_breaks(entry);
    }
    return table;
}

t_string_table load_string_table(const QString& folder, t_language language)
{
    const QString path =
        folder + QLatin1Char('/') + to_qstring(LANGUAGE_ROWS[clamp_language(language)].table_name);
    std::optional<QByteArray> bytes = read_small_file(path);
    if (!bytes) {
        qWarning("Failed to load label table %s", qPrintable(path));
        return {};
    }
    return parse_string_table(*bytes);
}

QString lookup_string(const t_string_table& table, int id)
{
    auto found = table.find(id);
    return found != table.end() ? found->second : QString();
}
