/*
 * Parses one command's arguments into value options, flags and positionals. It also derives the
 * documents folder and the working time from them.
 */
#include "cli_args.h"

#include "formats/box_json.h"
#include "services/app_paths.h"

std::optional<CliArgs> CliArgs::parse(const QStringList& args, const QStringList& valueOptions,
                                      QString* error, const QStringList& flags)
{
    CliArgs result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Flags are checked first, so a name in both lists counts as a flag and consumes no value.
        if (flags.contains(a)) {
            result.m_flags.insert(a);
        } else if (a.startsWith(QLatin1String("--"))) {
            // Any unknown word starting with -- is an error, so a positional argument cannot begin
            // with --.
            if (!valueOptions.contains(a)) {
                *error = QStringLiteral("unknown option %1").arg(a);
                return std::nullopt;
            }
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(a);
                return std::nullopt;
            }
            // A repeated option keeps its last value. The value is taken as it is, even when it
            // begins with --.
            result.m_values.insert(a, args[++i]);
        } else {
            result.m_positionals.append(a);
        }
    }
    return result;
}

std::optional<QString> CliArgs::value(const QString& option) const
{
    const auto it = m_values.constFind(option);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QString CliArgs::documentsDirectory() const
{
    return value(QStringLiteral("--documents")).value_or(appDocumentsDirectory());
}

bool CliArgs::now(QDateTime* now, QString* error) const
{
    *now = QDateTime::currentDateTime();
    const auto text = value(QStringLiteral("--now"));
    if (!text)
        return true;
    *now = box_json::parseDateTime(*text);
    if (now->isValid())
        return true;
    *error = QStringLiteral("--now %1 is not a date-time like 2025-03-10T09:00").arg(*text);
    return false;
}
