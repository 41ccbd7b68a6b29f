#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QString>

// Turns one line of quick-input text such as 「明天下午3点半 开会 在会议室 紧急」 into a new,
// unsaved task: urgency and importance keywords, a relative day, a clock time and a place are
// recognised and removed, and what remains is the title. Never fails.
class SmartParserService
{
public:
    static PlanEvent parse(const QString& text);
    // The same with the current local time given, so callers can fix "now".
    static PlanEvent parse(const QString& text, const QDateTime& now);
};
