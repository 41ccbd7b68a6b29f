/*
 * Gates and reads every WebDAV request. refusal checks the address and origin before the transport
 * is touched. send and multistatus stream the body through a callback that counts bytes and stops
 * past a limit. outcomeOf and errorOf turn a response into the sync's decision and error.
 * Transport failures, oversized bodies and parse errors all land in DavResponse::failure, which
 * outcomeOf maps to Stop.
 */
#include "dav_client.h"

#include "services/private_transport.h"

namespace {

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

SyncError transportError(const DavReply& reply, const QUrl& url)
{
    return {.problem = *reply.failure, .address = url.toString(), .detail = reply.detail};
}

} // namespace

std::optional<SyncError> davAddressError(const QUrl& url)
{
    // A URL without a host, such as a bare path, is rejected as invalid before the transport
    // check.
    if (!url.isValid() || url.host().isEmpty())
        return SyncError{.problem = SyncProblem::InvalidAddress, .address = url.toString()};
    if (!isPrivateTransport(url))
        return SyncError{.problem = SyncProblem::InsecureAddress, .address = url.toString()};
    return std::nullopt;
}

DavClient::DavClient(DavTransport& transport, const QUrl& server)
    : m_transport(transport)
    , m_server(server)
{}

bool DavClient::isOwnOrigin(const QUrl& url) const
{
    // Scheme and host compare case-insensitively and the path is ignored, so any path on the
    // server's origin passes.
    return url.scheme().compare(m_server.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(m_server.host(), Qt::CaseInsensitive) == 0 &&
           portOf(url) == portOf(m_server);
}

std::optional<SyncError> DavClient::refusal(const QUrl& url) const
{
    if (auto error = davAddressError(url))
        return error;
    if (!isOwnOrigin(url))
        return SyncError{.problem = SyncProblem::OtherOrigin, .address = url.toString()};
    return std::nullopt;
}

DavResponse DavClient::send(const DavRequest& request)
{
    // A refused request never reaches the transport, so the response has status 0 and carries only
    // the failure.
    if (auto refused = refusal(request.url))
        return {.failure = refused};
    qint64 seen = 0;
    // The body is not read; a server that keeps sending is cut off, its status still counts.
    const DavReply reply = m_transport.exchange(request, [&seen](QByteArrayView piece) {
        seen += piece.size();
        // Returning false ends the read once more than 64 KiB has arrived; the status already
        // received is kept.
        return seen <= kIgnoredBodyLimit;
    });
    DavResponse response{reply.status, reply.etag, reply.location};
    if (reply.failure)
        response.failure = transportError(reply, request.url);
    return response;
}

DavResponse DavClient::multistatus(const DavRequest& request, qint64 limit)
{
    if (auto refused = refusal(request.url))
        return {.failure = refused};
    qint64 seen = 0;
    dav_xml::MultistatusReader reader;
    bool tooLarge = false;
    const DavReply reply = m_transport.exchange(request, [&](QByteArrayView piece) {
        seen += piece.size();
        // The read stops past the limit, but tooLarge only matters for a 207; other statuses are
        // returned as they are.
        if (seen > limit) {
            tooLarge = true;
            return false;
        }
        // Another answer than a multistatus stops here: its body is of no use.
        return reader.feed(piece);
    });
    DavResponse response{reply.status, reply.etag, reply.location};
    if (reply.failure) {
        response.failure = transportError(reply, request.url);
        return response;
    }
    // A non-207 answer carries no multistatus, and callers judge it by status; propfind, for
    // example, follows a 3xx.
    if (reply.status != 207)
        return response;
    if (tooLarge) {
        response.failure = {.problem = SyncProblem::ResponseTooLarge,
                            .status = reply.status,
                            .address = request.url.toString(),
                            .detail = QString::number(limit)};
        return response;
    }
    SyncError invalid;
    // finish reports a body that is not a valid multistatus through invalid; the status and
    // address are filled in here.
    if (auto parsed = reader.finish(&invalid)) {
        response.multistatus = std::move(*parsed);
    } else {
        invalid.status = reply.status;
        invalid.address = request.url.toString();
        response.failure = invalid;
    }
    return response;
}

DavOutcome DavClient::outcomeOf(const DavResponse& response)
{
    if (response.failure)
        return DavOutcome::Stop;
    const int status = response.status;
    if (status >= 200 && status < 300)
        return DavOutcome::Done;
    if (status == 412)
        return DavOutcome::Conflict;
    if (status == 404 || status == 410)
        return DavOutcome::Gone;
    // 401 is left out so that it stops the run as AuthRefused instead of skipping one request; 3xx
    // and 5xx also fall through to Stop.
    if (status >= 400 && status < 500 && status != 401)
        return DavOutcome::Refused;
    return DavOutcome::Stop;
}

SyncError DavClient::errorOf(const DavResponse& response, SyncStep step)
{
    SyncError error;
    if (response.failure) {
        error = *response.failure;
    } else {
        const int status = response.status;
        error.status = status;
        if (status == 401)
            error.problem = SyncProblem::AuthRefused;
        else if (status == 403)
            error.problem = SyncProblem::Forbidden;
        else if (status / 100 == 3) {
            // The redirect target goes in address, so the error shows where the server pointed.
            error.problem = SyncProblem::Redirected;
            error.address = response.location.toString();
        } else if (status == 507)
            error.problem = SyncProblem::NoRoom;
        else if (status >= 500)
            error.problem = SyncProblem::ServerFailed;
        else
            error.problem = SyncProblem::UnexpectedStatus;
    }
    // The step is set last, so it replaces any step already carried by a failure.
    error.step = step;
    return error;
}
