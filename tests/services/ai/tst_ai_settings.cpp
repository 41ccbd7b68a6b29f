/*
 * Checks AiSettings in two kinds of session: one where a wrapper supplies a private home and a
 * working secret store, and one where initTestCase moves HOME, the config directory and the D-Bus
 * session bus into a temporary directory, so that no store answers. Each test loads fresh objects
 * through the loaded signal and saves through save(), which returns an error message or an empty
 * string and reports completion with saveFinished. Each test skips itself in the wrong kind of
 * session. Scanning the home directory for the saved bytes shows where the URL and the key end up.
 */
#include "services/ai/ai_settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("sk-qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxc");
const QString kUrl = QStringLiteral("https://llm.example.net");

// Only the secret-store wrapper sets this variable, and every test reads it to pick its mode.
bool withSecretService()
{
    return qEnvironmentVariableIsSet("ORVELLE_TEST_SECRET_SERVICE");
}

// Every file under `directory` whose bytes contain `text`.
QStringList filesContaining(const QString& directory, const QByteArray& text)
{
    QStringList found;
    // Hidden files, system files and subdirectories are all searched, so dot-directories such as
    // the config directory count; a file that cannot be opened is passed over.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

void waitForLoad(AiSettings& settings)
{
    // The spy is made before load() is called, so a loaded signal sent during the call itself is
    // still counted.
    QSignalSpy loaded(&settings, &AiSettings::loaded);
    settings.load();
    QVERIFY(loaded.wait(5000));
}

} // namespace

class TestAiSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void storesTheKeyInTheSecretStore();
    void keepsTheKeyForThisRunWithoutASecretStore();
    void environmentTakesPrecedence();
    void refusesUnusableValues_data();
    void refusesUnusableValues();

private:
    QTemporaryDir m_home;
};

void TestAiSettings::initTestCase()
{
    if (withSecretService())
        return; // the wrapper gave us a private home and bus
    // A private home, and a session bus address where nothing listens: no secret store, and
    // never the developer's own.
    QVERIFY(m_home.isValid());
    // With HOME and XDG_CONFIG_HOME inside the temporary directory, whatever AiSettings writes
    // lands where filesContaining later scans.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_home.path() + "/no-bus").toUtf8());
}

void TestAiSettings::init()
{
    // This runs before every test: environmentTakesPrecedence sets these variables, and if left in
    // place they would override what other tests save and load.
    qunsetenv("ORVELLE_AI_BASE_URL");
    qunsetenv("ORVELLE_API_KEY");
}

void TestAiSettings::storesTheKeyInTheSecretStore()
{
    if (!withSecretService())
        QSKIP("runs under run_with_secret_store.sh (test tst_ai_settings_keyring)");
    // The one-character pattern matches any message, so with a working store a warning from load
    // or save fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    {
        AiSettings settings;
        waitForLoad(settings);
        QVERIFY(!settings.isConfigured());
        QSignalSpy saved(&settings, &AiSettings::saveFinished);
        // The trailing slash is dropped, because the reread URL below equals kUrl. The empty
        // result only means the input passed checks, since the write is still running.
        QCOMPARE(settings.save(kUrl + "/", kKey), QString());
        QVERIFY(settings.isSaving());
        QVERIFY(saved.wait(5000));
        QVERIFY(!settings.isSaving());
        QVERIFY(settings.secretStoreAvailable());
    }

    AiSettings reread;
    QCOMPARE(reread.baseUrl(), kUrl);
    QCOMPARE(reread.apiKey(), QString());
    waitForLoad(reread);
    QCOMPARE(reread.apiKey(), kKey);
    QVERIFY(reread.isConfigured());
    QVERIFY(reread.secretStoreAvailable());

    // The URL is found on disk, which shows the scan reads the settings; the key is not.
    const QString home = QDir::homePath();
    QVERIFY(!filesContaining(home, kUrl.toUtf8()).isEmpty());
    QCOMPARE(filesContaining(home, kKey.toUtf8()), QStringList());

    // Clearing the key removes it from the store.
    QSignalSpy saved(&reread, &AiSettings::saveFinished);
    // An empty key with the same URL is accepted and deletes the stored key, so a fresh object
    // loads none.
    QCOMPARE(reread.save(kUrl, QString()), QString());
    QVERIFY(saved.wait(5000));
    AiSettings cleared;
    waitForLoad(cleared);
    QCOMPARE(cleared.apiKey(), QString());
    QVERIFY(!cleared.isConfigured());
}

void TestAiSettings::keepsTheKeyForThisRunWithoutASecretStore()
{
    if (withSecretService())
        QSKIP("needs a session without a secret store");
    AiSettings settings;
    // ignoreMessage silences this one warning, and it also fails the test if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^AI settings: the secret store cannot be read: ")));
    waitForLoad(settings);
    QVERIFY(!settings.secretStoreAvailable());
    QCOMPARE(settings.apiKey(), QString());

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(
                          QStringLiteral("^AI settings: the API key is kept for this run only: ")));
    QSignalSpy saved(&settings, &AiSettings::saveFinished);
    QElapsedTimer elapsed;
    elapsed.start();
    // The save is accepted even without a store and the key falls back to memory; the check below
    // requires that within two seconds of a five-second wait.
    QCOMPARE(settings.save(kUrl, kKey), QString());
    QVERIFY(settings.isSaving()); // where the key went is not known yet
    QVERIFY(saved.wait(5000));
    QVERIFY(!settings.isSaving());
    QVERIFY2(elapsed.elapsed() < 2000, "a missing secret store must fail fast");
    QCOMPARE(settings.apiKey(), kKey);
    QVERIFY(settings.isConfigured());
    QVERIFY(!settings.secretStoreAvailable());
    QCOMPARE(filesContaining(m_home.path(), kKey.toUtf8()), QStringList());

    // The next run does not know the key.
    AiSettings nextRun;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^AI settings: the secret store cannot be read: ")));
    waitForLoad(nextRun);
    QCOMPARE(nextRun.baseUrl(), kUrl);
    QCOMPARE(nextRun.apiKey(), QString());
}

void TestAiSettings::environmentTakesPrecedence()
{
    if (withSecretService())
        QSKIP("needs a session without a secret store");
    // Plain http is allowed here because the host is loopback, unlike the row that refuses plain
    // http to another host.
    qputenv("ORVELLE_AI_BASE_URL", "http://127.0.0.1:8080");
    qputenv("ORVELLE_API_KEY", "sk-from-the-environment");
    AiSettings settings;
    // With the key in the environment the store is not asked, so nothing fails.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    waitForLoad(settings);
    QCOMPARE(settings.baseUrl(), QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(settings.apiKey(), QStringLiteral("sk-from-the-environment"));
    QVERIFY(settings.isConfigured());
}

void TestAiSettings::refusesUnusableValues_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("error");

    QTest::newRow("plain http elsewhere") << "http://llm.example.net" << kKey << "must use https";
    QTest::newRow("not a URL") << "llm example" << kKey << "is not a valid URL";
    QTest::newRow("query in the URL") << kUrl + "?x=1" << kKey << "is not a valid URL";
    QTest::newRow("blank inside the key") << kUrl << "sk-abc def"
                                          << "not allowed in a header";
    QTest::newRow("non-ASCII key")
        << kUrl << QStringLiteral("sk-密钥") << "not allowed in a header";
}

void TestAiSettings::refusesUnusableValues()
{
    if (withSecretService())
        QSKIP("needs a session without a secret store");
    QFETCH(QString, baseUrl);
    QFETCH(QString, apiKey);
    QFETCH(QString, error);

    AiSettings settings;
    const QString storedUrl = settings.baseUrl();
    QSignalSpy changed(&settings, &AiSettings::changed);
    // Only the row's fragment has to appear in the message; a refused save sends no changed
    // signal, and a new object still reads the old URL.
    QVERIFY(settings.save(baseUrl, apiKey).contains(error));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(AiSettings().baseUrl(), storedUrl);
}

QTEST_GUILESS_MAIN(TestAiSettings)
#include "tst_ai_settings.moc"
