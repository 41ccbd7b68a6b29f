/*
 * Implements ReadCache's two fixed tables of 4096 slots: one holds short texts under a hash of
 * their UTF-8 bytes, the other holds date-times under their milliseconds and spec. A lookup checks
 * one slot, and keeping an entry overwrites that slot, so a colliding value simply replaces the
 * earlier one.
 */
#include "read_cache.h"

#include <QHashFunctions>

namespace box {

size_t ReadCache::dateTimeSlot(qint64 milliseconds, Qt::TimeSpec spec)
{
    // Date-times typed by people fall on whole minutes, so the minutes spread them over the slots.
    const quint64 minutes = quint64(milliseconds / 60000) * 2 + (spec == Qt::UTC ? 1 : 0);
    // Shifting right by 52 keeps the top 12 bits of the product, a value in 0..4095, so the modulo
    // changes nothing. Doubling the minutes and adding 1 for UTC separates the same instant stored
    // as local time from the same instant stored as UTC.
    return size_t((minutes * 0x9E3779B97F4A7C15ull) >> 52) % kSlots;
}

const QString* ReadCache::text(QByteArrayView utf8) const
{
    if (utf8.size() > kMaxTextBytes)
        return nullptr;
    const size_t hash = qHash(utf8);
    const TextSlot& slot = m_texts[hash % kSlots];
    // Slots that were never filled hold a null view, so they never match.
    const bool hit = slot.hash == hash && !slot.utf8.isNull() && slot.utf8 == utf8;
    return hit ? &slot.text : nullptr;
}

void ReadCache::keepText(QByteArrayView utf8, const QString& text)
{
    if (utf8.size() > kMaxTextBytes)
        return;
    const size_t hash = qHash(utf8);
    m_texts[hash % kSlots] = {hash, utf8, text};
}

const QDateTime* ReadCache::dateTime(qint64 milliseconds, Qt::TimeSpec spec) const
{
    const DateTimeSlot& slot = m_dateTimes[dateTimeSlot(milliseconds, spec)];
    // The used flag tells an empty slot apart from a stored zero milliseconds in local time.
    const bool hit = slot.used && slot.milliseconds == milliseconds && slot.spec == spec;
    return hit ? &slot.dateTime : nullptr;
}

void ReadCache::keepDateTime(qint64 milliseconds, Qt::TimeSpec spec, const QDateTime& dateTime)
{
    DateTimeSlot& slot = m_dateTimes[dateTimeSlot(milliseconds, spec)];
    slot = {milliseconds, spec, true, dateTime};
}

} // namespace box
