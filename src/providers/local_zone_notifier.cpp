/*
 * Hands the box's stored date-times to localzone::reread through rereadAcross, then emits
 * changed() so every follower rebuilds.
 */
#include "local_zone_notifier.h"

#include "boxstore/box.h"
#include "models/local_zone.h"

LocalZoneNotifier::LocalZoneNotifier(box::Box* planEvents, QObject* parent)
    : QObject(parent)
    , m_planEvents(planEvents)
{}

void LocalZoneNotifier::follow()
{
    m_planEvents->rereadAcross(&localzone::reread);
    emit changed();
}
