// Report engine figures: a grouped listing of 100,000 rows (about 50 rows per group, 8-pt
// lines, A4) generated to PDF, against the floor of drawing the same texts and rules
// straight into QPdfWriter; memory per cached page; time to the first page at 1,000 and
// 100,000 rows. Then where QPdfWriter's time goes (texts, shaping, the fonts and trailer
// written at the end, compression) and the engine's own PDF writer beside QPdfWriter, in
// interleaved runs. Prints figures, asserts nothing. Build it optimised (release preset).
//   bench_report [rows] [folder]     (default 100000 rows; the PDFs are kept in the folder)

#include "DBText.h"
#include "Document.h"
#include "Label.h"
#include "MemoryPipeline.h"
#include "Page.h"
#include "PdfExporter.h"
#include "PdfPageWriter.h"
#include "Report.h"
#include "StyleTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// The materials listing: header with logo place, title and period; one group per
// material (kept together) with a shaded caption line and column captions; 8-pt detail
// lines with dates, texts and formatted numbers; summary; page footer with the page number.
struct Listing {
    // The field order here is the order in which fill() passes its values to addRow, by position.
    // Adding, removing or moving a field means changing both lists. The bands refer to the fields
    // by name, so a renamed field must also be renamed in the group, the header texts and the
    // column table.
    MemoryPipeline data{u"BDEPipeline1"_s,
                        {u"CODIGO_MATERIAL"_s, u"NOME_MATERIAL"_s, u"DATA_EMISSAO"_s,
                         u"DATA_ENTRADA"_s, u"NOTA_ENTRADA"_s, u"FORNECEDOR"_s,
                         u"CODIGO_ALMOXARIFADO"_s, u"QUANTIDADE"_s, u"CODIGO_UNIDADE_MEDIDA"_s,
                         u"VALOR_UNITARIO"_s, u"VALOR_UNITARIO_ITEM"_s, u"TOTAL_ITEM"_s,
                         u"VALOR_TOTAL"_s}};
    // Declared after data and so destroyed before it. The report is given the address of data,
    // which makes this member order matter.
    Report report;

    explicit Listing(int rows) {
        report.pageSetup().margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        report.setPipeline(&data);
        Band* header = report.pageHeader();
        header->setHeight(28.6);
        auto* title =
            header->addLabel(u"ppLabel1"_s, u"Materiais Nota Entrada"_s, 144.5, 8.5, 50.8);
        title->setFont(Font::arial(14));
        title->setAlignment(HAlign::Center);
        header->addLabel(u"ppLabel10"_s, u"Período "_s, 132.8, 14.8, 10.6)->setFont(Font::arial(8));
        header->addLabel(u"ppLabel12"_s, u"01/01/2025 até 31/12/2025"_s, 143.9, 14.8, 51.1)
            ->setFont(Font::arial(8));

        Group* group = report.addGroup(u"ppGroup1"_s, u"CODIGO_MATERIAL"_s);
        group->setKeepTogether(true);
        Band* groupHeader = group->header();
        groupHeader->setHeight(12.7);
        groupHeader->addLine(u"ppLine7"_s, 0, 0, 198.7);
        auto* shade = groupHeader->addShape(u"ppShape1"_s, 0, 2.1, 198.7, 4.8);
        shade->setBrush(QColor(240, 240, 240));
        shade->setPenWidth(0);
        groupHeader->addLabel(u"ppLabel22"_s, u"Material:"_s, 2.1, 2.6, 12.4)
            ->setFont(Font::arial(8, Font::Bold));
        groupHeader->addDBText(u"ppDBText1"_s, u"CODIGO_MATERIAL"_s, 19.6, 2.6, 15.1)
            ->setFont(Font::arial(8, Font::Bold));
        groupHeader->addDBText(u"ppDBText2"_s, u"NOME_MATERIAL"_s, 36.0, 2.6, 161.7)
            ->setFont(Font::arial(8, Font::Bold));
        groupHeader->addLine(u"ppLine6"_s, 0, 6.1, 198.7);
        const std::pair<const char16_t*, double> captions[] = {
            {u"Emissão", 1.3},      {u"Data", 17.5},       {u"Nota", 33.9},
            {u"Fornecedor", 45.5},  {u"Almox.", 95.8},     {u"Qtde.", 115.4},
            {u"Und.", 124.0},       {u"Custo", 137.9},     {u"Unitário", 149.6},
            {u"Total Item", 163.7}, {u"Total Nota", 181.1}};
        // Counts up to name the captions lbCol1 to lbCol11, and is set back to zero further down
        // to number the detail texts.
        int n = 0;
        for (const auto& [caption, left] : captions)
            groupHeader->addLabel(u"lbCol%1"_s.arg(++n), QString::fromUtf16(caption), left, 7.7)
                ->setFont(Font::arial(8));
        groupHeader->addLine(u"ppLine1"_s, 0, 11.9, 198.7);

        Band* detail = report.detail();
        detail->setHeight(4.8);
        // One row per detail text. The literals are UTF-16 and become QStrings through fromUtf16,
        // which reads up to the terminating zero; u"" therefore gives an empty display format. The
        // positions are in the same units as the caption positions above, so a column and its
        // caption have to be moved together.
        struct Column {
            const char16_t* field;
            const char16_t* format;
            HAlign alignment;
            double left, width;
        };
        const Column columns[] = {
            {u"DATA_EMISSAO", u"", HAlign::Left, 1.6, 15.3},
            {u"DATA_ENTRADA", u"", HAlign::Left, 17.5, 15.3},
            {u"NOTA_ENTRADA", u"", HAlign::Right, 33.6, 10.8},
            {u"FORNECEDOR", u"", HAlign::Left, 45.5, 49.8},
            {u"CODIGO_ALMOXARIFADO", u"", HAlign::Center, 95.8, 9.4},
            {u"QUANTIDADE", u",####.########", HAlign::Right, 106.1, 17.7},
            {u"CODIGO_UNIDADE_MEDIDA", u"", HAlign::Right, 124.1, 5.7},
            {u"VALOR_UNITARIO", u",0.########;-,0.########", HAlign::Right, 130.4, 15.8},
            {u"VALOR_UNITARIO_ITEM", u",0.########;-,0.########", HAlign::Right, 147.0, 14.7},
            {u"TOTAL_ITEM", u",0.00", HAlign::Right, 162.4, 16.4},
            {u"VALOR_TOTAL", u",0.00", HAlign::Right, 179.6, 17.2}};
        n = 0;
        for (const Column& column : columns) {
            // The numbering starts at 3 because ppDBText1 and ppDBText2 are taken by the group
            // header: the first column gets ++n + 2 = 3 and the eleventh gets 13.
            auto* text =
                detail->addDBText(u"ppDBText%1"_s.arg(++n + 2), QString::fromUtf16(column.field),
                                  column.left, 0.4, column.width);
            text->setFont(Font::arial(8));
            text->setAlignment(column.alignment);
            text->setDisplayFormat(QString::fromUtf16(column.format));
        }
        group->footer()->setHeight(0.3);

        Band* footer = report.pageFooter();
        footer->setHeight(5.0);
        footer->addLine(u"ppLine9"_s, 0, 0, 197.4);
        footer->addLabel(u"lbKorva"_s, u"KORVA - Sistemas Corporativos"_s, 0.3, 0.5, 49.8);
        footer->addLabel(u"lbEmissao"_s, u"Emissão"_s, 128.1, 0.5);
        footer->addSystemVariable(u"svData"_s, SystemVariable::Type::PrintDateTime, 142.3, 0.5, 32);
        footer->addLabel(u"lbPagina"_s, u"Página"_s, 182.6, 0.5);
        footer->addSystemVariable(u"svPagina"_s, SystemVariable::Type::PageNumber, 194.2, 0.5);

        fill(rows);
    }

    // Deterministic rows: groups of 35 to 65 rows (50 on average).
    void fill(int rows) {
        // The fixed seed gives the same listing for the same row count, which keeps figures from
        // different runs comparable. The arithmetic is unsigned and wraps modulo 2^32 by
        // definition.
        quint32 seed = 12345;
        // Each call advances the shared seed, so the number and order of the calls decide the
        // data. An extra call anywhere below changes the rows that follow it, group sizes
        // included.
        auto next = [&seed] {
            return seed = seed * 1103515245u + 12345u;
        };
        // The 300 names are built once and picked from per row. For i = 0 the text is
        // "10.100.200/0001-10 - FORNECEDOR DE MATERIAIS 0 LTDA", for i = 299 it starts with
        // "42.399.499/0001-39".
        QStringList suppliers;
        for (int i = 0; i < 300; ++i)
            suppliers.append(
                u"%1.%2.%3/0001-%4 - FORNECEDOR DE MATERIAIS %5 LTDA"_s.arg(10 + i % 89)
                    .arg(100 + i, 3, 10, QLatin1Char('0'))
                    .arg(200 + i)
                    .arg(i % 90 + 10)
                    .arg(i));
        int material = 1000;
        int left = 0;
        const QDate start(2025, 1, 1);
        for (int row = 0; row < rows; ++row) {
            // left holds the rows still to come in the current group. It starts at 0, so the first
            // row opens material 1001. next() % 31 is 0 to 30, which gives the 35 to 65 rows; the
            // last group is cut short when rows runs out. The rows of one material have to stay
            // adjacent, since the report groups on that field.
            if (left == 0) {
                ++material;
                left = 35 + int(next() % 31);
            }
            --left;
            // Quantities run from 0.00 to 999.99 and unit prices from 0.000 to 999.999, so the
            // number formats meet values with and without decimals. A quantity of 12.5 at a unit
            // price of 4 gives a unit item price of 4.2, an item total of 50 and a note total of
            // 55.
            const double quantity = (next() % 100000) / 100.0;
            const double unit = (next() % 1000000) / 1000.0;
            // The dates repeat every 365 rows: row 0 is 1 January 2025, row 364 is 31 December
            // with an entry date of 2 January 2026, and row 365 is 1 January 2025 again. The two
            // next() calls inside the braces are evaluated left to right, so the supplier is drawn
            // before the warehouse code.
            data.addRow({material, u"MATERIAL DE CONSUMO NÚMERO %1"_s.arg(material),
                         start.addDays(row % 365), start.addDays(row % 365 + 2), 100000 + row,
                         suppliers.at(int(next() % 300)), int(next() % 9) + 1, quantity, u"UN"_s,
                         unit, unit * 1.05, quantity * unit, quantity * unit * 1.1});
        }
    }
};

// Reads the timer without stopping it, so one timer can give an intermediate figure and then the
// total, as main does for the canDraw check.
double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

// The floor's material: each page's texts and rules as plain Qt values in device pixels.
struct FloorPage {
    // font is an index into the fonts passed to drawFloor, which main fills in the order of the
    // document's style numbers. main adds one entry to runs for each entry here, so both ways of
    // drawing cover the same texts.
    struct Text {
        QRectF rect;
        int font;
        int flags;
        QString text;
    };
    std::vector<Text> texts;
    std::vector<QRectF> bars;
    std::vector<QRectF> shapes;
    // The texts shaped beforehand, as glyph runs at the writer's resolution.
    std::vector<std::pair<QPointF, QGlyphRun>> runs;
};

// How the floor draws its texts: through QPainter::drawText (shaped and laid out while
// drawn), as glyph runs shaped beforehand, or not at all.
enum class FloorTexts { Drawn, GlyphRuns, None };

constexpr int FloorResolution = 1200; // dots per inch

struct FloorTiming {
    // The whole of drawFloor, from creating the writer to the end of painting. endSeconds is a
    // part of it, not an addition to it.
    double seconds = 0;
    double endSeconds = 0; // QPainter::end: the fonts embedded, the page tree, the xref
};

FloorTiming drawFloor(const QString& file, const std::vector<FloorPage>& pages,
                      const std::vector<QFont>& fonts, FloorTexts texts) {
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    writer.setResolution(FloorResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (size_t p = 0; p < pages.size(); ++p) {
        // QPdfWriter starts with its first page open, so a new page is asked for only from the
        // second one on; otherwise the file would begin with a blank page.
        if (p > 0)
            writer.newPage();
        const FloorPage& page = pages[p];
        // Shapes go first, then bars, then texts, because later drawing covers earlier drawing and
        // the shading would hide the captions. Without a pen the rectangles get no outline. The
        // pen is set to black again below since texts are drawn with the pen's colour, and both
        // settings are repeated on every page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 240, 240));
        for (const QRectF& shape : page.shapes)
            painter.drawRect(shape);
        for (const QRectF& bar : page.bars)
            painter.fillRect(bar, Qt::black);
        painter.setPen(Qt::black);
        if (texts == FloorTexts::Drawn) {
            // No style has the index -1, so the first text of a page sets its font. After that
            // setFont is called only when the style changes, which keeps needless font switches
            // out of the measured floor.
            int font = -1;
            for (const FloorPage::Text& text : page.texts) {
                if (text.font != font) {
                    painter.setFont(fonts[text.font]);
                    font = text.font;
                }
                painter.drawText(text.rect, text.flags, text.text);
            }
        } else if (texts == FloorTexts::GlyphRuns) {
            // A glyph run carries its own raw font, so no setFont is needed here. The origin is
            // the baseline start worked out by glyphRun in main.
            for (const auto& [origin, run] : page.runs)
                painter.drawGlyphRun(origin, run);
        }
    }
    // A second timer singles out painter.end(). The first keeps running, so its reading below
    // includes this step.
    QElapsedTimer end;
    end.start();
    painter.end();
    return {seconds(timer), seconds(end)};
}

// Every stream of a PDF file inflated (those that are compressed).
std::vector<QByteArray> inflatedStreams(const QString& file) {
    QFile input(file);
    // A file that cannot be opened gives an empty list, the same as a file without compressed
    // streams.
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = input.readAll();
    std::vector<QByteArray> streams;
    // Streams are found by their keyword and not through the PDF's objects. The data begin 7 bytes
    // after the match, the length of "stream\n".
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        // "endstream\n" contains the same keyword; the three bytes before the match tell the end
        // of a stream from its start.
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK)
            continue;
        QByteArray out(1 << 16, Qt::Uninitialized);
        qsizetype produced = 0;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.constData() + at + 7));
        // The stream's length is not looked up, so the rest of the file is offered as input. zlib
        // stops by itself at the end of the compressed data and reports Z_STREAM_END.
        zs.avail_in = uInt(pdf.size() - at - 7);
        int result = Z_OK;
        while (result == Z_OK) {
            // The buffer doubles when full and inflate carries on where it stopped. For 100,000
            // bytes the first pass fills 65,536, the buffer grows to 131,072, and the second pass
            // leaves 31,072 free, so produced becomes 100,000.
            if (produced == out.size())
                out.resize(out.size() * 2);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            zs.avail_out = uInt(out.size() - produced);
            result = inflate(&zs, Z_NO_FLUSH);
            produced = out.size() - zs.avail_out;
        }
        // Needed after a failure as well, to release what inflateInit allocated. Data that are not
        // zlib data end the loop with an error code and add nothing to the result.
        inflateEnd(&zs);
        if (result == Z_STREAM_END)
            streams.push_back(out.left(produced));
    }
    return streams;
}

// Seconds to deflate `streams` at zlib `level`.
double compressionSeconds(const std::vector<QByteArray>& streams, int level) {
    QElapsedTimer timer;
    timer.start();
    // Shared by all streams, so it grows only when a stream needs more room than those before it.
    std::vector<Bytef> out;
    for (const QByteArray& stream : streams) {
        // compressBound gives the worst case, so the result fits at any level. length has to be
        // set for each stream because compress2 takes it as the capacity and overwrites it with
        // the compressed size.
        uLongf length = compressBound(uLong(stream.size()));
        out.resize(length);
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(stream.constData()),
                  uLong(stream.size()), level);
    }
    return seconds(timer);
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty. With
// an even count it returns the upper of the two middle values; the five runs here give index 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Pages per second over runs: min / median / max.
void printRate(const char* label, int pages, const std::vector<double>& times) {
    // Times turn into rates, so the slowest run gives the minimum. For 2,000 pages in 1, 2 and 4
    // seconds the line shows 500 / 1000 / 2000.
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    std::printf("%-38s %5.0f / %5.0f / %5.0f pages/s\n", label, pages / *slowest,
                pages / median(times), pages / *fastest);
}

double kibPerPage(const QString& file, int pages) {
    return QFileInfo(file).size() / 1024.0 / pages;
}

// Specific to glibc, and a figure for the whole process. Only the difference between two readings
// says something about the code run between them.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

double timeToFirstPage(int rows) {
    // Built once and outside the timing, so that creating the rows does not count towards the
    // first page.
    Listing listing(rows);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // A new Document per run, so that no run finds pages generated by the one before. The time
        // is read before the document is destroyed; its teardown is not counted.
        Document document(listing.report);
        document.page(1);
        times.push_back(seconds(timer));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that is not a number makes atoi return 0, which the lower limit turns into 1000 rows.
    const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    // Deleted with its contents when main returns, so without a folder argument the PDFs last only
    // as long as the program.
    QTemporaryDir temporary;
    const QDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    std::printf("Report engine benchmark: grouped listing of %d rows, A4, 8-pt lines\n", rows);

    // Warm up fonts and formatting.
    timeToFirstPage(1000);

    Listing listing(rows);
    // Generation alone, and the memory the cached pages hold.
    const size_t heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    Document document(listing.report);
    const int pages = document.pageCount();
    const double generation = seconds(timer);
    const size_t heapAfter = heapInUse();
    const double perPage = double(heapAfter - heapBefore) / pages;
    const double reported = double(document.memoryUsage()) / pages;

    // The engine end to end: a fresh generation straight to PDF.
    timer.restart();
    {
        // The block destroys the document before the timer is read, so its teardown counts as part
        // of the engine's time.
        Document fresh(listing.report);
        PdfExporter::write(fresh, dir.filePath(u"engine.pdf"_s));
    }
    const double engine = seconds(timer);

    // The floor: the same texts, fonts and rules drawn straight into QPdfWriter.
    const double scale = FloorResolution / 25.4;
    std::vector<FloorPage> floorPages(pages);
    std::vector<QFont> fonts;
    std::vector<QColor> fontColors;
    // The position in fonts, and in rawFonts below, equals the style number that page.style()
    // returns. Skipping or reordering a style here would give the texts the wrong fonts.
    for (int i = 0; i < document.styles().textStyleCount(); ++i) {
        fonts.push_back(StyleTable::toQFont(document.styles().font(i)));
        fontColors.push_back(document.styles().font(i).color);
    }
    std::vector<QRawFont> rawFonts;
    for (const QFont& font : fonts) {
        rawFonts.push_back(QRawFont::fromFont(font));
        // A raw font is sized in pixels, not points: 8 pt at 1200 dots per inch is 8 * 1200 / 72 =
        // 133.3 pixels.
        rawFonts.back().setPixelSize(font.pointSizeF() * FloorResolution / 72);
    }
    // Maps characters straight to glyphs and sets them side by side by their advances, which
    // leaves the shaping out of the timed drawing. align is compared for equality, so it must be
    // the horizontal flag alone, without the other text flags.
    const auto glyphRun = [&rawFonts](int style, int align, const QRectF& box,
                                      const QString& text) {
        const QRawFont& raw = rawFonts[style];
        QGlyphRun run;
        run.setRawFont(raw);
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        QList<QPointF> positions = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        double x = 0;
        // Replaces each advance by the sum of those before it. Advances of 60, 70 and 50 become
        // positions 0, 60 and 130, and x ends as the text width, 180. A right-aligned text in a
        // box ending at 1000 then starts at 820.
        for (QPointF& position : positions) {
            const double advance = position.x();
            position = QPointF(x, 0);
            x += advance;
        }
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        const double left = align == Qt::AlignRight     ? box.right() - x
                            : align == Qt::AlignHCenter ? box.center().x() - x / 2
                                                        : box.left();
        // A glyph run is placed by its baseline, so the ascent is added to the top of the box to
        // match the top alignment used with drawText.
        return std::pair{QPointF(left, box.top() + raw.ascent()), run};
    };
    auto px = [scale](const QRectF& mm) {
        return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale);
    };
    // Pages are numbered from 1, floorPages from 0.
    for (int number = 1; number <= pages; ++number) {
        const Page& page = *document.page(number);
        FloorPage& target = floorPages[number - 1];
        for (int i = 0; i < page.count(); ++i) {
            const int align = page.alignment(i) == HAlign::Right    ? Qt::AlignRight
                              : page.alignment(i) == HAlign::Center ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
            switch (page.kind(i)) {
            case ItemKind::Text: {
                const QString text = page.text(i); // refers to the page: copied
                // Constructing from the pointer and size makes a deep copy; copying the QString
                // would keep referring to the page's characters. TextDontClip lets a text wider
                // than its box show in full.
                target.texts.push_back(
                    {px(page.rect(i)), page.style(i),
                     align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     QString(text.constData(), text.size())});
                target.runs.push_back(glyphRun(page.style(i), align, px(page.rect(i)), text));
                break;
            }
            case ItemKind::Bar:
                target.bars.push_back(px(page.rect(i)));
                break;
            default:
                target.shapes.push_back(px(page.rect(i)));
                break;
            }
        }
    }
    // A single run, set against the single engine run in the engine / floor ratio. The breakdown
    // below uses the median of its own runs instead.
    const double floor =
        drawFloor(dir.filePath(u"floor.pdf"_s), floorPages, fonts, FloorTexts::Drawn).seconds;

    // Rendering alone, from the cached pages.
    timer.restart();
    PdfExporter::write(document, dir.filePath(u"cached.pdf"_s));
    const double rendering = seconds(timer);

    // Where QPdfWriter's time goes, and the engine's own writer beside it, over the cached
    // pages, interleaved so that a busy machine weighs on all alike.
    const QString direct = dir.filePath(u"direct.pdf"_s);
    const QString qtEngine = dir.filePath(u"qt-engine.pdf"_s);
    std::vector<double> directTimes, checkTimes, qtEngineTimes, floorTimes, glyphRunTimes,
        noTextTimes, endTimes;
    constexpr int Runs = 5;
    for (int run = 0; run < Runs; ++run) {
        timer.restart();
        {
            // One timer covers both steps: the check over all pages is read first, then the
            // writing goes on, so directTimes includes checkTimes. The answers of canDraw are not
            // used here, only the time they take.
            PdfPageWriter writer(document.styles());
            for (int number = 1; number <= pages; ++number)
                writer.canDraw(*document.page(number));
            checkTimes.push_back(seconds(timer));
            // Declared after writer and so destroyed before it, which is why finish() has to come
            // before the block ends. Closing the file falls within the time read after the block.
            QFile file(direct);
            file.open(QIODevice::WriteOnly);
            writer.begin(file, u"Materiais Nota Entrada"_s, u"Korva"_s);
            for (int number = 1; number <= pages; ++number)
                writer.addPage(*document.page(number));
            writer.finish();
        }
        directTimes.push_back(seconds(timer));

        timer.restart();
        {
            QPdfWriter writer(qtEngine);
            writer.setResolution(FloorResolution);
            writer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            // Destroyed before writer at the end of the block, which ends the painting and
            // completes the PDF before the timer is read.
            QPainter painter(&writer);
            PdfExporter::drawPages(document, painter, writer);
        }
        qtEngineTimes.push_back(seconds(timer));

        // Each run overwrites floor.pdf. The one left by the last run is the file whose streams
        // are inflated after the loop.
        const FloorTiming drawn =
            drawFloor(dir.filePath(u"floor.pdf"_s), floorPages, fonts, FloorTexts::Drawn);
        floorTimes.push_back(drawn.seconds);
        endTimes.push_back(drawn.endSeconds);
        glyphRunTimes.push_back(
            drawFloor(dir.filePath(u"runs.pdf"_s), floorPages, fonts, FloorTexts::GlyphRuns)
                .seconds);
        noTextTimes.push_back(
            drawFloor(dir.filePath(u"notext.pdf"_s), floorPages, fonts, FloorTexts::None).seconds);
    }
    // The floor's own streams are unpacked and then deflated again outside Qt, which gives the
    // compression time without the rest of the writer's work.
    const std::vector<QByteArray> streams = inflatedStreams(dir.filePath(u"floor.pdf"_s));
    qint64 streamBytes = 0;
    for (const QByteArray& stream : streams)
        streamBytes += stream.size();
    const double deflateDefault = compressionSeconds(streams, Z_DEFAULT_COMPRESSION);
    const double deflateFast = compressionSeconds(streams, 1);

    std::printf("\nQPdfWriter's costs, %d cached pages, median of %d runs\n", pages, Runs);
    const double floorMedian = median(floorTimes);
    // Percentage of the median floor: a part of 0.5 s in a floor of 2 s is 25.
    const auto share = [floorMedian](double part) {
        return 100 * part / floorMedian;
    };
    // The shares below overlap and do not add up to 100. The texts include their shaping, and
    // leaving them out also spares the writer fonts to embed at the end and content to compress.
    std::printf("  whole floor                        %.0f ms\n", floorMedian * 1000);
    std::printf("  texts (floor minus floor without)  %.0f ms (%.0f%%)\n",
                (floorMedian - median(noTextTimes)) * 1000,
                share(floorMedian - median(noTextTimes)));
    std::printf("  shaping and layout (drawText minus pre-shaped glyph runs) %.0f ms (%.0f%%)\n",
                (floorMedian - median(glyphRunTimes)) * 1000,
                share(floorMedian - median(glyphRunTimes)));
    std::printf("  painter.end: font subsets, page tree, xref %.0f ms (%.0f%%)\n",
                median(endTimes) * 1000, share(median(endTimes)));
    std::printf("  deflate of its %d streams (%.1f MB) at zlib's default level %.0f ms (%.0f%%), "
                "at level 1 %.0f ms\n",
                int(streams.size()), streamBytes / 1e6, deflateDefault * 1000,
                share(deflateDefault), deflateFast * 1000);
    std::printf("\nPDF of the cached pages, %d runs interleaved: min / median / max\n", Runs);
    printRate("engine's own writer (PdfPageWriter)", pages, directTimes);
    printRate("  of which the canDraw check", pages, checkTimes);
    printRate("engine through QPdfWriter (drawPages)", pages, qtEngineTimes);
    printRate("floor, QPdfWriter straight", pages, floorTimes);
    printRate("floor with pre-shaped glyph runs", pages, glyphRunTimes);
    printRate("floor without texts", pages, noTextTimes);
    std::printf("file size per page: own writer %.1f KiB, QPdfWriter %.1f KiB\n",
                kibPerPage(direct, pages), kibPerPage(qtEngine, pages));

    // The first call in main, whose result is dropped, has already paid for loading the fonts, so
    // it does not weigh on the small listing here. A ratio near 1 means the first page does not
    // wait for the rest of the rows.
    const double firstSmall = timeToFirstPage(1000);
    const double firstLarge = timeToFirstPage(rows);

    std::printf("pages                              %d (%.1f rows per page)\n", pages,
                double(rows) / pages);
    std::printf("generation alone                   %.2f s (%.0f pages/s)\n", generation,
                pages / generation);
    std::printf("rendering cached pages to PDF      %.2f s (%.0f pages/s)\n", rendering,
                pages / rendering);
    std::printf("engine, generation + PDF           %.2f s (%.0f pages/s)\n", engine,
                pages / engine);
    std::printf("floor, QPdfWriter straight         %.2f s (%.0f pages/s)\n", floor, pages / floor);
    // The engine's time includes laying out the report, while the floor gets its texts and
    // rectangles ready-made, so the ratio covers generation as well as drawing.
    std::printf("engine / floor                     %.2f   (target <= 1.5)\n", engine / floor);
    std::printf("memory per cached page             %.1f KB heap, %.1f KB by the pages' own count "
                "(target <= 20 KB)\n",
                perPage / 1024, reported / 1024);
    std::printf("time to first page, 1,000 rows     %.2f ms\n", firstSmall * 1000);
    std::printf("time to first page, %d rows  %.2f ms\n", rows, firstLarge * 1000);
    std::printf("first page ratio                   %.2f   (target <= 1.2)\n",
                firstLarge / firstSmall);
    return 0;
}
