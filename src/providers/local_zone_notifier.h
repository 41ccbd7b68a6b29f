#pragma once

#include <QObject>

namespace box {
class Box;
}

// The process's local time zone, for everything that shows a local time or "today": changed()
// is the one signal they follow. The plan events and the selected day publish again on it, so
// the views, which rebuild on those, read the new zone's times and today.
class LocalZoneNotifier : public QObject
{
    Q_OBJECT
public:
    // The plan events box is the one that holds date-times (the settings hold none).
    explicit LocalZoneNotifier(box::Box* planEvents, QObject* parent = nullptr);

    // The zone's file has changed: read the zone again, keep the instants of the stored plan
    // events (held as wall-clock times of the zone they were read in), and tell everyone.
    void follow();

signals:
    void changed();

private:
    box::Box* m_planEvents;
};
