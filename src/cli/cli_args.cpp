#include "cli_args.h"

#include "services/app_paths.h"

std::optional<CliArgs> CliArgs::parse(const QStringList& args, const QStringList& valueOptions,
                                      QString* error)
{
    CliArgs result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            if (!valueOptions.contains(a)) {
                *error = QStringLiteral("unknown option %1").arg(a);
                return std::nullopt;
            }
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(a);
                return std::nullopt;
            }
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
