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

    enum class Mode
    {
        Add,     // the events and settings join what the boxes hold, replacing the same ids/keys
        Replace, // the boxes then hold the file's events and settings and nothing else
    };

    // What a Replace removed: the ids and keys the file did not hold.
    struct Removed
    {
        qsizetype events = 0;
        qsizetype settings = 0;
    };

    // Reads a parsed export. On failure names the event or setting, and the field, in *error.
    static std::optional<ImportPlan> read(const box::Value& document, QString* error);

    // Writes the events and settings into the open boxes, all or nothing: on failure both box
    // files are as they were. Closes the boxes either way.
    bool apply(AppBoxes& boxes, Mode mode, QString* error, Removed* removed = nullptr) const;
};
