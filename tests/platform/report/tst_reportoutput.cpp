// Outputs: PDF files (checked with poppler's pdftotext and pdfinfo), the printer path
// (printing to a PDF file through QPrinter), outputs of a failing report (nothing written,
// nothing printed), their progress and cancel, and drawing on an image. With REPORT_PNG_DIR
// set, the rendered pages are also saved there as PNG files to look at.

#include "DBCalc.h"
#include "DBText.h"
#include "Document.h"
#include "Image.h"
#include "Label.h"
#include "MemoryPipeline.h"
#include "Page.h"
#include "PageRenderer.h"
#include "PdfExporter.h"
#include "PdfPageWriter.h"
#include "PrinterOutput.h"
#include "ProgressWatcher.h"
#include "Region.h"
#include "Report.h"
#include "ReportTestSupport.h"
#include "Shape.h"
#include "SubReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;
using reporttest::onlyItem;

namespace {

// Runs a poppler tool and returns its standard output; fails the test when it fails.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // The arguments go to the program as a list, without a shell, so file names with spaces or
    // accents need no quoting.
    process.start(program, arguments);
    // Also false when the tool is not installed or takes longer than 30 seconds, so a missing
    // poppler fails the test instead of looking like an empty PDF.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        // QFAIL ends with a plain `return`, which a function returning a QString cannot have.
        // qFail only records the failure; the caller goes on with an empty text.
        QTest::qFail(qPrintable(u"%1 failed: %2"_s.arg(
                         program, QString::fromUtf8(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A landscape report shaped like the check report: header with rules and a shaded code
// box, one group per invoice on a new page, items with formatted values, a tax
// sub-report in the group header, totals in the group footer, page footer.
struct Sample {
    // Both pipelines are declared before the report because it and its sub-report keep their
    // addresses. An event below also captures `this`, so a Sample must stay where it was built and
    // not be copied.
    MemoryPipeline items{u"Itens"_s,
                         {u"NOTA"_s, u"FORNECEDOR"_s, u"MATERIAL"_s, u"QTDE"_s, u"VALOR"_s}};
    MemoryPipeline taxes{u"Tributos"_s, {u"DESCRICAO"_s, u"BASE"_s}};
    Report report;

    // Builds the whole design first and adds the rows last; nothing is read from the pipelines
    // until a Document lays the report out.
    explicit Sample(int invoices = 2, int itemsPerInvoice = 30) {
        report.setDocumentName(u"Conferência Notas Entrada"_s);
        // A4 on its side is 297 mm wide. With 6.35 mm margins 284.3 mm remain, which is the length
        // of the full-width rules below.
        report.pageSetup() = PageSetup::a4(QPageLayout::Landscape);
        report.setPipeline(&items);
        Band* header = report.pageHeader();
        header->setHeight(24);
        auto* title =
            header->addLabel(u"lbTitulo"_s, u"Conferência Notas Entrada"_s, 207.2, 5, 69.8);
        title->setFont(Font::arial(14, Font::Bold));
        title->setAlignment(HAlign::Right);
        header->addLine(u"ppLine1"_s, 0, 12, 284.3);
        // The box spans 270.8 to 284.6 mm. The code inside ends at 271.1 + 12.6 = 283.7, the edge
        // that the position test looks for in the PDF.
        auto* box = header->addShape(u"ppShape1"_s, 270.8, 15, 13.8, 4.7);
        box->setBrush(QColor(215, 215, 215));
        box->setPenWidth(0);
        auto* code = header->addLabel(u"lbCodigo"_s, u"SUP055"_s, 271.1, 15.5, 12.6);
        code->setFont(Font::arial(9, Font::Bold));
        code->setAlignment(HAlign::Right);
        header->addLine(u"ppLine2"_s, 0, 23, 284.3);

        // A new value of NOTA starts a new group, and with setNewPage a new page. The rows of an
        // invoice therefore have to follow one another.
        Group* invoice = report.addGroup(u"ppGroup1"_s, u"NOTA"_s);
        invoice->setNewPage(true);
        Band* groupHeader = invoice->header();
        groupHeader->setHeight(20);
        // The height of the tax sub-report varies with the invoice, so the band around it has to
        // be able to grow.
        groupHeader->setStretch(true);
        groupHeader->addLabel(u"lbForn"_s, u"Fornecedor:"_s, 1.3, 0.5)
            ->setFont(Font::arial(8, Font::Bold));
        groupHeader->addDBText(u"dbForn"_s, u"FORNECEDOR"_s, 20.9, 0.5, 101.3)
            ->setFont(Font::arial(8));
        SubReport* sub = groupHeader->addSubReport(u"ppSubReport2"_s, 0, 6, 284.3, 5);
        Region* columns = groupHeader->addRegion(u"ppRegion2"_s, 0, 12, 284.3, 8);
        // Keeps the column captions below the taxes, however many there are. Without it a longer
        // list would print over them.
        columns->setShiftRelativeTo(sub);
        columns->addLine(u"ppLine3"_s, 0, 12.5, 284.3);
        // The caption also makes the element's name, "lbTotal" for instance, so a new caption has
        // to give a name of its own.
        for (const auto& [caption, left] :
             {std::pair(u"Material"_s, 1.0), std::pair(u"Qtde."_s, 60.0),
              std::pair(u"Total"_s, 150.0)})
            columns->addLabel(u"lb"_s + caption, caption, left, 14, 25)
                ->setFont(Font::arial(8, Font::Bold));
        columns->addLine(u"ppLine4"_s, 0, 19, 284.3);
        // Runs before the band is laid out, so the sub-report inside it already finds the taxes of
        // the invoice that is starting.
        groupHeader->setBeforePrint([this] { refreshTaxes(); });

        // The sub-report owns this report; a copy would leave the printed one without its design.
        Report& child = sub->report();
        child.setPipeline(&taxes);
        child.title()->setHeight(5);
        child.title()
            ->addLabel(u"lbTrib"_s, u"Tributações"_s, 1.3, 0.8)
            ->setFont(Font::arial(8, Font::Bold));
        child.detail()->setHeight(4.5);
        child.detail()
            ->addDBText(u"dbDesc"_s, u"DESCRICAO"_s, 21.5, 0.3, 20)
            ->setFont(Font::arial(8));
        auto* base = child.detail()->addDBText(u"dbBase"_s, u"BASE"_s, 55.8, 0.3, 22.5);
        base->setFont(Font::arial(8));
        base->setAlignment(HAlign::Right);
        // The tax values are negative, so they come out in parentheses: -200 prints as (200,00).
        base->setDisplayFormat(u"#,0.00;(#,0.00)"_s);

        Band* detail = report.detail();
        detail->setHeight(4.5);
        detail->addDBText(u"dbMat"_s, u"MATERIAL"_s, 1, 0.3, 55)->setFont(Font::arial(7));
        auto* quantity = detail->addDBText(u"dbQtde"_s, u"QTDE"_s, 60, 0.3, 25);
        quantity->setFont(Font::arial(7));
        quantity->setAlignment(HAlign::Right);
        quantity->setDisplayFormat(u"#,0.00;(#,0.00)"_s);
        auto* value = detail->addDBText(u"dbValor"_s, u"VALOR"_s, 150, 0.3, 25);
        value->setFont(Font::arial(7));
        value->setAlignment(HAlign::Right);
        value->setDisplayFormat(u"#,0.00;(#,0.00)"_s);

        Band* footer = invoice->footer();
        footer->setHeight(6);
        footer->addLine(u"ppLine5"_s, 0.3, 0, 282.8, 0.5);
        footer->addLabel(u"lbTotal"_s, u"Total"_s, 1.3, 0.5)->setFont(Font::arial(7, Font::Bold));
        // Adds up VALOR over the rows. With 40 items this is 1234.5 x (1 + ... + 40) = 1234.5 x
        // 820 = 1.012.290,00.
        auto* sum = footer->addDBCalc(u"calcValor"_s, u"VALOR"_s, 157, 0.5, 18);
        sum->setFont(Font::arial(7));
        sum->setAlignment(HAlign::Right);
        sum->setDisplayFormat(u"#,0.00;-#,0.00"_s);
        // Starts again from zero with each invoice; otherwise the second footer would include the
        // first invoice.
        sum->setResetGroup(invoice);

        Band* pageFooter = report.pageFooter();
        pageFooter->setHeight(8);
        pageFooter->addLine(u"ppLine6"_s, 0, 0.5, 284.3);
        pageFooter->addLabel(u"lbSoft"_s, u"TORVENNA Software"_s, 0.8, 1.3);
        pageFooter->addLabel(u"lbPagina"_s, u"Página"_s, 264.4, 1.3)
            ->setFont(Font::arial(10, Font::Italic));
        auto* number = pageFooter->addSystemVariable(u"svPagina"_s,
                                                     SystemVariable::Type::PageNumber, 278.4, 1.3);
        number->setFont(Font::arial(10, Font::Italic));

        // Rows go in invoice by invoice. The number is also written into supplier and material, so
        // a text found in the output tells which invoice it came from.
        for (int n = 1; n <= invoices; ++n) {
            for (int i = 1; i <= itemsPerInvoice; ++i)
                items.addRow({n, u"12.345.678/0001-9%1 - FORNECEDOR %1 LTDA"_s.arg(n),
                              u"Material %1.%2 ação"_s.arg(n).arg(i), i * 1.5, 1234.5 * i});
        }
    }

    // Gives invoice n exactly n taxes of -100, -200 and so on, so that the sub-report has a
    // different height for each invoice.
    void refreshTaxes() {
        // The same pipeline serves all group headers; without clearing it, invoice 2 would also
        // list the row of invoice 1.
        taxes.clear();
        // Reads the row the main pipeline stands on, which is the first of the new invoice when
        // the header's event runs.
        const int invoice = items.value(u"NOTA"_s).toInt();
        for (int i = 1; i <= invoice; ++i)
            taxes.addRow({u"ICMS %1"_s.arg(i), -100.0 * i});
    }
};

QImage renderPage(Document& document, int number, int dpi) {
    const Page& page = *document.page(number);
    // Page sizes are in mm, so this is pixels per mm. At 100 dpi an A4 page on its side becomes
    // 1169 x 827 pixels.
    const double scale = dpi / 25.4;
    QImage image(qRound(page.size().width() * scale), qRound(page.size().height() * scale),
                 QImage::Format_RGB32);
    // Tells Qt the image's true resolution, in dots per metre, so that it agrees with the scale
    // used for the drawing.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, and the tests count dark ones, so the background has to
    // be painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    PageRenderer(document.styles()).render(painter, page, scale);
    return image;
}

int darkPixels(const QImage& image, const QRect& wanted) {
    // Reading a pixel outside the image is an error, so the area is clipped first; one wholly
    // outside counts 0.
    const QRect area = wanted.intersected(image.rect());
    int dark = 0;
    // For a QRect bottom() and right() are the last row and column inside it, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Half-way between black and white: text counts as dark, while the grey 215 of the
            // code box and white paper do not.
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return dark;
}

// A file that stands where an output is about to be written, as an operator's earlier one.
const QByteArray earlierOutput = "%PDF-1.4 relatorio anterior";

bool writeEarlierOutput(const QString& file) {
    QFile old(file);
    // A short write counts as a failure too, since the later comparison needs the exact bytes.
    return old.open(QIODevice::WriteOnly) && old.write(earlierOutput) == earlierOutput.size();
}

// The earlier file is there as it was, or, when there was none, no file is.
QString leftBehind(const QString& file, bool earlierFile) {
    // Returns a sentence when something is wrong and an empty text otherwise, so comparing the
    // result with QString() prints the reason in the test log.
    QFile old(file);
    if (!earlierFile)
        return old.exists() ? file + u" was written"_s : QString();
    if (!old.open(QIODevice::ReadOnly))
        return file + u" is gone"_s;
    // Compares the content and not just the presence, as an output that started over the file
    // would leave it there but changed.
    return old.readAll() == earlierOutput ? QString() : file + u" was changed"_s;
}

// The document printed to `file` through `printer` (a stand-in printing to PDF), or, without
// one, exported as PDF.
void writeOutput(Document& document, QPrinter* printer, const QString& file) {
    if (printer) {
        // Format and file name are set after setUp, so that they have the last word on where the
        // print goes.
        PrinterOutput::setUp(document, *printer);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        PrinterOutput::print(document, *printer);
    } else {
        PdfExporter::write(document, file);
    }
}

} // namespace

// The tests read the outputs back with outside tools or look at pixels instead of asking the
// classes that wrote them. Each one builds its own Sample; all they share is the temporary folder,
// in which each test uses file names of its own.
class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsTheTextsAndPages();
    void pdfPlacesTextsWhereTheLayoutSays();
    void pdfEmbedsItsFontsAndPictures_data();
    void pdfEmbedsItsFontsAndPictures();
    void printerPrintsItsPageRange();
    void unwritablePdfFails();
    void unwritablePrinterFileIsNamed();
    void failingReportLeavesNoOutput_data();
    void failingReportLeavesNoOutput();
    void outputTellsItsProgressAndCancelLeavesNoFile_data();
    void outputTellsItsProgressAndCancelLeavesNoFile();
    void renderedPageShowsItsItems();

private:
    // Deleted with all its files when the test object goes, so nothing has to be cleaned up one by
    // one.
    QTemporaryDir m_dir;
};

void TestReportOutput::pdfHoldsTheTextsAndPages() {
    // 40 items of 4.5 mm need 180 mm, more than the 178 mm that header and footer leave even
    // without margins, so an invoice also has to continue on a second page.
    Sample sample(2, 40);
    Document document(sample.report);
    const QString file = m_dir.filePath(u"sample.pdf"_s);
    PdfExporter::write(document, file);

    const QString info = runTool(u"pdfinfo"_s, {file});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(document.pageCount()))),
             qPrintable(info));
    // 297 x 210 mm is 841.89 x 595.28 points; the pattern accepts the width rounded either way.
    QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"_s)),
             qPrintable(info));
    QVERIFY2(info.contains(u"Conferência Notas Entrada"_s), qPrintable(info)); // the title

    const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    QCOMPARE(text.count(u'\f'), document.pageCount());
    // Picked from each part of the page: 49.380,00 is item 40 (40 x 1234.5), (200,00) the second
    // tax of invoice 2 and 1.012.290,00 an invoice's total.
    for (const QString& expected :
         {u"SUP055"_s, u"Tributações"_s, u"Material 1.40 ação"_s, u"49.380,00"_s, u"(200,00)"_s,
          u"1.012.290,00"_s, u"TORVENNA Software"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" missing from:\n"_s + text));
    // Invoice 2 starts a new page: its first item is on a page after invoice 1's last.
    const QStringList pages = text.split(u'\f');
    // Index of the page with the last item of invoice 1. The loop above has already made sure that
    // the text is there, so the search cannot run off the end.
    const qsizetype lastOfFirst =
        std::find_if(pages.begin(), pages.end(),
                     [](const QString& p) { return p.contains(u"Material 1.40 ação"_s); }) -
        pages.begin();
    QVERIFY(!pages.at(lastOfFirst).contains(u"Material 2.1 ação"_s));
    QVERIFY(pages.at(lastOfFirst + 1).contains(u"Material 2.1 ação"_s));
}

void TestReportOutput::pdfPlacesTextsWhereTheLayoutSays() {
    // One short invoice keeps the report to a page, so that a word looked for is not found on
    // another one first.
    Sample sample(1, 3);
    Document document(sample.report);
    const QString file = m_dir.filePath(u"positions.pdf"_s);
    PdfExporter::write(document, file);
    const QString boxes = runTool(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s});
    // <word xMin="..." yMin="..." xMax="..." yMax="...">SUP055</word>, in points from the
    // page's top-left corner: the word's left and right edges.
    const auto edges = [&](const QString& text) -> std::pair<double, double> {
        // Only the two x values are captured. The word is escaped because it becomes part of the
        // pattern.
        const QRegularExpression word(
            u"<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">%1</word>"_s
                .arg(QRegularExpression::escape(text)));
        const QRegularExpressionMatch match = word.match(boxes);
        // A real edge is never negative, so -1 lets the caller tell a missing word from a
        // misplaced one and print the whole listing.
        if (!match.hasMatch())
            return {-1, -1};
        return {match.captured(1).toDouble(), match.captured(2).toDouble()};
    };
    // 72 points to the inch: about 2.83 per mm.
    constexpr double PointsPerMm = 72 / 25.4;
    // Right-aligned code: its right edge at the box's right edge (271.1 + 12.6 mm from the margin).
    const auto [codeLeft, codeRight] = edges(u"SUP055"_s);
    QVERIFY2(codeRight > 0, qPrintable(boxes));
    // The 6.35 is the page's left margin: 290.05 mm in all, or about 822.2 points.
    const double boxRight = (6.35 + 271.1 + 12.6) * PointsPerMm;
    // One point is about a third of a millimetre, enough for rounding but too little for text
    // aligned to the wrong edge.
    QVERIFY2(qAbs(codeRight - boxRight) < 1.0,
             qPrintable(u"right edge %1 pt, expected %2 pt"_s.arg(codeRight).arg(boxRight)));
    // Left-aligned caption at its left edge.
    const auto [captionLeft, captionRight] = edges(u"Fornecedor:"_s);
    QVERIFY2(captionRight > 0, qPrintable(boxes));
    // Margin plus 1.3 mm, about 21.7 points.
    QVERIFY2(qAbs(captionLeft - (6.35 + 1.3) * PointsPerMm) < 1.0,
             qPrintable(u"left edge %1 pt"_s.arg(captionLeft)));
}

// Each text goes into the page header, and `ownWriter` says which of the two ways to a PDF it must
// take.
void TestReportOutput::pdfEmbedsItsFontsAndPictures_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("ownWriter"); // the engine's writer draws it, not QPdfWriter
    QTest::newRow("accented Latin") << u"Observações: preço à vista"_s << true;
    QTest::newRow("Greek and Cyrillic") << u"Δέλτα Жук"_s << true;
    // Qt takes the star from another font: the page goes through QPdfWriter.
    QTest::newRow("a character the font lacks") << u"Nota ★ fiscal"_s << false;
    // A combining accent needs shaping.
    QTest::newRow("combining accent") << u"Nota Conferencia\u0301"_s << false;
}

// First asks the engine's writer whether it can draw the pages, then checks that the file is as
// good either way: searchable text, embedded fonts and a logo with its transparency.
void TestReportOutput::pdfEmbedsItsFontsAndPictures() {
    QFETCH(QString, extra);
    QFETCH(bool, ownWriter);
    Sample sample(1, 5);
    Band* header = sample.report.pageHeader();
    // Underlined as well, so that a line drawn along with the text is part of what the writer has
    // to manage.
    header->addLabel(u"lbExtra"_s, extra, 1, 16, 100)->setFont(Font::arial(9, Font::Underline));
    // A logo with transparent corners.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(20, 60, 160));
    for (int x = 0; x < 5; ++x)
        logo.setPixelColor(x, 0, Qt::transparent);
    header->addImage(u"imgLogo"_s, 1, 1, 20, 10)->setPicture(logo);
    Document document(sample.report);
    // Asked here for all pages; as the text is in the page header, even a single page refused
    // means the other way.
    PdfPageWriter writer(document.styles());
    bool drawable = true;
    for (int number = 1; number <= document.pageCount(); ++number)
        drawable = drawable && writer.canDraw(*document.page(number));
    QCOMPARE(drawable, ownWriter);

    const QString file = m_dir.filePath(u"fonts.pdf"_s);
    PdfExporter::write(document, file);
    const QString text = runTool(u"pdftotext"_s, {file, u"-"_s});
    // An accent may come back as one character or as a letter plus a mark. Both sides are brought
    // to the composed form, so that `a` followed by U+0301 equals `á`.
    for (const QString& expected :
         {u"Conferência Notas Entrada"_s, u"Tributações"_s, u"Material 1.5 ação"_s, extra})
        QVERIFY2(text.normalized(QString::NormalizationForm_C)
                     .contains(expected.normalized(QString::NormalizationForm_C)),
                 qPrintable(expected + u" missing from:\n"_s + text));
    // name  type  encoding  emb sub uni  object ID: two title lines, then one per font.
    const QStringList fonts = runTool(u"pdffonts"_s, {file}).trimmed().split(u'\n').mid(2);
    QVERIFY(fonts.size() >= 3); // regular, bold, italic
    // Ours are subsets by name (QPdfWriter cuts its fonts too, but names them plainly).
    const QRegularExpression embedded(ownWriter ? u"^[A-Z]{6}\\+\\S+\\s.*\\byes\\s+yes\\s+yes\\s"_s
                                                : u"\\byes\\s+(yes|no)\\s+yes\\s"_s);
    for (const QString& font : fonts)
        QVERIFY2(font.contains(embedded),
                 qPrintable(u"not embedded with a map to its characters: "_s + font));
    // One logo on each page, with its transparency as a mask (QPdfWriter: 1 bit, ours: soft).
    const QStringList images =
        runTool(u"pdfimages"_s, {u"-list"_s, file}).trimmed().split(u'\n').mid(2);
    // The listing has a line for the picture and another for its mask, hence two per page.
    QCOMPARE(images.count(), document.pageCount() * 2);
    // The 40 is the picture's width in pixels, so it was stored at its own size.
    QVERIFY2(images.first().contains(u" image ") && images.first().contains(u"  40 "),
             qPrintable(images.first()));
    QVERIFY2(images.at(1).contains(QRegularExpression(u" s?mask "_s)), qPrintable(images.at(1)));
}

// Three invoices on a page each, of which only the second is asked for: the supplier's number
// shows which page was printed.
void TestReportOutput::printerPrintsItsPageRange() {
    Sample sample(3, 10);
    Document document(sample.report);
    QPrinter printer(QPrinter::HighResolution);
    PrinterOutput::setUp(document, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = m_dir.filePath(u"printed.pdf"_s);
    printer.setOutputFileName(file);
    // Set after setUp, like the file, so that the range is the one in force when printing starts.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    PrinterOutput::print(document, printer);

    const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    // One form feed, so one page, and the neighbours of page 2 are not in it.
    QCOMPARE(text.count(u'\f'), 1);
    QVERIFY2(text.contains(u"FORNECEDOR 2 LTDA"_s), qPrintable(text));
    QVERIFY(!text.contains(u"FORNECEDOR 1 LTDA"_s));
    QVERIFY(!text.contains(u"FORNECEDOR 3 LTDA"_s));
    const QString info = runTool(u"pdfinfo"_s, {file});
    // setUp has to hand the report's landscape format to the printer; otherwise the sides would be
    // swapped or the size another.
    QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"_s)),
             qPrintable(info));
}

// A print that cannot start names where it was going.
void TestReportOutput::unwritablePrinterFileIsNamed() {
    Sample sample(1, 1);
    Document document(sample.report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(u"/nonexistent-folder/impresso.pdf"_s);
    // Stays empty if nothing is thrown, so a print that wrongly succeeds fails the comparison
    // below.
    QString message;
    try {
        PrinterOutput::print(document, printer);
    } catch (const Exception& e) {
        message = e.message();
    }
    QCOMPARE(message, u"Não foi possível imprimir no arquivo /nonexistent-folder/impresso.pdf"_s);
}

// The failure names the file and says why, as the grid's exports do.
void TestReportOutput::unwritablePdfFails() {
    Sample sample(1, 1);
    Document document(sample.report);
    const QString path = u"/nonexistent-folder/relatorio.pdf"_s;
    QString message;
    try {
        PdfExporter::write(document, path);
    } catch (const Exception& e) {
        message = e.message();
    }
    // The reason after the colon comes from the system and differs between machines, so the test
    // only asks that there is one.
    const QString named = u"Não foi possível gravar o arquivo \"%1\": "_s.arg(path);
    QVERIFY2(message.startsWith(named) && message.size() > named.size(), qPrintable(message));
}

// Crosses the two outputs with the two moments a report can fail: while the output is pulling
// pages, or earlier, when someone was looking at them.
void TestReportOutput::failingReportLeavesNoOutput_data() {
    QTest::addColumn<bool>("printer"); // else a PDF file
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<bool>("failedBefore"); // while the pages were shown, before the output
    QTest::newRow("pdf: no file") << false << false << false;
    QTest::newRow("pdf: an earlier file stays as it was") << false << true << false;
    QTest::newRow("pdf of pages that failed while shown") << false << true << true;
    QTest::newRow("printer: no job") << true << false << false;
    QTest::newRow("printer with pages that failed while shown") << true << false << true;
}

// The page header's event fails on page 3: the output has only pages 1 and 2 to go on.
void TestReportOutput::failingReportLeavesNoOutput() {
    QFETCH(bool, printer);
    QFETCH(bool, earlierFile);
    QFETCH(bool, failedBefore);
    // Collects the errors reported during the test, so that they can be compared at the end. It
    // has to be in place before the first page is made.
    reporttest::CapturedErrors errors;
    Sample sample(4, 10); // one page per invoice
    int pages = 0;
    // Throws the third time only. A document that started over after the failure would get past
    // it, finish the output and be caught by the QFAIL below.
    sample.report.pageHeader()->setBeforePrint([&] {
        if (++pages == 3)
            throw Exception(u"Falha na página 3"_s);
    });
    // Named after the row, so that one row's leftovers cannot be taken for another's in the shared
    // folder.
    const QString file =
        m_dir.filePath(u"%1.pdf"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    if (earlierFile)
        QVERIFY(writeEarlierOutput(file));
    Document document(sample.report);
    if (failedBefore) {
        // Asking for page 4 makes the pages before it too, so the failure on page 3 comes up here.
        // The two good pages stay available.
        QVERIFY_THROWS_EXCEPTION(EAbort, document.page(4));
        QCOMPARE(document.producedPageCount(), 2);
    }

    // Built for every row but used only by the printer ones; the others pass a null pointer, which
    // means a PDF export.
    QPrinter standIn(QPrinter::HighResolution);
    try {
        writeOutput(document, printer ? &standIn : nullptr, file);
        QFAIL("the output of a failing report must fail");
    } catch (const EAbort&) {
        // The failure was reported where it happened.
        QVERIFY(!failedBefore);
    } catch (const Exception& error) {
        // The real error was shown when the pages failed, perhaps long before. An output that now
        // just stopped would leave the user guessing, so it gives a message of its own.
        QVERIFY2(failedBefore, qPrintable(error.message()));
        QCOMPARE(error.message(),
                 u"O relatório não foi gerado por completo; nada foi impresso ou gravado."_s);
    }
    // Exactly one report of the error in all rows: the output must not show it a second time.
    QCOMPARE(errors.messages, QStringList{u"Falha na página 3"_s});
    QCOMPARE(leftBehind(file, earlierFile), QString());
    // No temporary file is left beside the target either.
    const QString name = QFileInfo(file).fileName();
    // The pattern matches the target and any name that continues it, such as one with a suffix
    // added.
    QCOMPARE(QDir(m_dir.path()).entryList({name + u'*'}, QDir::Files),
             earlierFile ? QStringList{name} : QStringList());
}

// `cancelAt` is the progress text at which the watcher clicks, so it also decides the stage being
// interrupted: making the pages or sending them out.
void TestReportOutput::outputTellsItsProgressAndCancelLeavesNoFile_data() {
    QTest::addColumn<bool>("printer"); // else a PDF file
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<QString>("cancelAt"); // empty: not cancelled
    QTest::newRow("pdf: every stage told") << false << false << QString();
    QTest::newRow("pdf cancelled while the pages are made")
        << false << false << u"Páginas geradas: 2"_s;
    QTest::newRow("pdf cancelled while written, over an earlier file")
        << false << true << u"Páginas gravadas: 2 de 4"_s;
    QTest::newRow("printer: every stage told, over an earlier file") << true << true << QString();
    QTest::newRow("printer cancelled while the pages are made")
        << true << false << u"Páginas geradas: 2"_s;
    QTest::newRow("printer cancelled while printing, over an earlier file")
        << true << true << u"Páginas impressas: 2 de 4"_s;
}

// A four-page report written while a watcher reads the progress window and clicks Cancelar
// at a given text: the stages and counts are told, and a cancelled output leaves no file
// (nor a temporary one), an earlier file as it was.
void TestReportOutput::outputTellsItsProgressAndCancelLeavesNoFile() {
    QFETCH(bool, printer);
    QFETCH(bool, earlierFile);
    QFETCH(QString, cancelAt);
    Sample sample(4, 10); // one page per invoice
    const QString file =
        m_dir.filePath(u"progress-%1.pdf"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    if (earlierFile)
        QVERIFY(writeEarlierOutput(file));
    Document document(sample.report);
    // Has to exist before the output starts, as the progress window lives only as long as the
    // output runs.
    ProgressWatcher watcher;
    // Without a condition the watcher only reads along and the output runs to its end.
    if (!cancelAt.isEmpty())
        watcher.cancelWhen([&](const QString& text) { return text == cancelAt; });
    QPrinter standIn(QPrinter::HighResolution);
    bool cancelled = false;
    try {
        writeOutput(document, printer ? &standIn : nullptr, file);
    } catch (const EAbort&) {
        cancelled = true;
    }
    // A cancel arrives as an EAbort and must not arrive unasked. The next check makes sure that it
    // came from the click and not from some other abort.
    QCOMPARE(cancelled, !cancelAt.isEmpty());
    QCOMPARE(watcher.cancelled(), cancelled);
    QCOMPARE(watcher.titles(), QStringList{printer ? u"Imprimir"_s : u"Salvar como PDF"_s});
    const QString written =
        printer ? u"Páginas impressas: %1 de 4"_s : u"Páginas gravadas: %1 de 4"_s;
    // On a cancel the text that triggered it must be among those seen; otherwise the last count, 4
    // de 4.
    QVERIFY2(watcher.texts().contains(cancelled ? cancelAt : written.arg(4)),
             qPrintable(watcher.texts().join(u" | "_s)));
    if (!cancelled) {
        // Eight texts in a fixed order: three while pages are made, then 0 to 4 of 4 while they
        // are sent out. Making the fourth page has no text of its own, as the second stage starts
        // then.
        QStringList expected{u"Páginas geradas: 1"_s, u"Páginas geradas: 2"_s,
                             u"Páginas geradas: 3"_s};
        for (int page = 0; page <= 4; ++page)
            expected << written.arg(page);
        QCOMPARE(watcher.texts(), expected);
        QCOMPARE(runTool(u"pdftotext"_s, {file, u"-"_s}).count(u'\f'), 4);
        // After printing, the printer must still name the file it was given. For a PDF export it
        // was never touched, so its name stays empty.
        QCOMPARE(standIn.outputFileName(), printer ? file : QString());
    } else {
        QCOMPARE(leftBehind(file, earlierFile), QString());
    }
    // No temporary file is left beside the target.
    const QString name = QFileInfo(file).fileName();
    // Open at both ends and with hidden files included, to find a temporary file whose name has
    // something before the target's as well as after it. The target itself is there if it was
    // finished or existed before.
    QCOMPARE(QDir(m_dir.path()).entryList({u"*"_s + name + u'*'}, QDir::Files | QDir::Hidden),
             earlierFile || !cancelled ? QStringList{name} : QStringList());
}

// Draws a page at a low resolution and looks at a few places only: dark where the title is, grey
// in the code box and white below the footer. Comparing whole pictures would depend on the
// machine's fonts.
void TestReportOutput::renderedPageShowsItsItems() {
    Sample sample(2, 40);
    Document document(sample.report);
    constexpr int Dpi = 100;
    const QImage first = renderPage(document, 1, Dpi);
    const double scale = Dpi / 25.4;
    // Layout positions are in mm. toAlignedRect() rounds outwards, so pixels covered only in part
    // are counted too.
    auto pixels = [scale](const QRectF& mm) {
        return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale)
            .toAlignedRect();
    };
    // The title stands on each page, so the first one is taken. value(0) gives an empty TextAt if
    // there is none, and the check that follows fails instead of reading past the list.
    const reporttest::TextAt title =
        reporttest::itemsWithText(document, u"Conferência Notas Entrada"_s).value(0);
    QCOMPARE(title.page, 1);
    QVERIFY(darkPixels(first, pixels(title.rect)) > 50);
    // The shaded code box is grey around its text.
    const QPoint boxInside = pixels(QRectF(6.35 + 277, 6.35 + 15.3, 0.2, 0.2)).topLeft();
    // The point is at 277 mm, inside the box from 270.8 to 284.6, and at 15.3 mm, between the
    // box's top at 15 and the code's at 15.5, so no letter can cover it.
    QCOMPARE(QColor(first.pixel(boxInside)), QColor(215, 215, 215));
    // Nothing below the footer's text.
    QCOMPARE(darkPixels(first, pixels(QRectF(0, 210 - 4, 297, 3.9))), 0);

    // Without the variable nothing is saved. The folder has to exist already, as QImage::save()
    // does not create one.
    if (const QByteArray folder = qgetenv("REPORT_PNG_DIR"); !folder.isEmpty()) {
        for (int number = 1; number <= std::min(3, document.pageCount()); ++number)
            QVERIFY(
                renderPage(document, number, 150)
                    .save(
                        u"%1/sample-page%2.png"_s.arg(QString::fromLocal8Bit(folder)).arg(number)));
    }
}

// The application object it creates is needed by the fonts, the printer and the progress window.
QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
