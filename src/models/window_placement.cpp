/*
 * Converts the main window's placement to and from a stored map of five entries. fromStoredValue
 * only reads a value that checkStoredValue accepts, so its lookups can assume each key exists with
 * the right kind. checkInteger holds the range rule shared by the four numbers.
 */
#include "window_placement.h"

#include <QStringList>

namespace {

const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kMaximized = QStringLiteral("maximized");
// This is the exclusive upper bound for coordinates and sizes. It keeps every accepted value
// within int range for the casts in fromStoredValue.
constexpr qint64 kLimit = 1'000'000;

bool checkInteger(const box::Value& value, qint64 least, QString* problem)
{
    if (value.kind() != box::Value::Kind::Integer) {
        *problem = QStringLiteral("must be an integer");
        return false;
    }
    // Accepted values run from least to kLimit - 1 inclusive. For example, with least 1, widths 1
    // to 999999 pass and 0 fails.
    if (value.toInteger() < least || value.toInteger() >= kLimit) {
        *problem = QStringLiteral("must be from %1 to %2").arg(least).arg(kLimit - 1);
        return false;
    }
    return true;
}

} // namespace

namespace window_placement {

QString storageKey()
{
    return QStringLiteral("window_placement");
}

box::Value toStoredValue(const WindowPlacement& placement)
{
    const QRect& g = placement.geometry;
    box::ValueMap entries;
    entries.emplace_back(box::Value::text(kX), box::Value::integer(g.x()));
    entries.emplace_back(box::Value::text(kY), box::Value::integer(g.y()));
    entries.emplace_back(box::Value::text(kWidth), box::Value::integer(g.width()));
    entries.emplace_back(box::Value::text(kHeight), box::Value::integer(g.height()));
    entries.emplace_back(box::Value::text(kMaximized), box::Value::boolean(placement.maximized));
    return box::Value::map(std::move(entries));
}

std::optional<WindowPlacement> fromStoredValue(const box::Value& stored)
{
    QString problem;
    // The problem text is dropped here, because a rejected value only means the window opens at
    // its default place.
    if (!checkStoredValue(stored, &problem))
        return std::nullopt;
    // The pointer from find is dereferenced without a null test, because the check above proved
    // all five keys present with the right kinds.
    const auto integer = [&](const QString& key) { return int(stored.find(key)->toInteger()); };
    return WindowPlacement{QRect(integer(kX), integer(kY), integer(kWidth), integer(kHeight)),
                           stored.find(kMaximized)->toBool()};
}

bool checkStoredValue(const box::Value& stored, QString* problem)
{
    if (stored.kind() != box::Value::Kind::Map) {
        *problem = QStringLiteral("must be an object with x, y, width, height and maximized");
        return false;
    }
    QStringList seen;
    for (const auto& [name, value] : stored.toMap()) {
        const QString key = name.toText();
        if (seen.contains(key)) {
            *problem = QStringLiteral("\"%1\" appears twice").arg(key);
            return false;
        }
        seen << key;
        bool valid = true;
        if (key == kX || key == kY) {
            // With 1 - kLimit as the lower bound, coordinates may range from -999999 to 999999.
            valid = checkInteger(value, 1 - kLimit, problem);
        } else if (key == kWidth || key == kHeight) {
            valid = checkInteger(value, 1, problem);
        } else if (key == kMaximized) {
            valid = value.kind() == box::Value::Kind::Bool;
            if (!valid)
                *problem = QStringLiteral("must be a boolean");
        } else {
            *problem = QStringLiteral("\"%1\" is not a field of the window's place").arg(key);
            return false;
        }
        // The key goes in front of the message, for example "width" must be from 1 to 999999.
        if (!valid) {
            *problem = QStringLiteral("\"%1\" %2").arg(key, *problem);
            return false;
        }
    }
    // Unknown and repeated keys have already failed, so this loop only catches missing ones.
    for (const QString& key : {kX, kY, kWidth, kHeight, kMaximized}) {
        if (!seen.contains(key)) {
            *problem = QStringLiteral("\"%1\" is missing").arg(key);
            return false;
        }
    }
    return true;
}

} // namespace window_placement
