#pragma once

#include "formats/ical_item.h"

#include <QString>

// Every sentence the records tab's export and import show, in one place. icalErrorText is the
// reason alone, which the sync's status line gives for an item it skipped too.
namespace plan_file_messages {

QString icalErrorText(const ical::IcalError& error);

QString exported(qsizetype count);
QString exportFailed(const QString& reason);
// merged: components that replaced an earlier one with the same UID.
QString imported(qsizetype count, int merged);
QString importRefused(const QString& reason);
QString importFailed(const QString& reason);

} // namespace plan_file_messages
