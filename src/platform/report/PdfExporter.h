#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace report {

class Document;

// Writes a document's pages to PDF (producing the ones still to come) and draws pages on
// any paged device (the printer uses the same drawing).
class PdfExporter {
public:
    // Writes every page to `fileName`, producing them all first. The file appears (or
    // replaces an earlier one) only once complete; throws Exception when the report fails
    // or the file cannot be written, leaving an earlier file of that name untouched.
    static void write(Document& document, const QString& fileName);

    // Draws pages `from`..`to` (from 1, inclusive; 0 = up to the last) on a paged device
    // whose painter is already active, one device page per report page, the report page
    // anchored at the device page's top-left corner.
    static void drawPages(Document& document, QPainter& painter, QPagedPaintDevice& device,
                          int from = 1, int to = 0);
};

} // namespace report
