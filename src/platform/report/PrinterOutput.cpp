#include "PrinterOutput.h"

#include "Document.h"
#include "Exception.h"
#include "PdfExporter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {

// What could not be printed to: the file, the printer by its name, or no printer at all.
QString failureText(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Não foi possível imprimir no arquivo %1")
            .arg(printer.outputFileName());
    if (!printer.printerName().isEmpty())
        return QStringLiteral("Não foi possível imprimir em %1").arg(printer.printerName());
    return QStringLiteral("Não foi possível imprimir: nenhuma impressora instalada");
}

} // namespace

void PrinterOutput::setUp(Document& document, QPrinter& printer) {
    printer.setDocName(document.documentName());
    printer.setFullPage(true);
    const QSizeF size = document.pageSize();
    const bool landscape = size.width() > size.height();
    printer.setPageSize(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterOutput::print(Document& document, QWidget* parent) {
    // A report that fails stops here, before the operator is asked anything.
    const int pages = document.produceAll();
    QPrinter printer(QPrinter::HighResolution);
    setUp(document, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, std::max(1, pages));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(document, printer);
    return true;
}

void PrinterOutput::print(Document& document, QPrinter& printer) {
    // Every page exists before the job starts: a failing report sends nothing.
    document.produceAll();
    const bool fromRange = printer.printRange() == QPrinter::PageRange;
    const int from = fromRange ? printer.fromPage() : 1;
    const int to = fromRange ? printer.toPage() : 0;
    // Copies the printer cannot make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(failureText(printer));
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            printer.newPage();
        PdfExporter::drawPages(document, painter, printer, from, to);
    }
    painter.end();
}

} // namespace report
