#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The platform's local-notification scheduler as the notification service sees it. Every
// operation completes through its callback, at once or later, with an empty text on success
// or a description of the failure.
class NotificationScheduler
{
public:
    using Done = std::function<void(const QString& error)>;

    virtual ~NotificationScheduler() = default;

    virtual void initialise(Done done) = 0;
    // Drops every pending reminder of the application.
    virtual void cancelAll(Done done) = 0;
    // Adds a pending reminder; fireAt is an instant.
    virtual void schedule(int id, const QString& text, const QDateTime& fireAt, Done done) = 0;
};
