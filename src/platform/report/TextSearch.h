#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace report {

class Document;

// Where a searched text occurs: the page (from 1), the text item, the matching characters
// of its text, and the box of the matching part in mm on the page as the engine measures
// it (a screen draws it where its own font puts it: PageRenderer::textPart).
struct SearchHit {
    int page = 0;
    int item = 0;
    qsizetype from = 0;
    qsizetype length = 0;
    QRectF rect;
};

// Finds a text in the pages a document has produced so far (from page `fromPage` on), in
// page and drawing order.
class TextSearch {
public:
    static QList<SearchHit> find(const Document& document, const QString& text,
                                 Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive,
                                 int fromPage = 1);
};

} // namespace report
