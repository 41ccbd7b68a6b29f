/*
 * Sends one DAV request at a time through its own HttpDavTransport with the given credentials,
 * gathering the whole response body and returning it with the status.
 */
#pragma once

#include "sync/http_dav_transport.h"

// Another CalDAV client of the same account, writing and reading resources directly.
class OtherClient
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        // Any 2xx status counts, such as 201, 204 or 207.
        bool isSuccess() const { return status >= 200 && status < 300; }
    };

    OtherClient(const QString& user, const QString& password)
        : m_transport(user, password)
    {}

    Answer send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                const DavHeaders& headers = {})
    {
        Answer answer;
        answer.status = m_transport
                            .exchange({method, url, body, headers},
                                      [&answer](QByteArrayView piece) {
                                          answer.body += piece;
                                          return true;
                                      })
                            .status;
        return answer;
    }

private:
    HttpDavTransport m_transport;
};
