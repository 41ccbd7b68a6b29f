/*
 * Works like ReadCache's text table, but sized at construction: one slot per hash, overwritten on
 * collision.
 */
#include "text_cache.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace box {

TextCache::TextCache(size_t expectedTexts)
    : m_texts(std::bit_ceil(std::clamp<size_t>(expectedTexts, 16, kMaxSlots)))
    , m_mask(m_texts.size() - 1)
{}

const QString* TextCache::text(QByteArrayView utf8) const
{
    if (utf8.size() > kMaxTextBytes)
        return nullptr;
    const size_t hash = qHash(utf8);
    const TextSlot& slot = m_texts[hash & m_mask];
    const bool hit = slot.hash == hash && !slot.utf8.isNull() && slot.utf8 == utf8;
    return hit ? &slot.text : nullptr;
}

void TextCache::keepText(QByteArrayView utf8, const QString& text)
{
    if (utf8.size() > kMaxTextBytes)
        return;
    const size_t hash = qHash(utf8);
    m_texts[hash & m_mask] = {hash, utf8, text};
}

} // namespace box
