#pragma once

#include "services/quickinput/phrase_reading.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

// The texts of the quick-input sheet that show how a phrase was read.
namespace readingtext {

// 「12月24日 周四 20:00」, the year first when it is not this year's (「2027年1月3日 周日」);
// without the time for a day without one; empty for no date-time (a sheet not opened yet).
QString dayAndTime(const QDateTime& t, bool withTime, QDate today);
// 「每天」「工作日」「每周一」「每月1日」「每年」.
QString repeatText(const RepeatRule& rule);
// The typed phrase cut into pieces, each {"text", "recognised"}, so the sheet can mark what was
// read.
QVariantList segments(const QString& phrase, const QList<RecognisedSpan>& spans);

} // namespace readingtext
