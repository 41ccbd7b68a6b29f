#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace box {

// Short texts that repeat across the frames of one file, decoded once and then shared: places,
// day keys, the titles of routine things. The table is indexed by a hash of the bytes, so a miss
// costs a comparison and the table never grows. The texts point into the bytes being read, which
// must outlive the cache.
class TextCache
{
public:
    // Room for about `expectedTexts` texts, so that reading a small file sets up a small table.
    explicit TextCache(size_t expectedTexts);

    // Longer texts rarely repeat, and keeping them would push out the short ones.
    static constexpr qsizetype kMaxTextBytes = 24;

    // The text decoded earlier from these bytes, or nullptr.
    const QString* text(QByteArrayView utf8) const;
    void keepText(QByteArrayView utf8, const QString& text);

private:
    static constexpr size_t kMaxSlots = 4096;

    struct TextSlot
    {
        size_t hash = 0; // compared first: the bytes of another text lie far back in the file
        QByteArrayView utf8;
        QString text;
    };
    std::vector<TextSlot> m_texts; // a power of two in size
    size_t m_mask;
};

} // namespace box
