#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <array>

namespace box {

// Values that repeat across the frames of one file, decoded once and then shared: places, day
// keys and titles typed again, the days of habits, tasks at the same hour. A local date-time
// costs a conversion through the time zone and a text a heap block, while a hit costs a copy.
// Each kind is a small table indexed by a hash of the bytes, so a miss costs a comparison and
// the table never grows. The texts point into the bytes being read, which must outlive the cache.
class ReadCache
{
public:
    // Short texts repeat (places, day keys, the titles of routine things); longer ones rarely
    // do, and keeping them would only push out the short ones.
    static constexpr qsizetype kMaxTextBytes = 24;

    // The text decoded earlier from these bytes, or nullptr.
    const QString* text(QByteArrayView utf8) const;
    void keepText(QByteArrayView utf8, const QString& text);

    // The date-time decoded earlier from these milliseconds and spec, or nullptr.
    const QDateTime* dateTime(qint64 milliseconds, Qt::TimeSpec spec) const;
    void keepDateTime(qint64 milliseconds, Qt::TimeSpec spec, const QDateTime& dateTime);

private:
    static constexpr size_t kSlots = 4096;

    struct TextSlot
    {
        size_t hash = 0; // compared first: the bytes of another text lie far back in the file
        QByteArrayView utf8;
        QString text;
    };
    struct DateTimeSlot
    {
        qint64 milliseconds = 0;
        Qt::TimeSpec spec = Qt::LocalTime;
        bool used = false;
        QDateTime dateTime;
    };

    static size_t dateTimeSlot(qint64 milliseconds, Qt::TimeSpec spec);

    std::array<TextSlot, kSlots> m_texts;
    std::array<DateTimeSlot, kSlots> m_dateTimes;
};

} // namespace box
