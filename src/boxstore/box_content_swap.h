#pragma once

#include "box_key.h"
#include "value.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace box {

class Box;

// Replaces the whole content of open boxes together, each the way compaction replaces its file:
// the new file is written and synced beside the box, renamed over it, and the directory synced.
// Every new file is durable before the first rename, and when a later step fails the boxes
// already replaced get their old bytes back the same way, so a failure leaves every box file
// byte for byte as it was.
class BoxContentSwap
{
public:
    // Encodes the box's new content (the frames in key order). Fails, touching nothing, for a
    // key or value the box would refuse. The box must stay open, and nothing else may write to
    // it, until commit().
    bool add(Box& box, const std::map<BoxKey, Value>& content, QString* error);

    // Swaps in every content added. The boxes are closed afterwards whatever happened (their
    // memory and open files no longer match their files): open them again to read on.
    bool commit(QString* error);

private:
    struct Swap
    {
        Box* box = nullptr;
        QByteArray content;
        QByteArray previous; // the box file as it was
    };

    QString stage(Swap& swap);
    QString putInPlace(const Swap& swap, bool* renamed);
    QString restore(const Swap& swap);
    void rollBack(size_t staged, size_t replaced, QString& failure);

    std::vector<Swap> m_swaps;
};

} // namespace box
