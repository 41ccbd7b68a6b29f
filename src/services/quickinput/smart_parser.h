#pragma once

#include "models/plan_event.h"
#include "phrase_reading.h"

#include <QDateTime>
#include <QString>

// Turns one line of quick-input text such as 「明天下午3点半 开会 在会议室 紧急」 into a new,
// unsaved task: urgency and importance keywords, Chinese time expressions (time_grammar.h) and
// a place are recognised and removed, and what remains is the title. Never fails.
//
// - 「紧急」 sets the urgent flag and 「不紧急」 clears it; 「重要」 and 「不重要」 likewise,
// looked
//   for once every 「紧急」 is gone (so 「重紧急要」 is important too).
// - A place is 在 or 去 at the start of a word (after a space, punctuation or a recognised
//   expression) and runs to the next ASCII space: 「在会议室」, but not 「现在开会」.
// - The title is the rest with white space trimmed and runs of it made one space; 「新任务」
//   when nothing remains.
class SmartParserService
{
public:
    static PlanEvent parse(const QString& text);
    // The same with the current local time given, so callers can fix "now".
    static PlanEvent parse(const QString& text, const QDateTime& now);
    // Everything recognised, with where it stood in the text.
    static PhraseReading read(const QString& text, const QDateTime& now);
};
