// The man pages are written by hand; they must name every command and option that --help
// names, no more, and carry the programs' version.
#include "support/built_program.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// What a page or a help text names.
struct Names
{
    // Each word that starts with "-" or "--" followed by a letter.
    QSet<QString> options;
    // Command names only; a program without commands leaves this empty.
    QSet<QString> commands;
};

// Each distinct match is kept once. For example, "orvelle-cli --documents DIR" yields only
// "--documents": the "-cli" follows a word character, so the lookbehind rejects it.
QSet<QString> optionsIn(const QString& text)
{
    // An option starts a word: "orvelle-cli" and "yyyy-MM-dd" hold none.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-zA-Z][\\w-]*"));
    QSet<QString> found;
    for (const auto& match : option.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// "Commands:" lists one per line as "  name usage", up to the next blank line.
Names helpNames(const QString& help)
{
    // Options come from the whole help text; commands are added only by the loop below.
    Names names{optionsIn(help), {}};
    // Two spaces, a lowercase name, then a space. A name that ends its line without a usage after
    // it does not match.
    static const QRegularExpression command(QStringLiteral("^  ([a-z]+) "));
    bool inCommands = false;
    for (const QString& line : help.split(u'\n')) {
        // "Commands:" opens the list and the first empty line closes it; a command line is counted
        // only while the list is open.
        if (line == u"Commands:")
            inCommands = true;
        else if (line.isEmpty())
            inCommands = false;
        else if (const auto match = command.match(line); inCommands && match.hasMatch())
            names.commands.insert(match.captured(1));
    }
    return names;
}

// The page as text (escapes and font changes dropped); its COMMANDS section has one ".TP" and
// ".B name …" per command.
Names pageNames(const QString& page)
{
    QString text = page;
    // Man source writes hyphens as "\-", so this replacement lets "\-\-documents" compare equal to
    // "--documents" from --help.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Drops the \fB, \fI, \fR and \fP font changes, which would otherwise stick to the letters of
    // an option or command.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    Names names{optionsIn(text), {}};
    // \b lets ".B check" and ".B check DIR" both yield "check".
    static const QRegularExpression command(QStringLiteral("^\\.B ([a-z]+)\\b"));
    QString section;
    QString previous;
    for (const QString& line : text.split(u'\n')) {
        // The section is the rest of the ".SH " line; only one named exactly COMMANDS counts.
        if (line.startsWith(QStringLiteral(".SH ")))
            section = line.mid(4);
        else if (const auto match = command.match(line);
                 section == u"COMMANDS" && previous == u".TP" && match.hasMatch())
            names.commands.insert(match.captured(1));
        // previous is set on every line, so ".B name" counts as a command only when it directly
        // follows ".TP".
        previous = line;
    }
    return names;
}

// The sets are sorted and joined with spaces so that a failed QCOMPARE prints two readable lists.
QString sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(u' ');
}

QString readPage(const QString& name)
{
    QFile file(builtProgram(ORVELLE_MAN_DIR) + u'/' + name);
    // An unreadable page gives an empty string, which the test reports by the page's name.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString runForText(const char* program, const QString& argument)
{
    const ProgramRun run = runBuiltProgram(program, {argument});
    // A failing run gives an empty string, so callers treat a failure and empty output alike.
    return run.exitCode == 0 ? QString::fromUtf8(run.out) : QString();
}

} // namespace

class TestManPages : public QObject
{
    Q_OBJECT
private slots:
    void pageMatchesHelp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("hasCommands");
        QTest::newRow("orvelle") << ORVELLE_APP_PATH << "orvelle.1" << false;
        QTest::newRow("orvelle-cli") << ORVELLE_CLI_PATH << "orvelle-cli.1" << true;
    }

    void pageMatchesHelp()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        QFETCH(bool, hasCommands);
        // runForText takes a C string, so the path is held as UTF-8 bytes here.
        const QByteArray path = program.toUtf8();
        const QString help = runForText(path.constData(), QStringLiteral("--help"));
        QVERIFY2(!help.isEmpty(), "--help printed nothing or failed");
        const QString text = readPage(page);
        QVERIFY2(!text.isEmpty(), qPrintable(page));
        const Names fromPage = pageNames(text);
        const Names fromHelp = helpNames(help);

        // Checked directly, since an empty option set on both sides would still compare equal.
        QVERIFY(fromHelp.options.contains(QStringLiteral("--version")));
        QCOMPARE(sorted(fromPage.options), sorted(fromHelp.options));
        QCOMPARE(sorted(fromPage.commands), sorted(fromHelp.commands));
        // orvelle is expected to list no commands, and orvelle-cli at least one.
        QCOMPARE(fromHelp.commands.isEmpty(), !hasCommands);
    }

    void pageCarriesTheVersion_data() { pageMatchesHelp_data(); }

    void pageCarriesTheVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        const QByteArray path = program.toUtf8();
        // "orvelle-cli 0.1.0"
        const QString version =
            runForText(path.constData(), QStringLiteral("--version")).trimmed().section(u' ', 1);
        // section(u' ', 1) keeps the second word, e.g. "0.1.0" from "orvelle-cli 0.1.0"; it must
        // be exactly three dot-separated numbers.
        QVERIFY2(version.contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))),
                 qPrintable(version));
        // The page's first line must be its .TH header.
        const QString header = readPage(page).section(u'\n', 0, 0);
        // The closing quote stops a longer version, such as "0.1.0x", from matching.
        QVERIFY2(header.startsWith(QStringLiteral(".TH ")) &&
                     header.contains(QStringLiteral("\"Orvelle ") + version + u'"'),
                 qPrintable(header));
    }
};

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_man_pages.moc"
