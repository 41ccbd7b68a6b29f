/*
 * Handles the agenda command by resolving --today first and then --date, whose fallback is the
 * resolved today. Today itself falls back to the current local day. It then reads the plan events
 * box read-only and decodes each entry into a PlanEvent. Finally it passes the list, the day and
 * today to every builder in kMembers and writes their results as one JSON object on a single line.
 */
#include "board_agenda.h"
#include "formats/box_json.h"
#include "box_reading.h"
#include "calendar_agenda.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "models/day_rules.h"
#include "providers/app_boxes.h"
#include "timeline_agenda.h"

namespace {

const QString kDateOption = QStringLiteral("--date");
const QString kTodayOption = QStringLiteral("--today");

// One member of the printed object per day view; each is computed by that view's own rules.
struct AgendaMember
{
    const char* name;
    box::Value (*build)(const AgendaDay& agenda);
};

// The order here fixes the order of members in the printed object, since box maps keep the order
// they were built in.
const AgendaMember kMembers[] = {
    {"board", boardAgenda},
    {"timeline", timelineAgenda},
    {"calendar", calendarAgenda},
};

// A local midnight from "yyyy-MM-dd", or the fallback when the option is absent.
std::optional<QDateTime> dayOption(const CliArgs& options, const QString& name,
                                   const QDateTime& fallback, QString* error)
{
    const auto text = options.value(name);
    if (!text)
        return fallback;
    const QDate date = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    // With this format, QDate::fromString gives an invalid date both for malformed text and for
    // impossible days such as 2026-02-30.
    if (!date.isValid()) {
        *error = QStringLiteral("%1 %2 is not a day like 2026-12-16").arg(name, *text);
        return std::nullopt;
    }
    // The midnight goes through dayrules::day, so a given day is normalised by the same function
    // as the current-time fallback.
    return dayrules::day(QDateTime(date, QTime(0, 0)));
}

} // namespace

// Prints what the day views show for one day, read-only, as one JSON object.
int runAgenda(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("agenda");
    QString error;
    const auto options =
        CliArgs::parse(args, {QStringLiteral("--documents"), kDateOption, kTodayOption}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (!options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("unexpected argument"));

    const auto today =
        dayOption(*options, kTodayOption, dayrules::day(QDateTime::currentDateTime()), &error);
    // --date is parsed only after --today succeeds, because its fallback is the resolved today. If
    // --today failed, error keeps its message rather than being overwritten.
    const auto day = today ? dayOption(*options, kDateOption, *today, &error) : std::nullopt;
    if (!today || !day)
        return cliUsageError(io, command, error);

    box::FrameScan eventsScan;
    if (!readAppBox(options->documentsDirectory(), AppBoxes::kPlanEvents, io.err, eventsScan))
        return cli_exit::failed;
    QList<PlanEvent> events;
    // Entries that PlanEvent::fromBoxObject rejects are skipped without a message. The list keeps
    // the scan's entry order.
    for (const auto& [key, value] : eventsScan.entries) {
        if (auto event = PlanEvent::fromBoxObject(value.toObject()))
            events.append(*event);
    }

    // AgendaDay holds the events by reference, so the events list must outlive the agenda, as it
    // does within this function.
    const AgendaDay agenda{events, *day, *today};
    box::ValueMap members;
    for (const AgendaMember& member : kMembers)
        members.push_back({box::Value::text(member.name), member.build(agenda)});
    io.out << box_json::write(box::Value::map(std::move(members))) << '\n';
    return cli_exit::ok;
}
