// Elements: text boxes (alignment, auto-size, cutting), display formats, memos (word and
// character wrap, fixed and stretching, split over pages), regions that follow stretching
// elements, images, lines, shapes and system variables.

#include "DBText.h"
#include "Document.h"
#include "Image.h"
#include "Label.h"
#include "LayoutServices.h"
#include "Memo.h"
#include "MemoryPipeline.h"
#include "Region.h"
#include "Report.h"
#include "ReportTestSupport.h"
#include "StyleTable.h"
#include "SubReport.h"
#include "SystemVariable.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;
using reporttest::itemsWithText;
using reporttest::onlyItem;
using reporttest::TextAt;
using reporttest::textItems;

// The data tables below have columns of these types. Qt Test hands each value from the `_data`
// slot to the test through the meta-type system, and the macro has to stand outside any namespace
// with the type's full name.
Q_DECLARE_METATYPE(report::HAlign)
Q_DECLARE_METATYPE(report::Memo::WrapMode)
Q_DECLARE_METATYPE(report::Font)

namespace {

// Item rectangles are measured from the page's edge and elements are placed from the margin, so an
// expected position below reads Margin plus the designed one.
constexpr double Margin = 10; // in mm; with no page header the band starts at the margin

// A report over one row of (TEXTO, NUMERO) whose detail band holds the elements a test adds.
struct OneRow {
    // Members are built in this order and destroyed in reverse. The pipeline comes first because
    // the report keeps its address, so it has to exist for as long as the report does.
    MemoryPipeline data{u"Linha"_s, {u"TEXTO"_s, u"VALOR"_s}};
    Report report;
    // Initialized from `report`, so it has to stay declared after it.
    Band* band = report.detail();

    // The value goes into the VALOR column of the single row. Left out, that column holds a null
    // QVariant; tests that need more rows add them to `data` themselves.
    explicit OneRow(const QVariant& value = {}) {
        report.pageSetup().margins = QMarginsF(Margin, Margin, Margin, Margin);
        report.setPipeline(&data);
        // Tall enough for most of the elements placed here; tests about growing bands or many rows
        // set their own height.
        band->setHeight(30);
        data.addRow({u"texto"_s, value});
    }
};

// Text widths as the engine measures them.
struct Measure {
    // The measurer is built from this table, so the table has to be declared first.
    StyleTable styles;
    TextMeasurer measurer{styles};

    // The measurer takes a style of the table instead of a Font, so the font is turned into one on
    // each call. The result is in mm, like the rectangles it is compared with.
    double width(const Font& font, const QString& text) {
        return measurer.width(styles.textStyle(font), text);
    }
    // Distance from the top of one line to the top of the next: line n of a memo, counted from 0,
    // starts n times this below the memo's top. The height of a single text box is lineHeight().
    double lineSpacing(const Font& font) { return measurer.lineSpacing(styles.textStyle(font)); }
    double lineHeight(const Font& font) { return measurer.lineHeight(styles.textStyle(font)); }
};

} // namespace

// Each test builds its own report, lets a Document lay it out and compares the items found on its
// pages with positions worked out from the design, in mm. Nothing is shared between tests, so they
// can run alone or in any order. A slot ending in `_data` fills the rows for the slot of the same
// name, which Qt Test then runs once per row.
class TestReportElements : public QObject {
    Q_OBJECT

private slots:
    void textBoxes_data();
    void textBoxes();
    void measuredWidthsMatchShaping_data();
    void measuredWidthsMatchShaping();
    void textCutAtBoxEdge_data();
    void textCutAtBoxEdge();
    void displayFormats_data();
    void displayFormats();
    void memoWrapping_data();
    void memoWrapping();
    void memoEntriesStayWhole_data();
    void memoEntriesStayWhole();
    void textShrinksToFit_data();
    void textShrinksToFit();
    void regionsFollowStretchingElements_data();
    void regionsFollowStretchingElements();
    void stretchingMemoSplitsOverPages();
    void imagesLinesAndShapes();
    void systemVariables();
    void pageTotal();
    void elementsFoundByName();
};

// The box runs from 20 to 60 mm inside the margin, so the points that may stay put are its edges
// at 30 and 70 mm from the page edge and its centre at 50 mm. Auto-size must not move them, which
// is why the last three rows repeat the anchors of the first three.
void TestReportElements::textBoxes_data() {
    QTest::addColumn<HAlign>("alignment");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<double>("anchor"); // the x that stays put, in mm from the page edge
    // The box designed at left 20, 40 wide.
    QTest::newRow("left, fixed") << HAlign::Left << false << Margin + 20;
    QTest::newRow("centre, fixed") << HAlign::Center << false << Margin + 40;
    QTest::newRow("right, fixed") << HAlign::Right << false << Margin + 60;
    QTest::newRow("left, auto-size keeps the left edge") << HAlign::Left << true << Margin + 20;
    QTest::newRow("centre, auto-size keeps the centre") << HAlign::Center << true << Margin + 40;
    QTest::newRow("right, auto-size keeps the right edge") << HAlign::Right << true << Margin + 60;
}

// Lays out one label and checks its rectangle: the top and height come from the design and the
// font, the width from the box or from the text, and the anchor from the alignment.
void TestReportElements::textBoxes() {
    QFETCH(HAlign, alignment);
    QFETCH(bool, autoSize);
    QFETCH(double, anchor);
    OneRow fixture;
    Label* label = fixture.band->addLabel(u"ppLabel1"_s, u"Conferência"_s, 20, 3, 40);
    label->setFont(Font::arial(9, Font::Bold));
    label->setAlignment(alignment);
    label->setAutoSize(autoSize);
    Document document(fixture.report);
    const TextAt item = onlyItem(document, u"Conferência"_s);
    Measure measure;
    // Measured with the label's own font and caption, so the expected width follows if either is
    // changed above.
    const double textWidth = measure.width(label->font(), label->caption());
    COMPARE_MM(item.rect.top(), Margin + 3);
    COMPARE_MM(item.rect.height(), measure.lineHeight(label->font()));
    COMPARE_MM(item.rect.width(), autoSize ? textWidth : 40);
    // Picks the coordinate that belongs to the alignment. With centre and auto-size, for instance,
    // both edges move in towards the text and only the middle at 50 mm can be checked against the
    // design.
    const double kept = alignment == HAlign::Left     ? item.rect.left()
                        : alignment == HAlign::Center ? item.rect.center().x()
                                                      : item.rect.right();
    COMPARE_MM(kept, anchor);
    // The page keeps the alignment along with the rectangle. Index 0 is the label, the only item
    // of this report.
    QCOMPARE(document.page(1)->alignment(0), alignment);
}

// Each row has text for which a plain sum of advances could drift from what Qt draws: digits,
// accents, kerning and characters outside Latin-1.
void TestReportElements::measuredWidthsMatchShaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Font>("font");
    QTest::newRow("digits and separators") << u"1.234.567,89 (12,00)"_s << Font::arial(8);
    QTest::newRow("accented capitals, bold")
        << u"CONFERÊNCIA NOTAS ENTRADA ÇÃO"_s << Font::arial(14, Font::Bold);
    // Pairs such as AV, WA, Ta and To are drawn closer together than their single advances add up
    // to, so a measurer that ignored kerning would come out too wide.
    QTest::newRow("kerning pairs, italic")
        << u"AVATAR Tavares WAVE To."_s << Font::arial(10, Font::Italic);
    // The signs ≥, € and — have codes above 255, so a width table covering only Latin-1 would not
    // be enough for them.
    QTest::newRow("beyond Latin-1") << u"Média ≥ 5 € — ok"_s << Font::arial(9);
}

// Compares two independent ways to a width. Wrapping, cutting and auto-size all depend on the
// measurer, so a difference here would also shift the results of the other tests.
void TestReportElements::measuredWidthsMatchShaping() {
    QFETCH(QString, text);
    QFETCH(Font, font);
    // The measurer adds up advances; the text as Qt shapes it at the same resolution
    // must come out as wide.
    Measure measure;
    // Nothing is painted on this image. It exists to give QFontMetricsF a device with the
    // measurer's resolution, as font metrics are rounded for the device they belong to.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Qt wants whole dots per metre, and an inch is 0.0254 m: 600 dots per inch, for example,
    // would become 23622.
    device.setDotsPerMeterX(qRound(TextMeasurer::Resolution / 0.0254));
    device.setDotsPerMeterY(qRound(TextMeasurer::Resolution / 0.0254));
    // The advance comes in device pixels. Resolution pixels make one inch, so multiplying by 25.4
    // and dividing by Resolution gives mm.
    const double shaped =
        QFontMetricsF(StyleTable::toQFont(font), &device).horizontalAdvance(text) * 25.4 /
        TextMeasurer::Resolution;
    COMPARE_MM(measure.width(font, text), shaped);
}

// The side that is aligned is the side that stays readable: a name keeps its beginning, a
// right-aligned number would keep its last digits.
void TestReportElements::textCutAtBoxEdge_data() {
    QTest::addColumn<HAlign>("alignment");
    QTest::addColumn<bool>("keepsStart");
    QTest::newRow("left keeps the start") << HAlign::Left << true;
    QTest::newRow("right keeps the end") << HAlign::Right << false;
}

// Checks a cut from both directions: what was printed fits the box, and one character more would
// not. Together they show that the longest possible piece was kept.
void TestReportElements::textCutAtBoxEdge() {
    QFETCH(HAlign, alignment);
    QFETCH(bool, keepsStart);
    const QString text = u"FORNECEDOR DE MATERIAIS DE CONSTRUÇÃO LTDA"_s;
    OneRow fixture;
    Label* label = fixture.band->addLabel(u"ppLabel1"_s, text, 0, 0, 25);
    label->setFont(Font::arial(8));
    label->setAlignment(alignment);
    Document document(fixture.report);
    const QStringList texts = document.page(1)->texts();
    // Cutting shortens the text of the one item; it neither drops the item nor splits it.
    QCOMPARE(texts.size(), 1);
    QVERIFY(document.page(1)->isCut(0));
    const QString printed = texts.first();
    // The lower limit matters because an empty text is both a start and an end of any string and
    // would pass the next check.
    QVERIFY2(printed.size() > 3 && printed.size() < text.size(), qPrintable(printed));
    QVERIFY2(keepsStart ? text.startsWith(printed) : text.endsWith(printed), qPrintable(printed));
    Measure measure;
    QVERIFY(measure.width(label->font(), printed) <= 25);
    // Adds back the character next to the cut: the following one when the start was kept, the
    // preceding one when the end was.
    const QString oneMore =
        keepsStart ? text.left(printed.size() + 1) : text.right(printed.size() + 1);
    QVERIFY(measure.width(label->font(), oneMore) > 25);
    // A text up to 0.5 mm wider than its box prints whole.
    label->setWidth(measure.width(label->font(), text) - 0.4);
    // The first document was laid out with the 25 mm box, so the changed width needs a new one.
    Document again(fixture.report);
    QCOMPARE(again.page(1)->texts(), QStringList{text});
    QVERIFY(!again.page(1)->isCut(0));
}

// In a pattern ',' asks for thousands groups and '.' marks the decimals, while the printed text
// has them the other way round: 1234.5 with ",0.00" gives 1.234,50.
void TestReportElements::displayFormats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected"); // empty: nothing printed
    const QDate date(2025, 3, 14);
    QTest::newRow("number with thousands") << QVariant(1234.5) << u",0.00"_s << u"1.234,50"_s;
    // The part after the semicolon serves negative values and brings its own sign, the
    // parentheses, so no minus is printed: -1234.5 gives (1.234,50).
    QTest::newRow("negative in parentheses")
        << QVariant(-1234.5) << u"#,0.00;(#,0.00)"_s << u"(1.234,50)"_s;
    // The percent sign is copied as text and does not scale the value: 18.0 prints as 18,00 % and
    // not as 1.800,00 %.
    QTest::newRow("rate with a literal") << QVariant(18.0) << u"0.00 %"_s << u"18,00 %"_s;
    // Without a pattern the number gets only the decimals it has, 0,5 and not 0,50, but still the
    // decimal comma.
    QTest::newRow("number, no pattern") << QVariant(0.5) << QString() << u"0,5"_s;
    QTest::newRow("integer, no pattern") << QVariant(42) << QString() << u"42"_s;
    // A 64-bit integer goes through the number pattern like a floating-point value does.
    QTest::newRow("integer with pattern")
        << QVariant(qlonglong(1234567)) << u",0"_s << u"1.234.567"_s;
    QTest::newRow("date, no pattern") << QVariant(date) << QString() << u"14/03/2025"_s;
    // In these patterns `mm` is the month and `nn` the minutes, unlike in Qt's own format strings.
    QTest::newRow("date-time with pattern") << QVariant(QDateTime(date, QTime(10, 30)))
                                            << u"dd/mm/yyyy hh:nn"_s << u"14/03/2025 10:30"_s;
    // A time of exactly 00:00 counts as no time, so a date-time column holding plain dates prints
    // like a date. The next row shows that any other time is printed with its seconds.
    QTest::newRow("date-time at midnight")
        << QVariant(QDateTime(date, QTime(0, 0))) << QString() << u"14/03/2025"_s;
    QTest::newRow("date-time with time")
        << QVariant(QDateTime(date, QTime(10, 30, 5))) << QString() << u"14/03/2025 10:30:05"_s;
    QTest::newRow("text ignores the pattern") << QVariant(u"Texto"_s) << u"0.00"_s << u"Texto"_s;
    // A null is not zero: no item reaches the page, where 0,00 would be wrong.
    QTest::newRow("null prints nothing") << QVariant() << u",0.00"_s << QString();
}

// Sends the value through the pipeline's VALOR column instead of straight to a formatter, so the
// whole path from data row to page is covered.
void TestReportElements::displayFormats() {
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    OneRow fixture(value);
    DBText* text = fixture.band->addDBText(u"ppDBText1"_s, u"VALOR"_s, 0, 0, 60);
    text->setDisplayFormat(pattern);
    Document document(fixture.report);
    const QStringList printed = document.page(1)->texts();
    // An empty expectation means an empty list of items. An item with an empty text would make the
    // comparison fail.
    QCOMPARE(printed, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// Rows with `lines` filled in give the exact result. The two wrapping rows leave it empty because
// where a line breaks depends on the font's widths; the test then checks rules that hold for any
// break.
void TestReportElements::memoWrapping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Memo::WrapMode>("mode");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<double>("height");
    QTest::addColumn<QStringList>("lines"); // empty: check the wrapping rules instead

    const QString sentence = u"Ordem de compra 1234 entregue em parte, ordem 5678 entregue "
                             u"por completo e ordem 91011 ainda pendente de entrega"_s;
    QTest::newRow("word wrap") << sentence << Memo::WrapMode::Word << true << 4.0 << QStringList();
    // There is no space in this text, so word wrap would find nowhere to break; this mode fills
    // each line up to the width and cuts wherever that falls.
    QTest::newRow("wrap anywhere") << u"OC000123/OC000456/OC000789/OC001011/OC001213/OC001415"_s
                                   << Memo::WrapMode::Anywhere << true << 4.0 << QStringList();
    // The \r\n pair counts as one break. The empty second line prints no item but keeps its place,
    // so "terceira" stands two spacings below the memo's top.
    QTest::newRow("line breaks and empty lines kept")
        << u"primeira\n\nterceira\r\nquarta"_s << Memo::WrapMode::Word << true << 4.0
        << QStringList{u"primeira"_s, QString(), u"terceira"_s, u"quarta"_s};
    // The second line would not fit whole into 3.7 mm and this memo may not grow, so it is left
    // out instead of being printed in part.
    QTest::newRow("fixed height prints whole lines only")
        << u"10/04/2025 - 1.000,00\n10/05/2025 - 1.000,00"_s << Memo::WrapMode::Word << false << 3.7
        << QStringList{u"10/04/2025 - 1.000,00"_s};
}

// Checks what holds for every row first, width and horizontal place, and then either the given
// lines or the rules of the wrap mode.
void TestReportElements::memoWrapping() {
    QFETCH(QString, text);
    QFETCH(Memo::WrapMode, mode);
    QFETCH(bool, stretch);
    QFETCH(double, height);
    QFETCH(QStringList, lines);
    constexpr double Width = 40;
    OneRow fixture;
    // The band has to be allowed to grow as well as the memo, or the lines below its designed
    // height would have no room. In the fixed-height row only the band may grow.
    fixture.band->setStretch(true);
    Memo* memo = fixture.band->addMemo(u"ppMemo1"_s, 5, 2, Width, height);
    memo->setFont(Font::arial(8));
    memo->setText(text);
    memo->setWrapMode(mode);
    memo->setStretch(stretch);
    Document document(fixture.report);
    const QList<TextAt> items = textItems(document);
    Measure measure;
    const double spacing = measure.lineSpacing(memo->font());

    QStringList printed;
    for (const TextAt& item : items) {
        printed.append(item.text);
        // The extra 0.01 mm absorbs rounding in the sum of advances.
        QVERIFY2(measure.width(memo->font(), item.text) <= Width + 0.01, qPrintable(item.text));
        COMPARE_MM(item.rect.left(), Margin + 5);
        // A memo line takes the memo's whole width as its rectangle, however short its text is.
        COMPARE_MM(item.rect.width(), Width);
    }
    if (!lines.isEmpty()) {
        // Empty lines make no items, so they are taken out before the texts are compared; their
        // space is checked in the loop below.
        QStringList nonEmpty = lines;
        nonEmpty.removeAll(QString());
        QCOMPARE(printed, nonEmpty);
        // Each line at its own place, counting the empty ones.
        for (qsizetype i = 0, item = 0; i < lines.size(); ++i) {
            if (lines.at(i).isEmpty())
                continue;
            // `i` counts all lines and `item` only the printed ones. For "terceira" they are 2 and
            // 1: the second item, expected at two spacings.
            COMPARE_MM(items.at(item++).rect.top(), Margin + 2 + i * spacing);
        }
        return;
    }
    // Three lines or more make sure that the text really wrapped and that there is a middle line
    // with a break at both ends.
    QVERIFY2(printed.size() >= 3, qPrintable(printed.join(u'|')));
    if (mode == Memo::WrapMode::Word) {
        // A break at a word swallows the one space it stands for, so joining with spaces must give
        // back the text exactly; a lost, doubled or moved word would show.
        QCOMPARE(printed.join(u' '), text);
    } else {
        // Here a break swallows nothing, so the lines are joined with nothing between them.
        QCOMPARE(printed.join(QString()), text);
        QVERIFY(!printed.first().endsWith(u'/')); // cut inside a word, not at a separator
    }
    // The band grew with the memo.
    COMPARE_MM(items.last().rect.top(), Margin + 2 + (printed.size() - 1) * spacing);
}

// The first two rows have entries short enough for a line, so lines may break only after a
// separator. The third has one that cannot fit into 40 mm and has to be broken at its spaces.
void TestReportElements::memoEntriesStayWhole_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<double>("width"); // in mm

    // Fourteen entries from "100001 de 01/11/2026" to "100014 de 14/11/2026"; the day is padded to
    // two digits.
    QStringList orders;
    for (int i = 0; i < 14; ++i)
        orders.append(u"%1 de %2/11/2026"_s.arg(100001 + i).arg(i + 1, 2, 10, QChar(u'0')));
    QTest::newRow("purchase orders") << u", "_s << orders << 105.6;
    QTest::newRow("instalments") << u"; "_s
                                 << QStringList{u"17/01/2027 R$ 6.562,76"_s,
                                                u"16/02/2027 R$ 6.562,76"_s,
                                                u"18/03/2027 R$ 6.562,76"_s,
                                                u"17/04/2027 R$ 6.562,77"_s}
                                 << 61.4;
    QTest::newRow("an entry wider than a line wraps at its words")
        << u", "_s
        << QStringList{u"1 de 01/11/2026"_s,
                       u"ordem de compra emergencial 100014 entregue em 02/11/2026 parcialmente"_s,
                       u"3 de 03/11/2026"_s}
        << 40.0;
}

// Joins the entries with the separator, tells the memo about it and then looks at where the
// printed lines end.
void TestReportElements::memoEntriesStayWhole() {
    QFETCH(QString, separator);
    QFETCH(QStringList, entries);
    QFETCH(double, width);
    OneRow fixture;
    fixture.band->setHeight(10);
    fixture.band->setStretch(true);
    Memo* memo = fixture.band->addMemo(u"ppMemo1"_s, 0, 2, width, 3.7);
    memo->setFont(Font::arial(8));
    memo->setText(entries.join(separator));
    // Without this the memo would know no entries and could break at any space, for example
    // between an order and its date.
    memo->setEntrySeparator(separator);
    memo->setStretch(true);
    Label* below = fixture.band->addLabel(u"lbAbaixo"_s, u"Abaixo"_s, 0, 6.5);
    // Ties the label to the memo's growth. It is designed at 6.5 mm, 0.8 mm below the memo's end
    // at 2 + 3.7 = 5.7, and that gap has to survive.
    below->setShiftRelativeTo(memo);
    Document document(fixture.report);
    const QList<TextAt> items = textItems(document);
    Measure measure;

    QStringList printed;
    for (const TextAt& item : items) {
        if (item.text != u"Abaixo"_s)
            printed.append(item.text);
    }
    // With a single line there would be no break to look at and the loop below would check
    // nothing.
    QVERIFY2(printed.size() > 1, qPrintable(printed.join(u'|')));
    // Every entry printed, in order; lines meet only at a separator unless an entry is wider
    // than the line.
    QCOMPARE(printed.join(u' '), entries.join(separator));
    // The space of the separator is lost at the break, so a line ends with "," or ";" and not with
    // ", " or "; ".
    const QString mark = separator.trimmed();
    // Leaves out the last line, which ends with the last entry and has no separator after it.
    for (qsizetype i = 0; i + 1 < printed.size(); ++i) {
        QVERIFY(measure.width(memo->font(), printed.at(i)) <= width + 0.01);
        // A line without the mark at its end was broken inside an entry. Its piece after the last
        // mark must then belong to an entry wider than the line: "ordem de compra" would be
        // accepted in the third row, a piece of "3 de 03/11/2026" would not.
        if (!printed.at(i).endsWith(mark)) {
            const bool insideLongEntry =
                std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
                    return measure.width(memo->font(), entry) > width &&
                           entry.contains(printed.at(i).split(mark).last().trimmed());
                });
            QVERIFY2(insideLongEntry, qPrintable(printed.at(i)));
        }
    }
    // What follows the memo moves below its last line.
    const double spacing = measure.lineSpacing(memo->font());
    // The memo was designed 3.7 mm high and now takes one spacing per line, so the label moves
    // down by the difference.
    COMPARE_MM(onlyItem(document, u"Abaixo"_s).rect.top(),
               Margin + 6.5 + printed.size() * spacing - 3.7);
}

void TestReportElements::textShrinksToFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("a year's total in a smaller size") << u"930.119.204,64"_s << true;
    QTest::newRow("too long even at two thirds: cut") << u"930.119.204.930.119.204,64"_s << false;
}

// The size goes down until the text fits, but not below two thirds of the designed one; a text
// still too wide at that point is cut as usual.
void TestReportElements::textShrinksToFit() {
    QFETCH(QString, text);
    QFETCH(bool, fits);
    const Font font = Font::arial(8, Font::Bold);
    constexpr double Width = 18.6;
    OneRow fixture;
    Label* total = fixture.band->addLabel(u"ppTotal"_s, text, 20, 0, Width);
    total->setFont(font);
    total->setAlignment(HAlign::Right);
    total->setShrinkToFit(true);
    Measure measure;
    // Makes sure the row tests something: a text no more than 0.5 mm too wide prints whole at its
    // own size.
    QVERIFY(measure.width(font, text) > Width + 0.5);
    Document document(fixture.report);
    const Page& page = *document.page(1);
    QCOMPARE(page.count(), 1);
    // The size used is found in the document's style table through the item's style.
    const Font& printedFont = document.styles().font(page.style(0));
    // For the 8 pt used here the printed size has to be below 8 and at least 5.33 pt.
    QVERIFY2(printedFont.size < font.size && printedFont.size >= font.size * 2 / 3,
             qPrintable(QString::number(printedFont.size)));
    QCOMPARE(page.isCut(0), !fits);
    QCOMPARE(page.text(0) == text, fits);
    QVERIFY(measure.width(printedFont, page.text(0)) <= Width + 0.5);
    // Right-aligned text keeps its right edge when it shrinks: 10 + 20 + 18.6 = 48.6 mm.
    COMPARE_MM(page.rect(0).right(), Margin + 20 + Width);
    // Only asked of the row that fits, as the other one stopped at the lower limit and not at a
    // fitting size.
    if (fits) {
        // The largest size that fits: half a point more would not.
        Font larger = printedFont;
        larger.size += 0.5;
        QVERIFY(measure.width(larger, text) > Width + 0.5);
    }
}

// `lines` is how many line heights the memo takes up: 1 as designed, 4 when stretched, 0 when
// hidden.
void TestReportElements::regionsFollowStretchingElements_data() {
    QTest::addColumn<QString>("memoText");
    QTest::addColumn<bool>("memoVisible");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line: nothing moves") << u"uma linha"_s << true << 1;
    QTest::newRow("four lines push the regions down")
        << u"linha 1\nlinha 2\nlinha 3\nlinha 4"_s << true << 4;
    QTest::newRow("hidden memo: regions move up") << u"x"_s << false << 0;
}

// The shifts add up along the chain from memo to first region to second region. Elements without a
// link, the label beside and the one at the bottom, show that nothing else is dragged along.
void TestReportElements::regionsFollowStretchingElements() {
    QFETCH(QString, memoText);
    QFETCH(bool, memoVisible);
    QFETCH(int, lines);
    // Like the invoice header: a stretching memo, a region below it that follows it, a
    // second region that follows the first, and a label beside them that stays put.
    OneRow fixture;
    fixture.band->setHeight(40);
    fixture.band->setStretch(true);
    const Font font = Font::arial(8);
    Measure measure;
    const double spacing = measure.lineSpacing(font);
    // With the design at exactly one line, n lines grow the memo by n - 1 spacings and the
    // expected shifts need no correction.
    const double memoHeight = spacing; // designed for one line
    Memo* memo = fixture.band->addMemo(u"ppMemo1"_s, 0, 5, 60, memoHeight);
    memo->setFont(font);
    memo->setText(memoText);
    memo->setStretch(true);
    memo->setVisible(memoVisible);
    Region* first = fixture.band->addRegion(u"ppRegion1"_s, 0, 10, 100, 10);
    first->setShiftRelativeTo(memo);
    // Elements inside a region are placed from the band's top, not the region's: 11 means 1 mm
    // below this region, which starts at 10.
    first->addLabel(u"lbOrdem"_s, u"Ordem Compra"_s, 2, 11);
    Memo* inner = first->addMemo(u"ppDBMemo1"_s, 2, 15, 50, memoHeight);
    inner->setFont(font);
    inner->setStretch(true);
    inner->setText(u"a\nb"_s); // grows the region by one line
    Region* second = fixture.band->addRegion(u"ppRegion2"_s, 0, 21, 100, 5);
    // Follows the first region and not the memo, so it receives the memo's effect only by way of
    // that region.
    second->setShiftRelativeTo(first);
    second->addLabel(u"lbColunas"_s, u"Colunas"_s, 1, 22);
    second->addLine(u"ppLine1"_s, 0, 25, 100);
    // Stands to the right of the regions, which end at 100 mm, and has no link to the memo.
    fixture.band->addLabel(u"lbFixo"_s, u"Fixo"_s, 150, 12);
    fixture.band->addLabel(u"lbRodape"_s, u"Rodapé"_s, 0, 38);
    Document document(fixture.report);

    // Four lines give 3 spacings down, one line gives 0. A hidden memo gives up its whole designed
    // height, so what follows moves up by it.
    const double moved = memoVisible ? (lines - 1) * spacing : -memoHeight;
    COMPARE_MM(onlyItem(document, u"Ordem Compra"_s).rect.top(), Margin + 11 + moved);
    // "b" is the second line of the inner memo, hence one spacing below that memo's shifted top.
    COMPARE_MM(onlyItem(document, u"b"_s).rect.top(), Margin + 15 + moved + spacing);
    // The second region moves by the first one's shift and growth; the first grows by its
    // memo's growth (one line), keeping the space designed below the memo.
    const double growth = spacing;
    COMPARE_MM(onlyItem(document, u"Colunas"_s).rect.top(), Margin + 22 + moved + growth);
    COMPARE_MM(onlyItem(document, u"Fixo"_s).rect.top(), Margin + 12);
    COMPARE_MM(onlyItem(document, u"Rodapé"_s).rect.top(), Margin + 38);
    const Page& page = *document.page(1);
    // A line carries no text to search for, so it is found by its kind; the report has only this
    // one.
    for (int i = 0; i < page.count(); ++i) {
        if (page.kind(i) == ItemKind::Bar)
            COMPARE_MM(page.rect(i).top(), Margin + 25 + moved + growth);
    }
}

// Follows 150 numbered lines down the pages. It does not predict where a page ends, but requires
// that a new page is the next one, starts at the top of the body and that no line runs into the
// bottom margin.
void TestReportElements::stretchingMemoSplitsOverPages() {
    OneRow fixture;
    fixture.report.pageHeader()->setHeight(10);
    fixture.report.pageHeader()->addLabel(u"lbCab"_s, u"Cabeçalho"_s, 0, 0);
    fixture.band->setHeight(10);
    fixture.band->setStretch(true);
    Memo* memo = fixture.band->addMemo(u"ppMemo1"_s, 0, 2, 80, 4);
    memo->setStretch(true);
    QStringList text;
    for (int i = 1; i <= 150; ++i)
        text.append(u"Linha %1"_s.arg(i));
    memo->setText(text.join(u'\n'));
    Label* after = fixture.band->addLabel(u"lbDepois"_s, u"Depois"_s, 0, 7);
    after->setShiftRelativeTo(memo);
    Document document(fixture.report);

    Measure measure;
    const double spacing = measure.lineSpacing(memo->font());
    const double bodyTop = Margin + 10;
    // The body is 297 - 20 - 10 = 267 mm high. The conversion to int truncates, and 1e-9 keeps a
    // quotient that should be whole from coming out one too low.
    const int perPage = int((297 - 2 * Margin - 10 + 1e-9) / spacing); // all but the first line
    QVERIFY(document.pageCount() >= 2);
    int expectedPage = 1;
    // Only the first page has the 2 mm the memo is designed below the band's top.
    double expectedTop = bodyTop + 2;
    for (int i = 1; i <= 150; ++i) {
        const TextAt line = onlyItem(document, u"Linha %1"_s.arg(i));
        if (line.page != expectedPage) {
            // A line may move on by one page at most, so a page left empty in the middle would
            // fail here.
            QCOMPARE(line.page, expectedPage + 1);
            ++expectedPage;
            expectedTop = bodyTop; // continues at the top of the next page's body
        }
        COMPARE_MM(line.rect.top(), expectedTop);
        // No line may cross the bottom margin, at 287 mm on this page.
        QVERIFY(line.rect.bottom() <= 297 - Margin + 0.01);
        expectedTop += spacing;
    }
    QVERIFY(perPage > 0);
    const TextAt last = onlyItem(document, u"Linha 150"_s);
    const TextAt below = onlyItem(document, u"Depois"_s);
    QCOMPARE(below.page, last.page);
    // The label was designed at 7 mm and the memo's end at 2 + 4 = 6, so 1 mm stays between the
    // last line and the label.
    COMPARE_MM(below.rect.top(), last.rect.top() + spacing + (7 - 6));
    // The continued band gets the page header again on each page.
    QCOMPARE(itemsWithText(document, u"Cabeçalho"_s).size(), document.pageCount());
}

// Checks one element of each drawn kind. The items are expected in the order in which the elements
// were added, so an added element changes the indexes used below.
void TestReportElements::imagesLinesAndShapes() {
    OneRow fixture;
    // Twice as wide as high, so it matches neither box below and shows how each one treats the
    // proportions.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    Image* stretched = fixture.band->addImage(u"ppImage1"_s, 0, 0, 40, 15);
    stretched->setPicture(picture);
    Image* kept = fixture.band->addImage(u"ppImage2"_s, 50, 0, 40, 40);
    kept->setPicture(picture);
    kept->setMaintainAspectRatio(true);
    fixture.band->addImage(u"ppImage3"_s, 100, 0, 20, 20); // no picture: nothing printed
    // Position and length are in mm, but the last number, the thickness, is in points: 0.75 pt is
    // about 0.26 mm.
    Line* rule = fixture.band->addLine(u"ppLine1"_s, 0, 20, 190, 0.75);
    rule->setColor(Qt::darkGray);
    fixture.band->addVerticalLine(u"ppLine2"_s, 120, 1, 8, 0.5);
    Shape* box = fixture.band->addShape(u"ppShape1"_s, 130, 1, 10, 4.7);
    box->setBrush(QColor(215, 215, 215));
    box->setPenWidth(0);
    Document document(fixture.report);
    const Page& page = *document.page(1);
    // Two images, two lines and a shape; the image without a picture leaves no item behind.
    QCOMPARE(page.count(), 5);

    QCOMPARE(page.kind(0), ItemKind::Image);
    QCOMPARE(page.rect(0), QRectF(Margin, Margin, 40, 15));
    // The page holds the picture in its own pixels; the 40 x 15 mm only say where it goes.
    QCOMPARE(page.image(0).size(), picture.size());
    QCOMPARE(page.kind(1), ItemKind::Image);
    // At full width the picture is 40 / 2 = 20 mm high, and the remaining 20 mm are split above
    // and below it, hence the 10 mm added to the top.
    QCOMPARE(page.rect(1), QRectF(Margin + 50, Margin + 10, 40, 20)); // 2:1 inside 40 x 40
    // Both directions of line end up as a bar, a rectangle whose short side is the thickness.
    QCOMPARE(page.kind(2), ItemKind::Bar);
    COMPARE_MM(page.rect(2).top(), Margin + 20);
    COMPARE_MM(page.rect(2).width(), 190);
    COMPARE_MM(page.rect(2).height(), 0.75 * 25.4 / 72);
    // What an item's style refers to depends on its kind: a colour for a bar, a ShapeStyle for a
    // shape, a font for a text.
    QCOMPARE(document.styles().color(page.style(2)), QColor(Qt::darkGray));
    QCOMPARE(page.kind(3), ItemKind::Bar);
    COMPARE_MM(page.rect(3).width(), 0.5 * 25.4 / 72);
    COMPARE_MM(page.rect(3).height(), 8);
    QCOMPARE(page.kind(4), ItemKind::Shape);
    QCOMPARE(page.rect(4), QRectF(Margin + 130, Margin + 1, 10, 4.7));
    const ShapeStyle& style = document.styles().shape(page.style(4));
    QCOMPARE(style.brush, QColor(215, 215, 215));
    QCOMPARE(style.penWidth, 0.0);
}

// 60 rows of 5 mm need 300 mm, but the body has 297 - 20 - 6 = 271. So 54 rows go on page 1 and 6
// on page 2.
void TestReportElements::systemVariables() {
    OneRow fixture;
    for (int i = 1; i < 60; ++i)
        fixture.data.addRow({u"linha %1"_s.arg(i), QVariant()});
    fixture.band->setHeight(5);
    fixture.band->addDBText(u"dbTexto"_s, u"TEXTO"_s, 0, 0, 40);
    SystemVariable* inBody =
        fixture.band->addSystemVariable(u"svPagina"_s, SystemVariable::Type::PageNumber, 50, 0, 30);
    // Quoted text is printed as it is and the 0 stands for the number, so page 2 prints "Pág. 2".
    inBody->setDisplayFormat(u"'Pág. '0"_s);
    Band* footer = fixture.report.pageFooter();
    footer->setHeight(6);
    footer->addSystemVariable(u"svEmissao"_s, SystemVariable::Type::PrintDateTime, 100, 1)
        ->setDisplayFormat(u"dd/mm/yyyy hh:nn"_s);
    footer->addSystemVariable(u"svData"_s, SystemVariable::Type::PrintDate, 140, 1);
    Document document(fixture.report);
    QCOMPARE(document.pageCount(), 2);

    // Page numbers in a body band are those of the page the band lands on.
    QCOMPARE(onlyItem(document, u"linha 1"_s).page, 1);
    const TextAt last = onlyItem(document, u"linha 59"_s);
    QCOMPARE(last.page, 2);
    const QList<TextAt> numbers = itemsWithText(document, u"Pág. 2"_s);
    // Without this an empty list would pass the loop below unnoticed.
    QVERIFY(!numbers.isEmpty());
    for (const TextAt& number : numbers)
        QCOMPARE(number.page, 2);
    // The printing moment is the same on every page.
    const QRegularExpression moment(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"_s);
    QStringList moments;
    for (const TextAt& item : textItems(document)) {
        if (moment.match(item.text).hasMatch())
            moments.append(item.text);
    }
    // One per page: the footer's date-time variable is the only text with both a date and a time.
    QCOMPARE(moments.size(), 2);
    QCOMPARE(moments.at(0), moments.at(1));
    // The first ten characters are the date. Here the pattern is Qt's own, in which months are
    // `MM`.
    QCOMPARE(moments.at(0).left(10), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
}

// 150 rows of 5 mm at 54 per page fill three pages. The total is unknown while the first ones are
// made, so the test looks at page 1 before and after the report is complete.
void TestReportElements::pageTotal() {
    OneRow fixture;
    for (int i = 1; i < 150; ++i)
        fixture.data.addRow({u"linha %1"_s.arg(i), QVariant()});
    fixture.band->setHeight(5);
    fixture.band->addDBText(u"dbTexto"_s, u"TEXTO"_s, 0, 0, 40);
    Band* footer = fixture.report.pageFooter();
    footer->setHeight(6);
    footer->addSystemVariable(u"svPagina"_s, SystemVariable::Type::PageNumber, 100, 1)
        ->setDisplayFormat(u"'Página '0"_s);
    SystemVariable* total =
        footer->addSystemVariable(u"svTotal"_s, SystemVariable::Type::PageCount, 130, 1);
    total->setDisplayFormat(u"'de '0"_s);
    // Added at 130 mm without a width, the box is sized to its text, and right alignment makes it
    // extend to the left of that point.
    total->setAlignment(HAlign::Right);
    Document document(fixture.report);
    int produced = 0;
    // Connected before the first page is asked for, so that no page goes uncounted.
    connect(&document, &Document::pageProduced, this, [&produced] { ++produced; });

    // A page shown before the last one exists says the total is still to come.
    QVERIFY(document.page(1));
    // Pages are made on demand: asking for page 1 must not run the report to its end.
    QVERIFY(!document.isComplete());
    QVERIFY(document.page(1)->texts().contains(u"…"_s));
    // Asking for the count does run it to the end, as the number cannot be known earlier.
    const int pages = document.pageCount();
    QCOMPARE(pages, 3);
    // Each page was produced once; the totals were written into the pages kept.
    QCOMPARE(produced, pages);
    const QString totalText = u"de %1"_s.arg(pages);
    const QList<TextAt> totals = itemsWithText(document, totalText);
    QCOMPARE(totals.size(), pages);
    Measure measure;
    for (int number = 1; number <= pages; ++number) {
        // The items come in page order, so the total at index 0 belongs to page 1.
        QCOMPARE(totals.at(number - 1).page, number);
        QVERIFY(!document.page(number)->texts().contains(u"…"_s));
        QCOMPARE(itemsWithText(document, u"Página %1"_s.arg(number)).size(), 1);
        // Sized to the total's text, its right edge kept.
        COMPARE_MM(totals.at(number - 1).rect.right(), Margin + 130);
        // The width has to be that of "de 3"; one still measured for the placeholder would be
        // different.
        COMPARE_MM(totals.at(number - 1).rect.width(), measure.width(total->font(), totalText));
    }
}

// Lookups ignore upper and lower case, and go down into regions, group bands and sub-reports. The
// names asked for are therefore spelled differently from the ones given in three of the cases.
void TestReportElements::elementsFoundByName() {
    Report report;
    Group* group = report.addGroup(u"ppGroup1"_s, u"CHAVE"_s);
    Region* region = group->header()->addRegion(u"ppRegion1"_s, 0, 30, 100, 18);
    Memo* memo = region->addDBMemo(u"ppDBMemo1"_s, u"DESC_ORDEM_COMPRA"_s, 2, 37, 100, 4);
    SubReport* sub = group->header()->addSubReport(u"ppSubReport2"_s, 0, 24, 284, 6);
    // A sub-report owns a whole report with bands of its own; this label sits in one of those and
    // is still found from the outer report.
    Label* inChild = sub->report().title()->addLabel(u"ppLabel40"_s, u"Tributações"_s, 1, 1);
    QCOMPARE(report.find<Memo>(u"ppdbmemo1"_s), memo);
    QCOMPARE(report.find<Region>(u"PPREGION1"_s), region);
    QCOMPARE(report.find<SubReport>(u"ppSubReport2"_s), sub);
    QCOMPARE(report.find<Label>(u"ppLabel40"_s), inChild);
    // An unknown name gives a null pointer, not an exception, so callers have to check.
    QCOMPARE(report.findElement(u"ppNada"_s), nullptr);
    QCOMPARE(report.findGroup(u"PPGROUP1"_s), group);
    // An element inside a region still names the band around that region as its band.
    QCOMPARE(memo->band(), group->header());
    QCOMPARE(inChild->band()->owner(), &sub->report());
    QVERIFY(sub->report().isChild());
    // The child's bands are as wide as the sub-report element, not as the page.
    QCOMPARE(sub->report().bandWidth(), 284.0);
}

// Creates the application object first, without which Qt can neither load nor measure fonts.
QTEST_MAIN(TestReportElements)
#include "tst_reportelements.moc"
