#include "support/scripted_http_server.h"
#include "support/self_signed_tls.h"
#include "sync/dav_client.h"
#include "sync/http_dav_transport.h"

#include <QTest>

namespace {

DavResponse propfind(DavTransport& transport, const QUrl& url)
{
    DavClient client(transport, url);
    return client.multistatus({"PROPFIND", url}, DavClient::kDiscoveryLimit);
}

} // namespace

// How a request to a server that misbehaves fails: with a reason a person can act on.
class TestDavClient : public QObject
{
    Q_OBJECT

private slots:
    void untrustedCertificateIsRefusedWithTheReason()
    {
        const auto tls = selfSignedServerTls();
        QVERIFY(tls);
        ScriptedHttpServer server(*tls);
        server.setResponse({"HTTP/1.1 207 Multi-Status\r\nContent-Length: 0\r\n\r\n", {}});
        HttpDavTransport transport("ada", "secret");
        const DavResponse response = propfind(transport, server.baseUrl());
        QVERIFY(response.failure);
        QCOMPARE(response.failure->problem, SyncProblem::CertificateRefused);
        QVERIFY2(response.failure->detail.contains(QLatin1String("self-signed")),
                 qPrintable(response.failure->detail));
    }

    void silentServerTimesOut()
    {
        ScriptedHttpServer server;
        server.setResponse({"", {}, ScriptedResponse::Ending::Hang});
        HttpDavTransport transport("ada", "secret", 1000);
        const DavResponse response = propfind(transport, server.baseUrl());
        QVERIFY(response.failure);
        QCOMPARE(response.failure->problem, SyncProblem::TimedOut);
    }

    void passwordIsNeverSentInTheClearToAnotherMachine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://dav.example.org/" << true;
        QTest::newRow("http to loopback") << "http://127.0.0.1:5232/" << true;
        QTest::newRow("http to localhost") << "http://localhost/" << true;
        QTest::newRow("http elsewhere") << "http://dav.example.org/" << false;
        QTest::newRow("another scheme") << "ftp://127.0.0.1/" << false;
        QTest::newRow("no host") << "https:///x" << false;
    }
    void passwordIsNeverSentInTheClearToAnotherMachine()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(!davAddressError(QUrl(url)), allowed);
        if (!allowed) {
            HttpDavTransport transport("ada", "secret");
            const DavResponse response = propfind(transport, QUrl(url));
            QCOMPARE(response.status, 0);
            QCOMPARE(response.failure->problem, davAddressError(QUrl(url))->problem);
        }
    }
};

QTEST_GUILESS_MAIN(TestDavClient)
#include "tst_dav_client.moc"
