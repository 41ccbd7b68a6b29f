/*
 * Accepts any https URL, and plain http only when the host is localhost or a loopback address.
 */
#include "private_transport.h"

#include <QHostAddress>

bool isPrivateTransport(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}
