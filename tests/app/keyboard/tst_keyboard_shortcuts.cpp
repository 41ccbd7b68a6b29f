/*
 * Checks KeyboardShortcuts, the table behind both the app's key bindings and its help sheet. Each
 * shortcut action must have at least one key text, and each text must parse as a single key
 * combination that prints back unchanged and is bound only once. withKeys adds the keys to a
 * tooltip text, and groups() feeds the sheet, whose rows must list the expected keys.
 */
#include "app/keyboard/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QSet>
#include <QTest>

// The one table of keys: what Shortcut items bind must be real, distinct key combinations, and
// the sheet must show what the app and the other features answer to.
class TestKeyboardShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void shortcutsAreDistinctSingleKeyCombinations()
    {
        const KeyboardShortcuts shortcuts;
        QSet<QString> seen;
        const QStringList actions = KeyboardShortcuts::shortcutActions();
        for (const QString& action : actions) {
            const QVariantList sequences = shortcuts.sequences(action);
            QVERIFY2(!sequences.isEmpty(), qPrintable(action));
            for (const QVariant& keys : sequences) {
                const QString text = keys.toString();
                const QKeySequence sequence = QKeySequence::fromString(text);
                // A count of one rejects multi-chord sequences such as "Ctrl+K, Ctrl+C".
                QCOMPARE(sequence.count(), 1);
                // A misspelt key name parses to nothing or to another text.
                QCOMPARE(sequence.toString(), text);
                // seen spans all actions, so a text bound by two different actions is caught too.
                QVERIFY2(!seen.contains(text), qPrintable(text + " is bound twice"));
                seen.insert(text);
            }
        }
    }

    void keysOfControlsAreNoShortcuts()
    {
        const KeyboardShortcuts shortcuts;
        // ignoreMessage requires this exact warning; the test fails if it is not emitted.
        QTest::ignoreMessage(QtWarningMsg, "Not a keyboard shortcut: \"openCard\"");
        QVERIFY(shortcuts.sequences(QStringLiteral("openCard")).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "Not a keyboard shortcut: \"nothing\"");
        QVERIFY(shortcuts.sequences(QStringLiteral("nothing")).isEmpty());
    }

    void toolTipsTellTheKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tip");
        QTest::newRow("one key") << "添加事项"
                                 << "addEvent"
                                 << "添加事项（Ctrl+N）";
        // Several keys are joined by " / ", and here "/" is itself one of the keys.
        QTest::newRow("two keys") << "输入任务"
                                  << "focusInput"
                                  << "输入任务（Ctrl+L / /）";
        // An empty or unknown action leaves the text unchanged.
        QTest::newRow("no action") << "编辑"
                                   << ""
                                   << "编辑";
        QTest::newRow("unknown action") << "编辑"
                                        << "nothing"
                                        << "编辑";
    }

    void toolTipsTellTheKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, action);
        QFETCH(QString, tip);
        QCOMPARE(KeyboardShortcuts().withKeys(text, action), tip);
    }

    void sheetListsEveryKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("sheet") << "键盘快捷键" << QStringList{"F1", "Ctrl+/"};
        QTest::newRow("undo") << "撤销" << QStringList{"Ctrl+Z"};
        QTest::newRow("redo") << "重做" << QStringList{"Ctrl+Shift+Z", "Ctrl+Y"};
        QTest::newRow("search") << "搜索" << QStringList{"Ctrl+F"};
        QTest::newRow("today") << "回到今天" << QStringList{"Alt+Home"};
        QTest::newRow("card delete") << "删除（需确认）" << QStringList{"Delete"};
    }

    void sheetListsEveryKey()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QStringList found;
        int rows = 0;
        // Each group is a map with a title and rows; each row maps text to its list of keys, and
        // the last row with matching text wins.
        for (const QVariant& group : KeyboardShortcuts().groups()) {
            const QVariantMap map = group.toMap();
            QVERIFY(!map.value("title").toString().isEmpty());
            for (const QVariant& row : map.value("rows").toList()) {
                ++rows;
                if (row.toMap().value("text").toString() == text)
                    found = row.toMap().value("keys").toStringList();
            }
        }
        QCOMPARE(found, keys);
        // The sheet has more rows than there are shortcut actions, since it also lists keys that
        // controls answer to, such as Delete on a card.
        QVERIFY(rows > KeyboardShortcuts::shortcutActions().size());
    }
};

QTEST_MAIN(TestKeyboardShortcuts)

#include "tst_keyboard_shortcuts.moc"
