#pragma once

// Helpers shared by the report engine tests: reading produced pages as texts with
// positions, comparing lengths in mm, and catching what the guarded binding reports.

#include "Document.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "Page.h"

#include <QStringList>
#include <QTest>

namespace reporttest {

// A text item as a test reads it: its page (from 1), its box in mm on the page, its text.
struct TextAt {
    int page = 0;
    QRectF rect;
    QString text;
};

// Every text item of every page (producing all pages).
inline QList<TextAt> textItems(report::Document& document) {
    QList<TextAt> result;
    const int pages = document.pageCount();
    for (int number = 1; number <= pages; ++number) {
        const report::Page& page = *document.page(number);
        for (int i = 0; i < page.count(); ++i) {
            if (page.kind(i) == report::ItemKind::Text)
                result.append(TextAt{number, page.rect(i), page.text(i)});
        }
    }
    return result;
}

// The text items whose text is exactly `text`.
inline QList<TextAt> itemsWithText(report::Document& document, const QString& text) {
    QList<TextAt> result;
    for (const TextAt& item : textItems(document)) {
        if (item.text == text)
            result.append(item);
    }
    return result;
}

// The one text item with that text; fails the test when there is not exactly one.
inline TextAt onlyItem(report::Document& document, const QString& text) {
    const QList<TextAt> items = itemsWithText(document, text);
    if (items.size() != 1)
        QTest::qFail(
            qPrintable(
                QStringLiteral("expected one item \"%1\", found %2").arg(text).arg(items.size())),
            __FILE__, __LINE__);
    return items.value(0);
}

// The page's texts, one per line with page and box, for failure messages.
inline QString describe(report::Document& document) {
    QStringList lines;
    for (const TextAt& item : textItems(document))
        lines.append(QStringLiteral("p%1 (%2, %3, %4 x %5) %6")
                         .arg(item.page)
                         .arg(item.rect.x(), 0, 'f', 2)
                         .arg(item.rect.y(), 0, 'f', 2)
                         .arg(item.rect.width(), 0, 'f', 2)
                         .arg(item.rect.height(), 0, 'f', 2)
                         .arg(item.text));
    return lines.join(u'\n');
}

// Reported exceptions land here instead of in a message box, while it lives.
class CapturedErrors {
public:
    CapturedErrors() {
        ui::setExceptionHandler(
            [this](const Exception& error) { messages.append(error.message()); });
    }
    ~CapturedErrors() { ui::setExceptionHandler({}); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    QStringList messages;
};

} // namespace reporttest

// Lengths in mm agree to the pages' 0.01 mm resolution (and a little rounding).
#define COMPARE_MM(actual, expected)                                                               \
    do {                                                                                           \
        const double actualMm = (actual);                                                          \
        const double expectedMm = (expected);                                                      \
        if (qAbs(actualMm - expectedMm) > 0.02)                                                    \
            QFAIL(qPrintable(QStringLiteral("%1 is %2 mm, expected %3 mm")                         \
                                 .arg(QStringLiteral(#actual))                                     \
                                 .arg(actualMm, 0, 'f', 3)                                         \
                                 .arg(expectedMm, 0, 'f', 3)));                                    \
    } while (false)
