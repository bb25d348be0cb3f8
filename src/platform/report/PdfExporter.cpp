#include "PdfExporter.h"

#include "Document.h"
#include "Exception.h"
#include "LongWork.h"
#include "Page.h"
#include "PageRenderer.h"
#include "PdfPageWriter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {
namespace {

constexpr int PdfResolution = 1200; // dots per inch

QPageLayout pageLayout(const QSizeF& size) {
    // QPageSize takes the portrait size; landscape is the orientation.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void PdfExporter::write(Document& document, const QString& fileName) {
    ui::LongWork work(QStringLiteral("Salvar como PDF"), nullptr);
    const int pages = produceAll(document, work);
    // Written beside the target and renamed over it once complete: a failure leaves no
    // half-written file and an earlier file of that name as it was.
    QSaveFile file(fileName);
    // The operator is told why (a read-only folder, a full disk), as the grid's exports do.
    const auto cannotWrite = [&fileName, &file] {
        return Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                             .arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite();
    work.setStage(QStringLiteral("Páginas gravadas: %1 de %2"), pages);
    // Our own writer where it draws every page as Qt would (much faster); Qt's otherwise.
    PdfPageWriter direct(document.styles());
    bool drawable = true;
    for (int number = 1; drawable && number <= pages; ++number) {
        drawable = direct.canDraw(*document.page(number));
        work.step(0); // thousands of pages take a moment to look at
    }
    if (drawable) {
        direct.begin(file, document.documentName(), QStringLiteral("Korva"));
        for (int number = 1; number <= pages; ++number) {
            direct.addPage(*document.page(number));
            work.step(number);
        }
        if (!direct.finish())
            throw cannotWrite();
    } else {
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setTitle(document.documentName());
        writer.setCreator(QStringLiteral("Korva"));
        writer.setPageLayout(pageLayout(document.pageSize()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw cannotWrite();
        drawPages(document, painter, writer, 1, 0, &work);
        if (!painter.end())
            throw cannotWrite();
    }
    if (!file.commit())
        throw cannotWrite();
}

int PdfExporter::produceAll(Document& document, ui::LongWork& work) {
    work.setStage(QStringLiteral("Páginas geradas: %1"));
    while (document.produceNextPage())
        work.step(document.producedPageCount());
    return document.produceAll();
}

void PdfExporter::drawPages(Document& document, QPainter& painter, QPagedPaintDevice& device,
                            int from, int to, ui::LongWork* work) {
    PageRenderer renderer(document.styles());
    // Pixels per mm of the device, from where the page layout puts the page.
    const QRect pixels = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const double scale = pixels.width() / document.pageSize().width();
    // The painter's origin is the paint rectangle's corner (inside the device margins).
    const QPointF origin =
        -QPointF(device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft());
    bool first = true;
    for (int number = std::max(1, from); to <= 0 || number <= to; ++number) {
        const Page* page = document.page(number);
        if (!page)
            break;
        if (!first)
            device.newPage();
        first = false;
        renderer.render(painter, *page, scale, origin);
        if (work)
            work->step(number - std::max(1, from) + 1);
    }
}

} // namespace report
