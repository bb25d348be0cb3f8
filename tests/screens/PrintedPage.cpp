/*
 * Turns produced report pages and exported PDF files into plain values that tests can compare.
 * printedPages walks a document from page 1 up and copies out its text items and an image count,
 * so the result outlives the document; the lookups then scan those copies and return the first
 * match. The PDF helpers run pdftotext and pdfimages as child processes and read their standard
 * output.
 */
#include "PrintedPage.h"

#include "Document.h"

#include <QProcess>

#include <algorithm>

QStringList PrintedPage::strings() const {
    QStringList list;
    for (const report::PageItem& item : texts)
        list << item.text;
    return list;
}

double PrintedPage::top(const QString& text) const {
    for (const report::PageItem& item : texts)
        if (item.text == text)
            return item.rect.top();
    return -1;
}

QString PrintedPage::at(double left, double top) const {
    // The margin is taken off the left edge first: at(0, 20) finds a box at left 6.35 and top
    // 20.3, but not one at top 20.5.
    for (const report::PageItem& item : texts)
        if (qAbs(item.rect.left() - margin - left) < 0.05 && qAbs(item.rect.top() - top) < 0.5)
            return item.text;
    return QString();
}

QList<PrintedPage> printedPages(report::Document& document, TextOrder order) {
    QList<PrintedPage> pages;
    const int count = document.pageCount();
    for (int n = 1; n <= count; ++n) {
        const report::Page* page = document.page(n);
        PrintedPage printed;
        for (int i = 0; i < page->count(); ++i) {
            if (page->kind(i) == report::ItemKind::Image)
                ++printed.images;
            if (page->kind(i) != report::ItemKind::Text)
                continue;
            report::PageItem item = page->item(i);
            // The text lives in the page's buffer, which goes with the document.
            item.text = QString(item.text.constData(), item.text.size());
            printed.texts << item;
        }
        if (order == TextOrder::TopDown)
            std::stable_sort(
                printed.texts.begin(), printed.texts.end(),
                [](const auto& a, const auto& b) { return a.rect.top() < b.rect.top(); });
        pages << printed;
    }
    return pages;
}

QString pdfText(const QString& pdfFile) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    // Also false, without the wait, when the program could not be started.
    if (!text.waitForFinished(30000))
        return QStringLiteral("(pdftotext did not finish)");
    return QString::fromUtf8(text.readAllStandardOutput());
}

int pdfImageCount(const QString& pdfFile) {
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfFile});
    if (!images.waitForFinished(30000) || images.exitCode() != 0)
        return -1;
    // Two lines of column titles, then one line per picture.
    const QList<QByteArray> lines = images.readAllStandardOutput().trimmed().split('\n');
    // Five lines give 3 pictures; empty output still splits into one element, and the floor turns
    // 1 - 2 into 0.
    return std::max(0, int(lines.size()) - 2);
}
