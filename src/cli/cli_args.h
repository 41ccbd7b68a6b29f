#pragma once

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Options of one command: "--name value" pairs and "--name" flags from known sets, and
// positional arguments.
class CliArgs
{
public:
    // Fails with a one-line message for an unknown option or an option without its value.
    static std::optional<CliArgs> parse(const QStringList& args, const QStringList& valueOptions,
                                        QString* error, const QStringList& flags = {});

    std::optional<QString> value(const QString& option) const;
    bool isSet(const QString& flag) const { return m_flags.contains(flag); }
    const QStringList& positionals() const { return m_positionals; }

    // --documents, or the user's documents folder.
    QString documentsDirectory() const;

    // --now as a date-time, or the current time when it is not given. False, with a one-line
    // message, when the value is not a date-time.
    bool now(QDateTime* now, QString* error) const;

private:
    QMap<QString, QString> m_values;
    QSet<QString> m_flags;
    QStringList m_positionals;
};
