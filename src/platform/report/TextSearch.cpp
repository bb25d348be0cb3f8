/*
 * Looks for a text in each text item of the pages already produced and measures where every match
 * lies inside the item's box. Each item is searched by itself, so a text that runs over two items
 * gives no hit. One measurer serves the whole search, so metrics kept per style are reused from
 * page to page.
 */
#include "TextSearch.h"

#include "Document.h"
#include "LayoutServices.h"
#include "Page.h"

#include <algorithm>

namespace report {

QList<SearchHit> TextSearch::find(const Document& document, const QString& text,
                                  Qt::CaseSensitivity sensitivity, int fromPage) {
    QList<SearchHit> hits;
    if (text.isEmpty())
        return hits;
    TextMeasurer measurer(document.styles());
    for (int number = std::max(1, fromPage); number <= document.producedPageCount(); ++number) {
        const Page& page = *document.producedPage(number);
        for (int i = 0; i < page.count(); ++i) {
            if (page.kind(i) != ItemKind::Text)
                continue;
            const QString itemText = page.text(i);
            qsizetype at = itemText.indexOf(text, 0, sensitivity);
            if (at < 0)
                continue;
            // The matching part's box, from where the text starts inside its box.
            const int style = page.style(i);
            const QRectF box = page.rect(i);
            const double fullWidth = measurer.width(style, itemText);
            const QRectF textBox = anchoredBox(box, fullWidth, page.alignment(i));
            // Goes on after the end of each match, so hits do not overlap: "aa" in "aaaa" is found
            // at 0 and 2. An empty text would never advance here, hence the early return.
            for (; at >= 0; at = itemText.indexOf(text, at + text.size(), sensitivity)) {
                const double start = measurer.width(style, itemText.left(at));
                const double width = measurer.width(style, itemText.mid(at, text.size()));
                hits.append(
                    SearchHit{number, i, at, text.size(),
                              QRectF(textBox.left() + start, box.top(), width, box.height())});
            }
        }
    }
    return hits;
}

} // namespace report
