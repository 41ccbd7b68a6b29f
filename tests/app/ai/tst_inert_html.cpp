/*
 * Checks that the inerthtml converters turn Markdown, or an already parsed QTextDocument, into
 * HTML that a view can parse, lay out and paint without requesting any resource, while the visible
 * text and formatting survive. RecordingDocument overrides loadResource to log every URL it is
 * asked for and hand back nothing. resourcesToShow fills such a document and then also lays it out
 * and paints it, so resources that are only asked for while drawing get logged as well. Where the
 * raw input can be shown directly, each test first checks that it does request something, so an
 * empty list after conversion means the conversion did the work.
 */
#include "app/ai/inert_html.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

namespace {

// Records what it is asked to load instead of loading it.
class RecordingDocument : public QTextDocument
{
public:
    // Every URL asked for, in request order, with repeats kept.
    QList<QUrl> requested;

protected:
    // The resource type is ignored, so images and style sheets are logged alike; the empty
    // QVariant means nothing is ever loaded.
    QVariant loadResource(int, const QUrl& url) override
    {
        requested.append(url);
        return {};
    }
};

// What a view asks for to show the content: while parsing, laying out and painting it.
QList<QUrl> resourcesToShow(const std::function<void(QTextDocument&)>& fill)
{
    RecordingDocument document;
    fill(document);
    // Layout needs a width; painting then asks for any image that parsing alone did not request.
    document.setTextWidth(400);
    // The +1 keeps the canvas at least one pixel high when the document is empty or its height
    // truncates to zero.
    QImage canvas(400, int(document.size().height()) + 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    return document.requested;
}

QList<QUrl> resourcesToShowHtml(const QString& html)
{
    // Capturing html by reference is fine because the lambda runs before resourcesToShow returns.
    return resourcesToShow([&html](QTextDocument& document) { document.setHtml(html); });
}

// Parses into a plain QTextDocument, used only to check that the expected visible text survived
// the conversion.
QString plainTextOfHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Loopback URL; it is only logged by RecordingDocument and never fetched.
const QString kHttp = QStringLiteral("http://127.0.0.1:9/");
// Never created: a document that tried would only find nothing.
const QString kFile = QStringLiteral("file:///nonexistent-orvelle-test/");

} // namespace

// Each test compares the URLs requested while showing the converted HTML against an empty list, so
// a failure prints exactly what would have been loaded.
class TestInertHtml : public QObject
{
    Q_OBJECT

private slots:
    void markdownLoadsNothing_data();
    void markdownLoadsNothing();
    void markdownKeepsItsLook();
    void longLinesWrapInsideTheWidth_data();
    void longLinesWrapInsideTheWidth();
    void documentLosesEveryResource_data();
    void documentLosesEveryResource();
};

void TestInertHtml::markdownLoadsNothing_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("shown");
    // Whether a view showing the Markdown itself fetches it (Qt 6.4 drops a lone raw image).
    QTest::addColumn<bool>("fetchedAsMarkdown");
    // Here the image gives way to its alt text: "看 ![图](…) **好**" shows as "看 图 好".
    QTest::newRow("inline image") << "看 ![图](" + kHttp + "a.png) **好**"
                                  << "看 图 好" << true;
    QTest::newRow("brackets in alt text") << "![a [b] c](" + kHttp + "b.png)"
                                          << "a [b] c" << true;
    QTest::newRow("emphasis in alt text") << "![a *b* `c`](" + kFile + "c.png)"
                                          << "a b c" << true;
    QTest::newRow("reference image") << "见 ![x][r]\n\n[r]: " + kHttp + "r.png"
                                     << "见 x" << true;
    // Two identical images in a row must each be replaced, giving "xx" rather than one of them
    // surviving.
    QTest::newRow("equal images side by side") << "![x](" + kHttp + "x.png)![x](" + kHttp + "x.png)"
                                               << "xx" << true;
    QTest::newRow("image in a table cell") << "| 表 |\n|---|\n| ![格](" + kHttp + "t.png) |"
                                           << "格" << true;
    QTest::newRow("image in a link") << "[![点](" + kHttp + "l.png)](" + kHttp + ")"
                                     << "点" << true;
    QTest::newRow("image in a heading") << "# 标题 ![h](" + kFile + "h.png)"
                                        << "标题 h" << true;
    // Raw HTML comes through as literal text, so the plain text holds the whole tag and no image
    // is created.
    QTest::newRow("raw HTML image stays text") << "<img src=\"" + kHttp + "i.png\">"
                                               << "<img src=\"" + kHttp + "i.png\">" << false;
    // Only the opening tag is expected as text here, while the row still expects the raw Markdown
    // to request the background.
    QTest::newRow("raw HTML background stays text")
        << "<table background=\"" + kHttp + "bg.png\"><tr><td>x</td></tr></table>"
        << "<table background=\"" + kHttp + "bg.png\">" << true;
}

void TestInertHtml::markdownLoadsNothing()
{
    QFETCH(QString, markdown);
    QFETCH(QString, shown);
    QFETCH(bool, fetchedAsMarkdown);
    // Rows marked false skip the baseline, since showing that input as Markdown requests nothing
    // anyway.
    if (fetchedAsMarkdown)
        QVERIFY(
            !resourcesToShow([&markdown](QTextDocument& d) { d.setMarkdown(markdown); }).isEmpty());

    const QString html = inerthtml::fromMarkdown(markdown);
    QCOMPARE(resourcesToShowHtml(html), QList<QUrl>());
    // The failure message prints the actual plain text so a missing substring is easy to see.
    QVERIFY2(plainTextOfHtml(html).contains(shown), qPrintable(plainTextOfHtml(html)));
}

// A heading, bold text, inline code, a list and a link must keep their formatting after
// conversion; a link's href is not a resource, so it survives.
void TestInertHtml::markdownKeepsItsLook()
{
    QTextDocument document;
    document.setHtml(inerthtml::fromMarkdown(
        QStringLiteral("# 标题\n\n**粗** 与 `代码`\n\n- 项\n\n[链接](") + kHttp + ")"));

    const QTextBlock heading = document.begin();
    QCOMPARE(heading.text(), QStringLiteral("标题"));
    const QTextCharFormat headingFormat = heading.begin().fragment().charFormat();
    QCOMPARE(headingFormat.fontWeight(), QFont::Bold);
    // A positive FontSizeAdjustment is how the heading shows up as larger than body text.
    QVERIFY(headingFormat.intProperty(QTextFormat::FontSizeAdjustment) > 0);
    const QTextBlock paragraph = heading.next();
    QCOMPARE(paragraph.text(), QStringLiteral("粗 与 代码"));
    QCOMPARE(paragraph.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // end() points past the last fragment, so stepping back once reaches the inline code fragment.
    auto code = paragraph.end();
    --code;
    QCOMPARE(code.fragment().text(), QStringLiteral("代码"));
    // The code fragment is told apart by an explicit font family on it.
    QVERIFY(code.fragment().charFormat().hasProperty(QTextFormat::FontFamilies));
    QVERIFY(paragraph.next().textList());
    const QTextCharFormat link = paragraph.next().next().begin().fragment().charFormat();
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), kHttp);
}

void TestInertHtml::longLinesWrapInsideTheWidth_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("kept");
    // 300 letters with no break opportunity, which fit into 200 pixels only if the line may break
    // anywhere.
    const QString word = QString(300, QLatin1Char('a'));
    QTest::newRow("unbroken word") << word << word;
    QTest::newRow("inline code") << "`" + word + "`" << word;
    // The expected plain text keeps the line break and the four-space indent of the code block.
    QTest::newRow("code block") << "```\nint x = " + word + ";\n    indented();\n```"
                                << "int x = " + word + ";\n    indented();";
    QTest::newRow("link text") << "[" + word + "](" + kHttp + ")" << word;
}

// Laid out as the reply's Text lays it out (wrapping at word boundaries or anywhere), no line is
// wider than the bubble; code keeps its line breaks and indentation.
void TestInertHtml::longLinesWrapInsideTheWidth()
{
    QFETCH(QString, markdown);
    QFETCH(QString, kept);
    constexpr qreal kWidth = 200;
    QTextDocument document;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setHtml(inerthtml::fromMarkdown(markdown));
    document.setTextWidth(kWidth);
    // idealWidth is the widest laid-out line; the message prints it when it overflows.
    QVERIFY2(document.idealWidth() <= kWidth, qPrintable(QString::number(document.idealWidth())));
    QCOMPARE(document.toPlainText(), kept);
}

// One row per kind of resource: an img source, table and cell backgrounds, a body background, a
// CSS background-image and a linked style sheet.
void TestInertHtml::documentLosesEveryResource_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::newRow("image") << "<p>开会<img src=\"" + kHttp + "a.png\" alt=\"图\"></p>"
                           << "开会";
    QTest::newRow("table and cell backgrounds")
        << "<table background=\"" + kHttp + "t.png\"><tr><td background=\"" + kFile +
               "c.png\">格</td></tr></table>"
        << "格";
    QTest::newRow("body background") << "<body background=\"" + kFile + "b.png\">正文</body>"
                                     << "正文";
    QTest::newRow("block background image")
        << "<p style=\"background-image: url(" + kHttp + "p.png)\">段</p>"
        << "段";
    QTest::newRow("style sheet")
        << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + kHttp +
               "s.css\" /></head><body><p>样式</p></body></html>"
        << "样式";
}

void TestInertHtml::documentLosesEveryResource()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    // Baseline: the raw HTML does request something when shown.
    QVERIFY(!resourcesToShowHtml(html).isEmpty());

    // The source is parsed into a RecordingDocument so that any load attempted while parsing it
    // returns nothing.
    RecordingDocument document;
    document.setHtml(html);
    const QString inert = inerthtml::fromDocument(document);
    // The result of fromDocument must request nothing when shown, and its plain text must still
    // contain the row's text.
    QCOMPARE(resourcesToShowHtml(inert), QList<QUrl>());
    QVERIFY2(plainTextOfHtml(inert).contains(shown), qPrintable(plainTextOfHtml(inert)));
}

QTEST_MAIN(TestInertHtml)

#include "tst_inert_html.moc"
