#pragma once

#include "boxstore/value.h"
#include "models/plan_event.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct AppBoxes;

// What an export asks to import, checked whole against the app's own rules before anything is
// written.
struct ImportPlan
{
    QList<PlanEvent> events;
    QList<std::pair<QString, box::Value>> settings;

    // Reads a parsed export. On failure names the event or setting, and the field, in *error.
    static std::optional<ImportPlan> read(const box::Value& document, QString* error);

    // Adds the events (replacing those with the same ids) and settings to the open boxes, all
    // or nothing: on failure both box files are as they were. Closes the boxes either way.
    bool apply(AppBoxes& boxes, QString* error) const;
};
