/*
 * Checks parseAppCommandLine against a table of argument lists. Each row gives the expected action
 * and error, and for rows that end in Action::Run also the quickAdd and hidden flags and the
 * request that instanceRequest derives for an instance already running. parses_data and parses
 * share the columns by name, so each QFETCH and QTEST string must match an addColumn name exactly.
 */
#include "app/shell/command_line.h"

#include <QTest>

using Action = AppCommandLine::Action;

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("quickAdd");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("request"); // to a running instance

        // clang-format off
        QTest::newRow("nothing")
            << QStringList{} << Action::Run << false << false << "" << "show";
        QTest::newRow("quick add")
            << QStringList{"--quick-add"} << Action::Run << true << false << "" << "quick-add";
        QTest::newRow("hidden")
            << QStringList{"--hidden"} << Action::Run << false << true << "" << "ping";
        // --help is chosen even with --hidden before it and an unknown option after it, so help is
        // decided before unknown options can turn the result into Fail.
        QTest::newRow("help wins over the rest")
            << QStringList{"--hidden", "--help", "--bogus"} << Action::PrintHelp << false << false
            << "" << "";
        QTest::newRow("-h")
            << QStringList{"-h"} << Action::PrintHelp << false << false << "" << "";
        QTest::newRow("version")
            << QStringList{"--version"} << Action::PrintVersion << false << false << "" << "";
        // Qt's own single-dash options are let through, and -platform takes the next argument as
        // its value, so "offscreen" is not reported as a stray argument.
        QTest::newRow("Qt's options and their values pass")
            << QStringList{"-platform", "offscreen", "--quick-add", "-reverse"} << Action::Run
            << true << false << "" << "quick-add";
        QTest::newRow("unknown option")
            << QStringList{"--hide"} << Action::Fail << false << false
            << "unknown option --hide" << "";
        QTest::newRow("stray argument")
            << QStringList{"--hidden", "today"} << Action::Fail << false << false
            << "unexpected argument today" << "";
        // -style takes exactly one value, so the word after "Fusion" is reported as a stray.
        QTest::newRow("a Qt option takes one value only")
            << QStringList{"-style", "Fusion", "extra"} << Action::Fail << false << false
            << "unexpected argument extra" << "";
        // The two start modes fail together rather than one of them winning.
        QTest::newRow("both ways to start")
            << QStringList{"--hidden", "--quick-add"} << Action::Fail << false << false
            << "--quick-add and --hidden cannot be combined" << "";
        // clang-format on
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        const AppCommandLine commandLine = parseAppCommandLine(arguments);
        QTEST(commandLine.action, "action");
        QTEST(commandLine.error, "error");
        // Rows that are not Run never have their quickAdd, hidden and request columns read.
        if (commandLine.action == Action::Run) {
            QTEST(commandLine.quickAdd, "quickAdd");
            QTEST(commandLine.hidden, "hidden");
            QTEST(instanceRequest(commandLine), "request");
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
