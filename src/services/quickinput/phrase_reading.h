#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// What one recognised stretch of a quick-input phrase was read as; a stretch such as
// 「明天下午3点到5点」 is several parts at once.
enum class SpanPart : quint16
{
    Urgency = 1 << 0,
    Importance = 1 << 1,
    Day = 1 << 2,
    PartOfDay = 1 << 3,
    Time = 1 << 4,
    Range = 1 << 5,
    Duration = 1 << 6,
    Offset = 1 << 7,
    Repeat = 1 << 8,
    Place = 1 << 9,
};

// A recognised stretch of the typed text, in UTF-16 units of the phrase as given.
struct RecognisedSpan
{
    qsizetype from = 0;
    qsizetype length = 0;
    quint16 parts = 0; // SpanPart bits

    bool has(SpanPart part) const { return parts & quint16(part); }
    friend bool operator==(const RecognisedSpan&, const RecognisedSpan&) = default;
};

// A repeat word such as 「每周一」 or 「工作日」. The event itself gets only the first occurrence;
// this is what a repeat rule will be made from.
struct RepeatRule
{
    enum class Frequency
    {
        Daily,
        Weekly,
        Monthly,
        Yearly
    };
    Frequency frequency = Frequency::Daily;
    bool workdaysOnly = false; // Monday to Friday
    int weekday = 0;           // 1 Monday … 7 Sunday; 0 when not named
    int monthDay = 0;          // 1 … 31; 0 when not named

    friend bool operator==(const RepeatRule&, const RepeatRule&) = default;
};

// Everything read from one phrase. A start at a local midnight with no end is a day without a
// time, the form a date-only calendar item takes.
struct PhraseReading
{
    QString title;
    bool isImportant = false;
    bool isUrgent = false;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool dayOnly = false; // start is the day's midnight and there is no end
    // A length given without any day or time (「冥想半小时」): the sheet ends that long after its
    // start.
    std::optional<int> durationMinutes;
    std::optional<QString> location;
    std::optional<RepeatRule> repeat;
    QList<RecognisedSpan> spans; // in text order, not overlapping
};
