#pragma once

#include <QUrl>

// Whether what is sent to `url` stays private on the way: https, or plain http to this machine
// only. Passwords and keys travel with such requests.
bool isPrivateTransport(const QUrl& url);
