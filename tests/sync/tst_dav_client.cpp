#include "support/scripted_http_server.h"
#include "support/self_signed_tls.h"
#include "sync/dav_client.h"

#include <QTest>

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
        const DavResponse response = DavClient("ada", "secret").send("PROPFIND", server.baseUrl());
        QCOMPARE(response.status, 0);
        QVERIFY2(response.error.contains(QLatin1String("certificate was refused")),
                 qPrintable(response.error));
        QVERIFY2(response.error.contains(QLatin1String("self-signed")), qPrintable(response.error));
    }

    void silentServerTimesOut()
    {
        ScriptedHttpServer server;
        server.setResponse({"", {}, ScriptedResponse::Ending::Hang});
        const DavResponse response =
            DavClient("ada", "secret", 1000).send("PROPFIND", server.baseUrl());
        QCOMPARE(response.status, 0);
        QVERIFY2(response.error.contains(QLatin1String("no answer")), qPrintable(response.error));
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
        QCOMPARE(davServerUrlError(QUrl(url)).isEmpty(), allowed);
        if (!allowed) {
            const DavResponse response = DavClient("ada", "secret").send("PROPFIND", QUrl(url));
            QCOMPARE(response.status, 0);
            QCOMPARE(response.error, davServerUrlError(QUrl(url)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDavClient)
#include "tst_dav_client.moc"
