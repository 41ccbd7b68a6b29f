#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Switches the process's local time zone for one test and restores it after.
class LocalZone
{
public:
    explicit LocalZone(const char* zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool m_wasSet;
    QByteArray m_saved;
};
