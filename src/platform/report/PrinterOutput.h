#pragma once

class QPrinter;
class QWidget;

namespace report {

class Document;

// Sends a document to a printer. The print dialog offers the system's printers and
// printing to a PDF file, a page range and copies. Every page is produced before the
// printer job starts, so a report that fails (now or in an earlier generation of this
// document) throws and prints nothing.
class PrinterOutput {
public:
    // Produces every page, then shows the print dialog and prints when the operator
    // accepts it. Returns whether it printed.
    static bool print(Document& document, QWidget* parent = nullptr);
    // Prints on a printer the caller set up (its page range; 0 = all pages).
    static void print(Document& document, QPrinter& printer);

    // Sets the printer's document name and paper to the document's.
    static void setUp(Document& document, QPrinter& printer);
};

} // namespace report
