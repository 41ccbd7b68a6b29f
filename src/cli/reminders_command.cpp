#include "formats/box_json.h"
#include "box_reading.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "providers/app_boxes.h"
#include "services/notifications/notification_service.h"

namespace {

const QString kNowOption = QStringLiteral("--now");

// The instant in local time with its UTC offset, e.g. 2026-12-16T09:30:00+08:00.
QString localIsoWithOffset(const QDateTime& instant)
{
    const QDateTime local = instant.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           box_json::utcOffset(local.offsetFromUtc());
}

// The settings as the app would hold them: stored rules over the defaults, or the defaults.
ReminderSettingsState storedSettings(const box::FrameScan& settings)
{
    const ReminderSettingsState defaults = ReminderSettingsState::defaults();
    const auto stored = settings.entries.find(box::BoxKey(reminder_settings::storageKey()));
    if (stored == settings.entries.end())
        return defaults;
    return reminder_settings::fromStoredValue(stored->second, defaults).value_or(defaults);
}

} // namespace

// Prints what the app would schedule now from the stored events and settings, without touching
// the boxes.
int runReminders(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("reminders");
    QString error;
    const auto options = CliArgs::parse(args, {QStringLiteral("--documents"), kNowOption}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (!options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("unexpected argument"));

    QDateTime now;
    if (!options->now(&now, &error))
        return cliUsageError(io, command, error);

    const QString dir = options->documentsDirectory();
    box::FrameScan eventsScan;
    box::FrameScan settingsScan;
    if (!readAppBox(dir, AppBoxes::kPlanEvents, io.err, eventsScan) ||
        !readAppBox(dir, AppBoxes::kSettings, io.err, settingsScan))
        return cli_exit::failed;

    // The store's list is in key (id) order, as the boxes hold it.
    QList<PlanEvent> events;
    for (const auto& [key, value] : eventsScan.entries) {
        if (auto event = PlanEvent::fromBoxObject(value.toObject()))
            events.append(*event);
    }

    box::ValueList reminders;
    for (const PlannedReminder& r :
         NotificationService::planReminders(events, storedSettings(settingsScan), now)) {
        reminders.push_back(box::Value::map({
            {box::Value::text("eventId"), box::Value::text(r.eventId)},
            {box::Value::text("notificationId"), box::Value::integer(r.notificationId)},
            {box::Value::text("fireAt"), box::Value::text(localIsoWithOffset(r.fireAt))},
            {box::Value::text("text"), box::Value::text(r.text)},
        }));
    }
    io.out << box_json::write(box::Value::list(std::move(reminders))) << '\n';
    return cli_exit::ok;
}
