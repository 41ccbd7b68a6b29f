#include "inert_html.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

namespace {

// Asked for a resource, it has none: the base class would read local files and data: URLs.
class ResourceFreeDocument : public QTextDocument
{
public:
    ResourceFreeDocument()
    {
        setResourceProvider([](const QUrl&) { return QVariant(); });
    }

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

bool dropBackgroundImage(QTextFormat& format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

struct ImageRun
{
    int position;
    int length;
    QString altText;
};

// An image is one object character; equal neighbours share a fragment.
QList<ImageRun> imageRuns(const QTextDocument& document)
{
    QList<ImageRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                runs.append({fragment.position(), fragment.length(),
                             format.stringProperty(QTextFormat::ImageAltText)});
        }
    }
    return runs;
}

void replaceImagesByAltText(QTextDocument& document)
{
    const QList<ImageRun> runs = imageRuns(document);
    // From the end, so the earlier positions stay valid.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        QTextCursor cursor(&document);
        cursor.setPosition(run->position);
        cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
        cursor.insertText(run->altText.repeated(run->length), QTextCharFormat());
    }
}

// The HTML writer gives a background image only to frames, tables and their cells.
void dropBackgroundImages(QTextFrame* frame)
{
    QTextFrameFormat frameFormat = frame->frameFormat();
    if (dropBackgroundImage(frameFormat))
        frame->setFrameFormat(frameFormat);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                if (dropBackgroundImage(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    for (QTextFrame* child : frame->childFrames())
        dropBackgroundImages(child);
}

// Code blocks keep their spaces and line breaks but wrap like the rest, so that a long line
// stays inside the bubble: the HTML writer gives a block it may not break a <pre>.
void letCodeBlocksWrap(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.nonBreakableLines())
            continue;
        format.setNonBreakableLines(false);
        QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

namespace inerthtml {

QString fromMarkdown(const QString& markdown)
{
    ResourceFreeDocument document;
    document.setMarkdown(markdown,
                         QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                         QTextDocument::MarkdownNoHTML));
    letCodeBlocksWrap(document);
    return fromDocument(document);
}

QString fromDocument(QTextDocument& document)
{
    replaceImagesByAltText(document);
    dropBackgroundImages(document.rootFrame());
    // As a fragment, so the view's own font and colour apply rather than the document's.
    return QTextDocumentFragment(&document).toHtml();
}

} // namespace inerthtml
