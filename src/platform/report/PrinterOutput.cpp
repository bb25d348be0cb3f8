#include "PrinterOutput.h"

#include "Document.h"
#include "Exception.h"
#include "LongWork.h"
#include "PdfExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// While one lives, a printer that prints to a file prints to a temporary file beside it;
// commit() puts that file in place of the named one.
class FileRedirection {
public:
    explicit FileRedirection(QPrinter& printer)
        : m_printer(printer)
        , m_target(printer.outputFileName()) {
        if (m_target.isEmpty())
            return;
        const QFileInfo target(m_target);
        m_temporary.setFileTemplate(
            target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        if (target.isDir() || !m_temporary.open())
            throw Exception(failureText(printer));
        m_temporary.close();
        m_printer.setOutputFileName(m_temporary.fileName());
    }
    ~FileRedirection() {
        if (!m_target.isEmpty())
            m_printer.setOutputFileName(m_target);
    }
    FileRedirection(const FileRedirection&) = delete;
    FileRedirection& operator=(const FileRedirection&) = delete;

    bool toFile() const { return !m_target.isEmpty(); }

    void commit() {
        if (m_target.isEmpty())
            return;
        const QFileInfo earlier(m_target);
        m_temporary.setPermissions(earlier.exists()
                                       ? earlier.permissions()
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // rename(2) replaces an earlier file in one step, which QFile::rename would not.
        if (::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                     QFile::encodeName(m_target).constData()) != 0)
            throw Exception(QStringLiteral("Não foi possível imprimir no arquivo %1: %2")
                                .arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
        m_temporary.setAutoRemove(false);
    }

private:
    QPrinter& m_printer;
    QString m_target;
    QTemporaryFile m_temporary;
};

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
    int pages = 0;
    {
        ui::LongWork work(QStringLiteral("Imprimir"), parent);
        pages = PdfExporter::produceAll(document, work);
    }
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
    ui::LongWork work(QStringLiteral("Imprimir"), nullptr);
    // Every page exists before the job starts: a failing report sends nothing.
    const int pages = PdfExporter::produceAll(document, work);
    const bool fromRange = printer.printRange() == QPrinter::PageRange;
    const int from = std::max(1, fromRange ? printer.fromPage() : 1);
    const int to = fromRange && printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    // Copies the printer cannot make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const QString failure = failureText(printer); // named before the file is redirected
    FileRedirection file(printer);
    work.setCancellable(file.toFile());
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(failure);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            printer.newPage();
        work.setStage(QStringLiteral("Páginas impressas: %1 de %2"), std::max(0, to - from + 1));
        PdfExporter::drawPages(document, painter, printer, from, to, &work);
    }
    if (!painter.end())
        throw Exception(failure);
    file.commit();
}

} // namespace report
