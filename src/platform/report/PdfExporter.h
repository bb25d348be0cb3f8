#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace ui {
class LongWork;
}

namespace report {

class Document;

// Writes a document's pages to PDF (producing the ones still to come) and draws pages on
// any paged device (the printer uses the same drawing).
class PdfExporter {
public:
    // Writes every page to `fileName`, producing them all first, in slices with a progress
    // window that can cancel it (ui::LongWork). The file appears (or replaces an earlier
    // one) only once complete; throws Exception when the report fails or the file cannot
    // be written, EAbort when cancelled, either leaving no file and an earlier file of that
    // name untouched.
    static void write(Document& document, const QString& fileName);

    // Produces every page for an output, telling `work` the pages made ("Páginas geradas:
    // N"); the page total. Throws as Document::produceAll, EAbort when cancelled (the
    // pages made so far stay in the document).
    static int produceAll(Document& document, ui::LongWork& work);

    // Draws pages `from`..`to` (from 1, inclusive; 0 = up to the last) on a paged device
    // whose painter is already active, one device page per report page, the report page
    // anchored at the device page's top-left corner. With `work`, each page drawn is a
    // step of its current stage (a cancel throws EAbort between two pages).
    static void drawPages(Document& document, QPainter& painter, QPagedPaintDevice& device,
                          int from = 1, int to = 0, ui::LongWork* work = nullptr);
};

} // namespace report
