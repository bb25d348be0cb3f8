#pragma once

class QPrinter;
class QWidget;

namespace report {

class Document;

// Sends a document to a printer. The print dialog offers the system's printers and
// printing to a PDF file, a page range and copies. Every page is produced before the
// printer job starts, so a report that fails (now or in an earlier generation of this
// document) throws and prints nothing.
//
// Producing and printing go in slices with a progress window (ui::LongWork). A cancel while
// the pages are produced throws EAbort before the job starts: nothing is printed. Printing
// to a file goes to a temporary file beside it, renamed over it once complete, so a cancel
// then leaves no file and an earlier file of that name as it was. A job on a system printer
// cannot be taken back once it has started (the printer driver spools and sends it whole),
// so Cancelar is not offered while its pages are sent.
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
