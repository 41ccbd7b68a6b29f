#pragma once

#include "models/quadrant_type.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The quadrants as QML names them (Quadrant.ImportantUrgent …), so that a cell is told its
// quadrant, never a label. QML sees only enumerators that begin with a capital, hence this mirror
// of QuadrantType, whose values it takes.
namespace QuadrantEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Quadrant)

enum Type
{
    ImportantUrgent = int(QuadrantType::importantUrgent),
    ImportantNotUrgent = int(QuadrantType::importantNotUrgent),
    UrgentNotImportant = int(QuadrantType::urgentNotImportant),
    NotImportantNotUrgent = int(QuadrantType::notImportantNotUrgent),
};
Q_ENUM_NS(Type)

} // namespace QuadrantEnum
