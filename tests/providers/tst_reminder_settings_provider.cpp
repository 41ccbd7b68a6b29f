/*
 * Tests ReminderSettingsNotifier over a real app_settings box, checking both its state and the
 * exact bytes written to the box file. The expected bytes are built by hand with u32, text,
 * integer and storedRules, and lastFrameValue walks the file frame by frame to pull out the value
 * of the last frame. Each test gets a fresh temporary folder and store from init(), and cleanup()
 * drops the store before the folder. The cases cover first-start defaults, replacing a value of
 * the wrong kind, leaving a loaded value unwritten, updates by quadrant and by index, and a write
 * to a closed box.
 */
#include "boxstore/box_store.h"
#include "providers/reminder_settings_provider.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using box::Value;

namespace {

const char* const kBox = "app_settings";

// The stored form written out by hand from the file format, so the test does not share the
// encoder it checks.
QByteArray u32(quint32 v)
{
    // Four bytes, least significant first; u32(4) gives 04 00 00 00.
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray text(const QByteArray& utf8)
{
    // Tag byte 4, a 32-bit byte length, then the UTF-8 bytes; text("enabled") is 1 + 4 + 7 = 12
    // bytes.
    return char(4) + u32(quint32(utf8.size())) + utf8;
}

QByteArray integer(double v)
{
    // Integers are written as an 8-byte little-endian double after tag 1, so integer(30) encodes
    // 30.0.
    QByteArray b(8, 0);
    qToLittleEndian(v, b.data());
    return char(1) + b;
}

QByteArray storedRules(const QList<std::pair<bool, int>>& rules)
{
    // Quadrant keys in the order the stored map must hold them; rules[i] pairs enabled with
    // minutesBefore for keys[i], so rules needs at least four entries.
    const QByteArray keys[] = {"important_urgent", "important_not_urgent", "urgent_not_important",
                               "not_important_not_urgent"};
    // Tag 11 with an entry count of 4, then for each quadrant its key and a nested tag-11 map of
    // two entries, where enabled is tag 3 followed by one byte, 0 or 1.
    QByteArray out = char(11) + u32(4);
    for (int i = 0; i < 4; ++i) {
        out += text(keys[i]) + char(11) + u32(2);
        out += text("enabled") + char(3) + char(rules[i].first ? 1 : 0);
        out += text("minutesBefore") + integer(rules[i].second);
    }
    return out;
}

// The value bytes of the last frame of a box file: after the length and the text key, before
// the checksum.
QByteArray lastFrameValue(const QString& path)
{
    // Returns an empty array if the file cannot be opened or a frame length is inconsistent.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QByteArray value;
    // Each frame starts with its total length in four bytes, holds its key length at offset 5 and
    // the key at 6, and ends with four checksum bytes; a 40-byte frame at 0 with a 3-byte key has
    // its value at bytes 9 to 35.
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at);
        // A length under 8, or one running past the end, stops the walk and returns empty rather
        // than a partial value.
        if (length < 8 || at + length > bytes.size())
            return {};
        const qsizetype keyLength = quint8(bytes[at + 5]);
        const qsizetype valueStart = at + 6 + keyLength;
        value = bytes.mid(valueStart, at + length - 4 - valueStart);
        // Only the last frame's value is left when the loop ends.
        at += length;
    }
    return value;
}

} // namespace

class TestReminderSettingsProvider : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<box::BoxStore> m_store;
    box::Box* m_box = nullptr;

    // Opens a store on the current folder with the default file access; it is called again after
    // m_store.reset() to read what persisted.
    void openBox()
    {
        m_store = std::make_unique<box::BoxStore>(m_dir->path());
        box::OpenError error;
        m_box = m_store->openBox(kBox, &error);
        QVERIFY2(m_box, qPrintable(error.message));
    }
    QString boxFile() const { return m_store->boxFilePath(kBox); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        openBox();
    }
    // The store is reset before the folder, so it is gone before its files are deleted.
    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
    }

    void firstStartWritesTheDefaults()
    {
        // On an empty box the notifier publishes the defaults and stores them, and flush() puts
        // them on disk as the last frame.
        ReminderSettingsNotifier notifier(m_box);
        QCOMPARE(notifier.state(), ReminderSettingsState::defaults());
        QVERIFY(m_box->flush());
        QCOMPARE(lastFrameValue(boxFile()),
                 storedRules({{true, 30}, {true, 30}, {true, 30}, {true, 30}}));
    }

    void aStoredValueOfTheWrongKindIsReplaced()
    {
        // A text where a map is expected gives the default state, and the stored value is
        // overwritten with the stored form of the defaults.
        m_box->put("reminder_settings", Value::text("broken"));
        ReminderSettingsNotifier notifier(m_box);
        QCOMPARE(notifier.state(), ReminderSettingsState::defaults());
        QCOMPARE(m_box->get("reminder_settings"),
                 reminder_settings::toStoredValue(ReminderSettingsState::defaults()));
    }

    void aLoadedValueIsNotWrittenBack()
    {
        const Value partial =
            Value::map({{Value::text("urgent_not_important"),
                         Value::map({{Value::text("enabled"), Value::boolean(false)},
                                     {Value::text("minutesBefore"), Value::integer(15)}})}});
        m_box->put("reminder_settings", partial);
        QVERIFY(m_box->flush());
        const QByteArray fileBefore = lastFrameValue(boxFile());

        ReminderSettingsNotifier notifier(m_box);
        // A map holding one quadrant loads that rule, and quadrants absent from it get a
        // default-constructed ReminderRule.
        QCOMPARE(*notifier.state().rules.find(QuadrantType::urgentNotImportant),
                 (ReminderRule{false, 15}));
        QCOMPARE(*notifier.state().rules.find(QuadrantType::importantUrgent), ReminderRule{});
        QVERIFY(m_box->flush());
        // The partial map is neither filled in nor rewritten: both the box value and the last
        // frame's bytes stay as they were.
        QCOMPARE(m_box->get("reminder_settings"), partial);
        QCOMPARE(lastFrameValue(boxFile()), fileBefore);
    }

    void anUpdateIsPublishedStoredAndReadAtTheNextStart()
    {
        {
            ReminderSettingsNotifier notifier(m_box);
            QSignalSpy changes(&notifier, &ReminderSettingsNotifier::stateChanged);
            // Each update emits stateChanged synchronously, before any flush.
            notifier.updateMinutesBefore(QuadrantType::urgentNotImportant, 60);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(notifier.state().rules.find(QuadrantType::urgentNotImportant)->minutesBefore,
                     60);
            QVERIFY(m_box->flush());
            // Only the third quadrant changes, to 60 minutes.
            QCOMPARE(lastFrameValue(boxFile()),
                     storedRules({{true, 30}, {true, 30}, {true, 60}, {true, 30}}));
            // Not flushed here, yet the store reopened after m_store.reset() reads importantUrgent
            // as disabled.
            notifier.updateEnabled(QuadrantType::importantUrgent, false);
            QCOMPARE(changes.size(), 2);
        }
        m_store.reset();
        openBox();
        ReminderSettingsNotifier reopened(m_box);
        QCOMPARE(*reopened.state().rules.find(QuadrantType::urgentNotImportant),
                 (ReminderRule{true, 60}));
        QCOMPARE(*reopened.state().rules.find(QuadrantType::importantUrgent),
                 (ReminderRule{false, 30}));
        // The reloaded rules keep importantUrgent as the first entry.
        QCOMPARE(reopened.state().rules.entries().first().first, QuadrantType::importantUrgent);
    }

    void qmlSeesAndChangesRulesByIndex()
    {
        ReminderSettingsNotifier notifier(m_box);
        QSignalSpy changes(&notifier, &ReminderSettingsNotifier::stateChanged);
        // Calling by name reaches the overloads that take an int index; index 3 is the fourth
        // quadrant, which the rules property then shows as a map with label, enabled and
        // minutesBefore.
        QVERIFY(QMetaObject::invokeMethod(&notifier, "updateEnabled", Q_ARG(int, 3),
                                          Q_ARG(bool, false)));
        QVERIFY(QMetaObject::invokeMethod(&notifier, "updateMinutesBefore", Q_ARG(int, 3),
                                          Q_ARG(int, 5)));
        const QVariantList rules = notifier.property("rules").toList();
        QCOMPARE(rules.size(), 4);
        const QVariantMap last = rules[3].toMap();
        QCOMPARE(last.value("label").toString(), QStringLiteral("不重要不紧急"));
        QCOMPARE(last.value("enabled").toBool(), false);
        QCOMPARE(last.value("minutesBefore").toInt(), 5);
        QCOMPARE(changes.size(), 2);

        // Index 4 is out of range, so a warning is logged and no stateChanged is emitted.
        QTest::ignoreMessage(QtWarningMsg, "No quadrant with index 4");
        notifier.updateEnabled(4, false);
        QCOMPARE(changes.size(), 2);
    }

    void aFailedWriteIsLoggedAndTheChangeHoldsForTheRun()
    {
        ReminderSettingsNotifier notifier(m_box);
        // Closing the box makes the update's write fail with the expected warning, and flush()
        // reports failure, but the in-memory state keeps the change.
        m_box->close();
        QTest::ignoreMessage(QtWarningMsg, "Box has already been closed.");
        notifier.updateEnabled(QuadrantType::importantUrgent, false);
        QVERIFY(!m_box->flush());
        QCOMPARE(notifier.state().rules.find(QuadrantType::importantUrgent)->enabled, false);
    }
};

QTEST_GUILESS_MAIN(TestReminderSettingsProvider)
#include "tst_reminder_settings_provider.moc"
