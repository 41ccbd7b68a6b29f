#pragma once

#include <QString>

class QTextDocument;

// HTML for a rich-text view that makes it load nothing: no image, no background image, no style
// sheet. Whatever names a resource is dropped from the parsed document, so no spelling of it in
// the source can slip through.
namespace inerthtml {

// The Markdown's look. Images become their alt text; raw HTML stays text, as it is never parsed.
// Code blocks wrap their long lines like any paragraph.
QString fromMarkdown(const QString& markdown);
// The document's content without its images (replaced by their alt text) and background images.
// Edits the document.
QString fromDocument(QTextDocument& document);

} // namespace inerthtml
