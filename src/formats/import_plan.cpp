/*
 * Turns a parsed export into an ImportPlan and writes that plan into the app's boxes. read()
 * requires a JSON object and checks "plan_events" through plan_event_json and "app_settings"
 * against each setting's own check. It stops at the first problem with a message that names it.
 * apply() builds the whole new content of both boxes in memory, starting from the current content
 * in Add mode or from nothing in Replace mode, and lays the plan over it. It counts the keys that
 * would disappear, then gives both contents to a single BoxContentSwap, whose commit writes them.
 */
#include "import_plan.h"

#include "boxstore/box.h"
#include "boxstore/box_content_swap.h"
#include "models/reminder_settings.h"
#include "models/window_placement.h"
#include "plan_event_json.h"
#include "providers/app_boxes.h"
#include "providers/theme_mode_provider.h"

#include <algorithm>

namespace {

using Kind = box::Value::Kind;
using Content = std::map<box::BoxKey, box::Value>;

// Accepts only a text equal to one of the two stored texts the theme notifier itself writes; the
// problem message quotes both accepted values.
bool checkThemeMode(const box::Value& value, QString* problem)
{
    using Theme = AppThemeModeNotifier;
    const QString light = Theme::storedText(Theme::Light);
    const QString dark = Theme::storedText(Theme::Dark);
    if (value.kind() == Kind::Text && (value.toText() == light || value.toText() == dark))
        return true;
    *problem = QStringLiteral("must be \"%1\" or \"%2\"").arg(light, dark);
    return false;
}

// Stops at the first bad event. Its name is its text id when it has one, otherwise its 1-based
// position. Example: a third event with no id gives "event #3: field \"id\" is missing". Events
// appended before the failure are dropped, because read() then returns nothing.
bool readEvents(const box::Value& events, QList<PlanEvent>& plan, QString* error)
{
    if (events.kind() != Kind::List) {
        *error = QStringLiteral("\"plan_events\" must be a list");
        return false;
    }
    int index = 0;
    for (const box::Value& object : events.toList()) {
        QString fieldError;
        const auto event = plan_event_json::fromValue(object, &fieldError);
        if (!event) {
            const box::Value* id = object.find(QStringLiteral("id"));
            const QString name = id && id->kind() == Kind::Text
                                     ? QStringLiteral("event \"%1\"").arg(id->toText())
                                     : QStringLiteral("event #%1").arg(index + 1);
            *error = QStringLiteral("%1: %2").arg(name, fieldError);
            return false;
        }
        plan.append(*event);
        ++index;
    }
    return true;
}

// Each key must be one of the three stored setting keys. An unknown key fails the whole import; it
// is not skipped.
bool readSettings(const box::Value& settings, QList<std::pair<QString, box::Value>>& plan,
                  QString* error)
{
    if (settings.kind() != Kind::Map) {
        *error = QStringLiteral("\"app_settings\" must be an object");
        return false;
    }
    // Only values the app could have written itself: it would read anything else as a default.
    for (const auto& [name, value] : settings.toMap()) {
        const QString key = name.toText();
        QString problem;
        bool valid = false;
        if (key == AppThemeModeNotifier::storageKey()) {
            valid = checkThemeMode(value, &problem);
        } else if (key == reminder_settings::storageKey()) {
            valid = reminder_settings::checkStoredValue(value, &problem);
        } else if (key == window_placement::storageKey()) {
            valid = window_placement::checkStoredValue(value, &problem);
        } else {
            *error = QStringLiteral("app_settings: unknown setting \"%1\"").arg(key);
            return false;
        }
        if (!valid) {
            *error = QStringLiteral("app_settings: setting \"%1\": %2").arg(key, problem);
            return false;
        }
        plan.append({key, value});
    }
    return true;
}

// A sorted copy of every key and value the box holds, used as the base for Add mode.
Content contentOf(const box::Box& box)
{
    Content content;
    for (const box::BoxKey& key : box.keys())
        content.emplace(key, box.get(key));
    return content;
}

} // namespace

// Either member may be absent. A document with neither yields an empty plan, which Replace would
// apply as emptying both boxes.
std::optional<ImportPlan> ImportPlan::read(const box::Value& document, QString* error)
{
    if (document.kind() != Kind::Map) {
        *error = QStringLiteral("the file is not a JSON object");
        return std::nullopt;
    }
    ImportPlan plan;
    const box::Value* events = document.find(QStringLiteral("plan_events"));
    if (events && !readEvents(*events, plan.events, error))
        return std::nullopt;
    const box::Value* settings = document.find(QStringLiteral("app_settings"));
    if (settings && !readSettings(*settings, plan.settings, error))
        return std::nullopt;
    return plan;
}

// insert_or_assign lets a file event replace a stored one with the same id. In Add mode the
// content starts from every stored key, so both Removed counts come out zero. Only Replace can
// remove anything.
bool ImportPlan::apply(AppBoxes& boxes, Mode mode, QString* error, Removed* removed) const
{
    const bool add = mode == Mode::Add;
    Content eventBox = add ? contentOf(*boxes.planEvents) : Content();
    for (const PlanEvent& event : events)
        eventBox.insert_or_assign(event.id(), box::Value::object(event.boxObject()));
    Content settingBox = add ? contentOf(*boxes.settings) : Content();
    for (const auto& [key, value] : settings)
        settingBox.insert_or_assign(key, value);
    if (removed) {
        const auto missing = [](const box::Box& box, const Content& content) {
            const QList<box::BoxKey> keys = box.keys();
            // Counts the stored keys that the new content lacks. Example: three stored events and
            // a file that keeps one of them gives 2.
            return qsizetype(std::count_if(keys.begin(), keys.end(), [&content](const auto& key) {
                return !content.contains(key);
            }));
        };
        *removed = {missing(*boxes.planEvents, eventBox), missing(*boxes.settings, settingBox)};
    }

    // The && chain stops at the first failing add, so commit runs only once both boxes have been
    // staged without error.
    box::BoxContentSwap swap;
    return swap.add(*boxes.planEvents, eventBox, error) &&
           swap.add(*boxes.settings, settingBox, error) && swap.commit(error);
}
