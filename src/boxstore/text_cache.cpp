#include "text_cache.h"

#include <QHashFunctions>

namespace box {

const QString* TextCache::text(QByteArrayView utf8) const
{
    if (utf8.size() > kMaxTextBytes)
        return nullptr;
    const size_t hash = qHash(utf8);
    const TextSlot& slot = m_texts[hash % kSlots];
    const bool hit = slot.hash == hash && !slot.utf8.isNull() && slot.utf8 == utf8;
    return hit ? &slot.text : nullptr;
}

void TextCache::keepText(QByteArrayView utf8, const QString& text)
{
    if (utf8.size() > kMaxTextBytes)
        return;
    const size_t hash = qHash(utf8);
    m_texts[hash % kSlots] = {hash, utf8, text};
}

} // namespace box
