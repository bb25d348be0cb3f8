// The listing's statement and layout: A4 portrait, positions in mm from the left margin and
// the top of each band, Arial throughout.

#include "ConsultationListing.h"

#include "BandText.h"
#include "ConsultationStatements.h"
#include "ConsultationTotals.h"
#include "DBText.h"
#include "DatabaseRoutines.h"
#include "DateTimeFormat.h"
#include "Exception.h"
#include "Group.h"
#include "GuardedBinding.h"
#include "Image.h"
#include "Label.h"
#include "Line.h"
#include "Memo.h"
#include "Shape.h"
#include "SystemVariable.h"

#include <QDate>

using namespace Qt::StringLiterals;
using report::Font;
using report::HAlign;
using report::placeField;
using report::placeLabel;
using Text = report::BandText;

namespace {

constexpr double ruleWidth = 198.7; // in mm
constexpr double textWidth = 197.3; // in mm: from margin to margin
// The quantity ends a blank before the unit, which reads from the left under its caption.
constexpr double quantityRight = 123.1;  // in mm
constexpr double unitLeft = 124.3;       // in mm
constexpr double pageNumberLeft = 189.4; // in mm
// The summary's figures start a millimetre right of their longest caption (in mm).
constexpr double figureLeft = 178.6;
// The shaded material line takes the desktop's menu colour.
const QColor menuColour(240, 240, 240);

// Labels size themselves to their captions, anchored by their alignment, so a caption or
// a name set before printing is never cut at its design width.
report::Label* label(report::ElementContainer& into, const QString& name, const Text& text,
                     double top, const Font& font) {
    return placeLabel(into, name, text, top, font, report::LabelWidth::ToCaption);
}

} // namespace

ConsultationListing::ConsultationListing() {
    Q_Relatorio_Materias.setSql(statement());
    Q_Relatorio_Materias.setUnidirectional(true);
    Q_Relatorio_Materias.setAfterOpen(
        [this](db::Query& query) { Q_Relatorio_MateriasAfterOpen(query); });
    Q_Totais.setSql(ConsultationTotals::statement());
    QObject::connect(&Q_Totais, &db::BackgroundQuery::finished, &Q_Totais,
                     ui::guarded([this](const db::ResultRow& row) {
                         m_totals = ConsultationTotals::fromRow(row);
                     }));

    ppReport1.setName(u"ppReport1"_s);
    ppReport1.setDocumentName(u"Materiais Nota Entrada"_s);
    ppReport1.pageSetup() = report::PageSetup::a4(QPageLayout::Portrait);
    ppReport1.setPipeline(&ppBDEPipeline1);
    buildHeader();
    buildMaterialGroup();
    buildDetail();
    buildSummary();
    buildPageFooter();
}

ConsultationListing::~ConsultationListing() = default;

QStringList ConsultationListing::statement() {
    QStringList lines = consultation::rowsStatement();
    Q_ASSERT(lines.last().trimmed().startsWith(u"ORDER BY"_s));
    lines.last() = u" ORDER BY IE.CODIGO_MATERIAL, NE.DATA_EMISSAO DESC"_s;
    return lines;
}

void ConsultationListing::setHeader(const QDate& first, const QDate& last,
                                    const QString& warehouse) {
    ppLabel12->setCaption(format::dateToStr(first) + u" até "_s + format::dateToStr(last));
    ppLabel13->setText(warehouse);
    // A new listing fetches the logo again: one added since the last listing shows.
    ppImage2->setTag(0);
    ppImage2->clearPicture();
}

void ConsultationListing::open(const ConsultationFilter& filter) {
    close();
    m_filter = filter;
    filter.bindTo(Q_Relatorio_Materias);
    filter.bindTo(Q_Totais);
    Q_Relatorio_Materias.open();
    m_totals.reset();
    Q_Totais.start();
}

ConsultationTotals ConsultationListing::totalsOnTheRowsConnection() const {
    db::Query query(u"Data_Base"_s);
    query.setSql(Q_Totais.sql());
    m_filter.bindTo(query);
    query.open();
    return ConsultationTotals::fromQuery(query);
}

void ConsultationListing::close() {
    Q_Relatorio_Materias.close();
    Q_Totais.abandon();
}

void ConsultationListing::Q_Relatorio_MateriasAfterOpen(db::Query& DataSet) {
    consultation::setDisplayFormats(DataSet);
}

void ConsultationListing::ppHeaderBand1BeforePrint() {
    // The logo is fetched once; a failure leaves the header without it.
    if (!ppImage2->isVisible() || ppImage2->tag() != 0)
        return;
    ppImage2->setTag(1);
    try {
        ppImage2->setPicture(GetLogotipoEmpresa());
    } catch (const Exception&) {
        ppImage2->clearPicture();
    }
}

void ConsultationListing::ppSummaryBand1BeforePrint() {
    if (Q_Totais.isPending())
        Q_Totais.waitForOutcome();
    // The background run reads through a connection of its own, opened after the rows': a file
    // locked or gone since may fail there and still be read by the connection the rows come
    // from. The totals then come from there, as they would without a background run, and only
    // a failure there reaches the operator.
    if (!m_totals)
        m_totals = totalsOnTheRowsConnection();
    const ConsultationTotals totals = *m_totals;
    const bool any = totals.lines > 0;
    const QString pattern = u",0.00"_s;
    ppDBText6->setCaption(any ? totals.itemsTotalText(pattern) : QString());
    ppDBText23->setCaption(any ? totals.invoicesText() : QString());
    ppDBText24->setCaption(any ? totals.invoicesTotalText(pattern) : QString());
}

void ConsultationListing::buildHeader() {
    report::Band* band = ppReport1.pageHeader();
    band->setName(u"ppHeaderBand1"_s);
    band->setHeight(28.6);
    band->setBeforePrint([this] { ppHeaderBand1BeforePrint(); });

    ppImage2 = band->addImage(u"ppImage2"_s, 0.5, 6.9, 42.9, 14.8);
    ppImage2->setStretch(true);
    ppImage2->setCentered(true);
    ppImage2->setMaintainAspectRatio(false);
    label(*band, u"ppLabel1"_s, {u"Materiais Nota Entrada"_s, 144.5, 50.8, HAlign::Center}, 8.5,
          Font::arial(14));
    const Font small = Font::arial(8);
    label(*band, u"ppLabel10"_s, {u"Período "_s, 132.8, 10.6, HAlign::Center}, 14.8, small);
    ppLabel12 = label(*band, u"ppLabel12"_s, {u"QrPeriodo"_s, 143.9, 51.1}, 14.8, small);
    label(*band, u"ppLabel11"_s, {u"Almoxarifado "_s, 132.8, 17.2, HAlign::Center}, 18.5, small);
    // A long warehouse name wraps at its words before the paper's edge.
    ppLabel13 = band->addMemo(u"ppLabel13"_s, 150.8, 18.5, textWidth - 150.8, 7.0);
    ppLabel13->setText(u"QrAlmoxarifado"_s);
    ppLabel13->setFont(small);
}

void ConsultationListing::buildMaterialGroup() {
    report::Group* ppGroup1 = ppReport1.addGroup(u"ppGroup1"_s, u"CODIGO_MATERIAL"_s);
    ppGroup1->setKeepTogether(true);
    ppGroup1->setReprintHeader(false);
    ppGroup1->setOutlineCaption([this]() -> QString {
        return Q_Relatorio_Materias.fieldByName(u"CODIGO_MATERIAL"_s).asString() + u" - "_s +
               Q_Relatorio_Materias.fieldByName(u"NOME_MATERIAL"_s).asString();
    });

    report::Band* band = ppGroup1->header();
    band->setName(u"ppGroupHeaderBand1"_s);
    band->setHeight(12.7);
    band->addLine(u"ppLine7"_s, 0.0, 0.0, ruleWidth);
    report::Shape* shade = band->addShape(u"ppShape1"_s, 0.0, 2.1, ruleWidth, 4.8);
    shade->setBrush(menuColour);
    shade->setPenWidth(0);
    const Font bold = Font::arial(8, Font::Bold);
    label(*band, u"ppLabel22"_s, {u"Material:"_s, 2.1, 12.4}, 2.6, bold);
    placeField(*band, u"ppDBText1"_s, {u"CODIGO_MATERIAL"_s, 19.6, 15.1}, 2.6, bold);
    placeField(*band, u"ppDBText2"_s, {u"NOME_MATERIAL"_s, 36.0, 161.7}, 2.6, bold);
    band->addLine(u"ppLine6"_s, 0.0, 6.1, ruleWidth);
    const Text captions[] = {
        {u"Emissão"_s, 1.3, 0},
        {u"Data"_s, 17.5, 0},
        {u"Nota"_s, 33.9, 0},
        {u"Fornecedor"_s, 45.5, 0},
        {u"Almox."_s, 95.8, 9.4, HAlign::Center},
        {u"Qtde."_s, 115.4, quantityRight - 115.4, HAlign::Right},
        {u"Und."_s, unitLeft, 0},
        {u"Custo"_s, 137.9, 0},
        {u"Unitário"_s, 149.6, 0},
        {u"Total Item"_s, 163.7, 15.1, HAlign::Center},
        {u"Total Nota"_s, 181.1, 15.6, HAlign::Center},
    };
    int number = 30;
    for (const Text& caption : captions)
        label(*band, u"ppLabel"_s + QString::number(number++), caption, 7.7, Font::arial(10));
    band->addLine(u"ppLine1"_s, 0.0, 11.9, ruleWidth);

    ppGroup1->footer()->setName(u"ppGroupFooterBand1"_s);
    ppGroup1->footer()->setHeight(0.3);
}

void ConsultationListing::buildDetail() {
    report::Band* band = ppReport1.detail();
    band->setName(u"ppDetailBand1"_s);
    band->setHeight(4.8);
    band->setStretch(true);
    // A wrapped line is kept whole on one page.
    band->setKeepTogether(true);
    const Font font = Font::arial(8);
    const QString amount = u",0.########;-,0.########"_s;
    struct Field {
        Text text;
        bool wraps; // a memo growing downwards
    };
    // Long supplier names wrap at their words, and an issue with its time of day shows the
    // time on a second line.
    const Field fields[] = {
        {{u"DATA_EMISSAO"_s, 1.6, 15.3}, true},
        {{u"DATA_ENTRADA"_s, 17.5, 15.3}, true},
        {{u"NOTA_ENTRADA"_s, 33.6, 10.8, HAlign::Right}, false},
        {{u"FORNECEDOR"_s, 45.5, 49.8}, true},
        {{u"CODIGO_ALMOXARIFADO"_s, 95.8, 9.4, HAlign::Center}, false},
        {{u"QUANTIDADE"_s, 106.1, quantityRight - 106.1, HAlign::Right, u",####.########"_s},
         false},
        {{u"CODIGO_UNIDADE_MEDIDA"_s, unitLeft, 130.0 - unitLeft}, false},
        {{u"VALOR_UNITARIO"_s, 130.4, 15.8, HAlign::Right, amount}, false},
        {{u"VALOR_UNITARIO_ITEM"_s, 147.0, 14.7, HAlign::Right, amount}, false},
        {{u"TOTAL_ITEM"_s, 162.4, 16.4, HAlign::Right, u",0.00"_s}, false},
        {{u"VALOR_TOTAL"_s, 179.6, 17.2, HAlign::Right, u",0.00"_s}, false},
    };
    int number = 30;
    for (const Field& f : fields) {
        const QString name = u"ppDBText"_s + QString::number(number++);
        if (!f.wraps) {
            placeField(*band, name, f.text, 0.4, font);
            continue;
        }
        report::DBMemo* memo =
            band->addDBMemo(name, f.text.text, f.text.left, 0.4, f.text.width, 3.5);
        memo->setFont(font);
        memo->setStretch(true);
    }
}

void ConsultationListing::buildSummary() {
    report::Band* band = ppReport1.summary();
    band->setName(u"ppSummaryBand1"_s);
    band->setHeight(16.1);
    band->setBeforePrint([this] { ppSummaryBand1BeforePrint(); });
    band->addLine(u"ppLine8"_s, 178.6, 0.3, 18.5);
    const Font caption = Font::arial(10);
    const Font value = Font::arial(8, Font::Bold);
    label(*band, u"ppLabel21"_s, {u"Total Itens"_s, 161.1, 14.8}, 2.4, caption);
    // The figures end where the fields they were ended, right-aligned, clear of their
    // captions; a year's amounts take a smaller size of the font rather than run into them.
    const auto figure = [&](const QString& name, double top) {
        report::Label* shown =
            placeLabel(*band, name, {QString(), figureLeft, textWidth - figureLeft, HAlign::Right},
                       top, value);
        shown->setShrinkToFit(true);
        return shown;
    };
    ppDBText6 = figure(u"ppDBText6"_s, 3.0);
    label(*band, u"ppLabel23"_s, {u"Quantidade Notas"_s, 150.2, 25.9}, 6.8, caption);
    ppDBText23 = figure(u"ppDBText23"_s, 7.1);
    // The invoice count keeps its own box: its longest caption ends clear of it.
    ppDBText23->setLeft(178.3);
    ppDBText23->setWidth(18.8);
    label(*band, u"ppLabel24"_s, {u"Total Nota"_s, 161.4, 14.6}, 11.1, caption);
    ppDBText24 = figure(u"ppDBText24"_s, 11.6);
}

void ConsultationListing::buildPageFooter() {
    report::Band* band = ppReport1.pageFooter();
    band->setName(u"ppFooterBand1"_s);
    band->setHeight(5.0);
    const Font font = Font::arial(10);
    band->addLine(u"ppLine5"_s, 0.0, 0.0, 197.4);
    label(*band, u"ppLabel25"_s, {u"KORVA - Sistemas Corporativos"_s, 0.3, 49.8}, 0.5, font);
    label(*band, u"ppLabel26"_s, {u"Emissão"_s, 128.1, 0}, 0.5, font);
    band->addSystemVariable(u"ppSystemVariable1"_s, report::SystemVariable::Type::PrintDateTime,
                            142.3, 0.5, 32.0)
        ->setFont(font);
    // The page number ends at the margin, room for four digits (a year's listing runs over a
    // thousand pages), its caption right before it.
    label(*band, u"ppLabel27"_s, {u"Página"_s, pageNumberLeft - 1.0, 0, HAlign::Right}, 0.5, font);
    report::SystemVariable* number =
        band->addSystemVariable(u"ppSystemVariable2"_s, report::SystemVariable::Type::PageNumber,
                                pageNumberLeft, 0.5, textWidth - pageNumberLeft);
    number->setFont(font);
    number->setAlignment(HAlign::Right);
}
