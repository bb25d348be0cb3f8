// The layout of the check report: A4 landscape, positions in mm from the left margin and
// the top of each band, Arial throughout.

#include "RelatorioConferenciaNotaEntrada.h"

#include "BandText.h"
#include "DBCalc.h"
#include "DBText.h"
#include "Image.h"
#include "Label.h"
#include "Line.h"
#include "Memo.h"
#include "Region.h"
#include "Shape.h"
#include "SubReport.h"
#include "SystemVariable.h"

using namespace Qt::StringLiterals;
using report::Font;
using report::HAlign;
using report::placeField;
using report::placeLabel;
using Text = report::BandText;

namespace {

// A4 landscape is 297 mm wide, so this width leaves 12.7 mm for the side margins together. The
// full-width lines and the three sub-reports take it.
constexpr double bandWidth = 284.3; // in mm
// The material's name column, clear of the right-aligned code before it (in mm).
constexpr double nameLeft = 13.2;
// The column ends at 13.2 + 25.4 = 38.6, half a millimetre before the "Almox." column at 39.1.
// Heading and item line share both constants, so a wider name column means moving the columns to
// its right in both places.
constexpr double nameWidth = 25.4;
// The part after the semicolon is the pattern for negative amounts, which puts them in
// parentheses. The item totals in the invoice footer use a pattern with a minus sign instead.
const QString money = u"#,0.00;(#,0.00)"_s;

// A text field that wraps at its words and grows downwards, so a long account or cost
// object name prints whole in its column; its band grows with it and is kept whole on a page.
report::DBMemo* wrappedField(report::Band& band, const QString& name, const Text& text, double top,
                             const Font& font) {
    constexpr double oneLine = 3.7; // in mm: a line of 8 points, so one line changes nothing
    // Band and memo both have to stretch: a memo that grows in a fixed band would run into what
    // follows. This changes the caller's band as a side effect, and repeating it for a second memo
    // in the same band does no harm. The pattern in text.format is not passed on, so amounts
    // belong in placeField.
    band.setStretch(true);
    band.setKeepTogether(true);
    report::DBMemo* memo = band.addDBMemo(name, text.text, text.left, top, text.width, oneLine);
    memo->setFont(font);
    memo->setAlignment(text.alignment);
    memo->setStretch(true);
    return memo;
}

// A thin vertical rule drawn as a narrow filled rectangle.
void verticalRule(report::ElementContainer& into, const QString& name, double left, double top,
                  double height) {
    // The filled width is what shows as the rule, and `left` is its left edge: the rule at 184.9
    // ends at 185.1, where the line ppLine4 begins.
    report::Shape* rule = into.addShape(name, left, top, 0.2, height);
    rule->setBrush(Qt::black);
    rule->setPenWidth(0);
}

} // namespace

// Builds the report band by band and fills the element pointers of the form as it goes. Those
// members have no initial value, so this must run before an event or a caller uses them. The main
// bands read Q_Relatorio through ppBDEPipeline1, while the three child reports get pipelines of
// their own in their build methods.
void TF_Relatorio_Conferencia_Nota_Entrada::buildRelatorio() {
    ppRelatorio.setName(u"ppRelatorio"_s);
    ppRelatorio.setDocumentName(u"Conferência Notas Entrada"_s);
    ppRelatorio.pageSetup() = report::PageSetup::a4(QPageLayout::Landscape);
    ppRelatorio.setPipeline(&ppBDEPipeline1);
    // The handlers capture the form itself. ppRelatorio is a member declared after the queries and
    // pipelines, so it is destroyed before them.
    ppRelatorio.setBeforePrint([this] { ppRelatorioBeforePrint(); });

    buildPageHeader();
    // A change of SEQUENCIAL_NOTA_ENTRADA from one row to the next starts a new invoice. The
    // statement in Q_Relatorio must therefore return the rows of an invoice together, or its
    // header and totals would print more than once. The group must also exist before
    // buildInvoiceHeader and buildInvoiceFooter run, because both look it up by name and use the
    // result directly.
    report::Group* ppGroup1 = ppRelatorio.addGroup(u"ppGroup1"_s, u"SEQUENCIAL_NOTA_ENTRADA"_s);
    ppGroup1->setNewPage(true);
    // One outline entry per invoice: its number and who it came from.
    ppGroup1->setOutlineCaption([this]() -> QString {
        // Runs when the report asks for the caption, not here, so it reads the row Q_Relatorio
        // stands on at that moment. The text has the form "Nota 1234 - supplier name".
        return u"Nota "_s + Q_Relatorio.fieldByName(u"NOTA_ENTRADA_COMPLEMENTO"_s).asString() +
               u" - "_s + Q_Relatorio.fieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).asString();
    });
    buildInvoiceHeader();
    buildItemLine();
    buildInvoiceFooter();
    // The summary band gets no elements here; it is wired for its event alone.
    ppRelatorio.summary()->setBeforePrint([this] { ppSummaryBand1BeforePrint(); });
    buildPageFooter();
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildPageHeader() {
    report::Band* band = ppRelatorio.pageHeader();
    band->setName(u"ppHeaderBand1"_s);
    band->setHeight(41.8);
    band->setBeforePrint([this] { ppHeaderBand1BeforePrint(); });

    ppImage1 = band->addImage(u"ppImage1"_s, 1.1, 0.5, 47.9, 16.1);
    // Stretched without keeping its proportions, the picture fills the whole 47.9 by 16.1 mm box,
    // so one of another shape is distorted. The box ends at 16.6, just above the line at 16.9. No
    // picture is set here.
    ppImage1->setStretch(true);
    ppImage1->setCentered(true);
    ppImage1->setMaintainAspectRatio(false);
    placeLabel(*band, u"ppLabel1"_s, {u"Conferência Notas Entrada"_s, 207.2, 69.8, HAlign::Right},
               10.3, Font::arial(14, Font::Bold));
    band->addLine(u"ppLine1"_s, 0, 16.9, bandWidth);

    const Font caption = Font::arial(8, Font::Bold | Font::Italic);
    const Font value = Font::arial(8, Font::Italic);
    struct HeaderLine {
        Text caption;
        double top; // in mm
    };
    // The captions are right-aligned to end at about 26.5 mm (13.8 + 12.7 for "Nota:"), and the
    // values start at 29.4. The lines stand 4.5 mm apart.
    const HeaderLine lines[] = {
        {{u"Empresa:"_s, 6.1, 20.3, HAlign::Right}, 18.0},
        {{u"Fornecedor:"_s, 0.3, 26.2, HAlign::Right}, 22.5},
        {{u"Categoria:"_s, 1.1, 25.4, HAlign::Right}, 27.0},
        {{u"Nota:"_s, 13.8, 12.7, HAlign::Right}, 31.5},
        {{u"Período:"_s, 6.1, 20.3, HAlign::Right}, 36.0},
    };
    // Addresses of the members, so that the loop can store the labels it creates. The order must
    // follow that of `lines`, or a value would print beside another caption. The first pass makes
    // caption ppLabel7 and value ppLabel2, the last ppLabel11 and ppLabel6. The values start empty
    // and get their text later through the members.
    report::Label** values[] = {&ppLabel2, &ppLabel3, &ppLabel4, &ppLabel5, &ppLabel6};
    int number = 7;
    for (int i = 0; i < 5; ++i) {
        placeLabel(*band, u"ppLabel"_s + QString::number(number++), lines[i].caption, lines[i].top,
                   caption);
        *values[i] = placeLabel(*band, u"ppLabel"_s + QString::number(i + 2),
                                {QString(), 29.4, 0, HAlign::Left}, lines[i].top, value);
    }
    report::Shape* codeBox = band->addShape(u"ppShape1"_s, 270.8, 36.0, 13.8, 4.7);
    codeBox->setBrush(QColor(215, 215, 215));
    codeBox->setPenWidth(0);
    placeLabel(*band, u"ppLabel12"_s, {u"SUP055"_s, 271.1, 12.6, HAlign::Right}, 36.5,
               Font::arial(9, Font::Bold));
    band->addLine(u"ppLine2"_s, 0, 41.3, bandWidth);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildInvoiceHeader() {
    // The header is stacked from top to bottom: fixed rows with supplier, bank and figures, then
    // the tax summary, the orders and due dates, and the column headings. The last three can move
    // or grow, which is why the band stretches.
    report::Band* band = ppRelatorio.findGroup(u"ppGroup1")->header();
    band->setName(u"ppGroupHeaderBand1"_s);
    band->setHeight(63.8);
    band->setStretch(true);
    band->setBeforePrint([this] { ppGroupHeaderBand1BeforePrint(); });
    band->setAfterPrint([this] { ppGroupHeaderBand1AfterPrint(); });

    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    // The two counters name the elements in the order they are placed. Inserting one shifts the
    // numbers of those after it, so code that needs an element later should keep the returned
    // pointer, as ppLabel30 and ppLabel31 do.
    int labels = 13;
    int texts = 1;
    const auto nextLabel = [&labels]() -> QString {
        return u"ppLabel"_s + QString::number(labels++);
    };
    const auto nextText = [&texts]() -> QString {
        return u"ppDBText"_s + QString::number(texts++);
    };

    // Supplier, address and phone; bank, agency and account.
    const std::pair<Text, Text> party[] = {
        {{u"Fornecedor:"_s, 1.3, 18.3, HAlign::Right},
         {u"FORNECEDOR"_s, 20.9, 101.3, HAlign::Left}},
        {{u"Endereço:"_s, 124.1, 15.1, HAlign::Right},
         {u"ENDERECO_FORNECEDOR"_s, 140.2, 79.9, HAlign::Left}},
        {{u"Fone:"_s, 222.5, 8.7, HAlign::Right},
         {u"FONE_FORNECEDOR"_s, 232.3, 23.5, HAlign::Left}},
    };
    for (const auto& [c, v] : party) {
        placeLabel(*band, nextLabel(), c, 0.3, caption);
        // The rows below stand fixed: a long name takes a smaller size rather than a line.
        placeField(*band, nextText(), v, 0.5, value)->setShrinkToFit(true);
    }
    placeLabel(*band, nextLabel(), {u"Banco:"_s, 10.1, 9.5, HAlign::Right}, 4.8, caption);
    placeField(*band, nextText(), {u"BANCO"_s, 20.4, 17.2, HAlign::Left}, 4.8, value);
    placeLabel(*band, nextLabel(), {u"Agência:"_s, 127.3, 11.9, HAlign::Right}, 4.8, caption);
    placeField(*band, nextText(), {u"CODIGO_AGENCIA"_s, 140.0, 7.9, HAlign::Right}, 4.8, value);
    // The right-aligned agency code ends at 147.9 and the digit starts at 152.1, with this dash
    // between them. Being fixed text, it does not depend on the row and would stand there without
    // a digit too, unless it is changed through the member. ppLabel31 is the same for the account.
    ppLabel30 = placeLabel(*band, u"ppLabel30"_s, {u" - "_s, 148.7, 2.6, HAlign::Left}, 4.8, value);
    placeField(*band, nextText(), {u"DIGITO_AGENCIA"_s, 152.1, 5.3, HAlign::Left}, 4.8, value);
    placeLabel(*band, nextLabel(), {u"Conta:"_s, 222.2, 9.0, HAlign::Left}, 4.8, caption);
    placeField(*band, nextText(), {u"CONTA_CORRENTE_FORNECEDOR"_s, 232.0, 15.3, HAlign::Center},
               4.8, value);
    ppLabel31 = placeLabel(*band, u"ppLabel31"_s, {u" - "_s, 248.2, 2.6, HAlign::Left}, 4.8, value);
    placeField(*band, nextText(), {u"DIGITO_CONTA_CORRENTE"_s, 251.6, 4.8, HAlign::Left}, 4.8,
               value);

    // The invoice's figures: captions above values.
    const std::pair<Text, Text> figures[] = {
        {{u"Empresa"_s, 1.3, 14.3, HAlign::Left}, {u"CODIGO_EMPRESA"_s, 1.3, 14.3, HAlign::Center}},
        {{u"Nota Entrada"_s, 28.8, 20.4, HAlign::Right},
         {u"NOTA_ENTRADA"_s, 17.7, 33.1, HAlign::Right}},
        {{u"Espécie"_s, 53.2, 15.1, HAlign::Left}, {u"ESPECIE"_s, 53.2, 17.7, HAlign::Left}},
        {{u"Série"_s, 73.3, 9.8, HAlign::Left}, {u"SERIE"_s, 73.3, 13.8, HAlign::Left}},
        {{u"Emissão"_s, 89.7, 14.3, HAlign::Left},
         {u"DATA_EMISSAO"_s, 89.7, 23.5, HAlign::Left, u"dd/mm/yyyy"_s}},
        {{u"Entrada"_s, 116.4, 14.3, HAlign::Left},
         {u"DATA_ENTRADA"_s, 116.4, 23.5, HAlign::Left, u"dd/mm/yyyy"_s}},
        {{u"Total Produtos"_s, 142.9, 23.3, HAlign::Right},
         {u"TOTAL_PRODUTOS"_s, 142.6, 23.5, HAlign::Right, money}},
        {{u"Desconto"_s, 175.7, 14.3, HAlign::Right},
         {u"DESCONTOS"_s, 167.7, 22.2, HAlign::Right, money}},
        {{u"Frete"_s, 200.8, 14.3, HAlign::Right}, {u"FRETE"_s, 191.6, 23.5, HAlign::Right, money}},
        {{u"Desp. Acessórias"_s, 217.2, 26.7, HAlign::Right},
         {u"DESPESAS_ACESSORIAS"_s, 220.4, 23.5, HAlign::Right, money}},
        {{u"Valor Total"_s, 253.2, 16.4, HAlign::Right},
         {u"VALOR_TOTAL"_s, 246.1, 23.5, HAlign::Right, money}},
    };
    // Amounts share their right edge with the caption, not the left one: "Valor Total" ends at
    // 253.2 + 16.4 = 269.6 and its value at 246.1 + 23.5 = 269.6. Moving or widening one of the
    // pair means adjusting the other.
    for (const auto& [c, v] : figures) {
        placeLabel(*band, nextLabel(), c, 9.5, caption);
        placeField(*band, nextText(), v, 14.0, value);
    }
    placeLabel(*band, nextLabel(), {u"Categoria:"_s, 1.3, 15.9, HAlign::Left}, 18.8, caption);
    placeField(*band, nextText(), {u"CATEGORIA"_s, 18.3, 81.0, HAlign::Left}, 18.8, value);

    // Prints the rows of Q_Tributacao, so that query must already hold the current invoice's taxes
    // when the sub-report runs.
    ppSubReport2 = band->addSubReport(u"ppSubReport2"_s, 0, 24.3, bandWidth, 6.0);
    buildTaxSummary(*ppSubReport2);

    // Purchase orders and due dates, below the tax summary.
    report::Region* ppRegion1 = band->addRegion(u"ppRegion1"_s, 1.1, 31.2, 282.0, 18.0);
    // First link of a chain: this region follows the tax summary, and ppRegion2 follows this
    // region. When the summary grows by several lines, both move down; without the links it would
    // print over the orders and the column headings.
    ppRegion1->setShiftRelativeTo(ppSubReport2);
    // Positions inside a region still count from the top of the band: 33.1 is 1.9 mm below the
    // region's own top at 31.2. Moving a region therefore means changing the tops of its elements
    // as well.
    placeLabel(*ppRegion1, nextLabel(), {u"Ordem Compra"_s, 2.4, 0, HAlign::Left}, 33.1, caption);
    placeLabel(*ppRegion1, nextLabel(), {u"Vencimento"_s, 108.9, 0, HAlign::Left}, 33.1, caption);
    // Every order and every instalment prints, whole: lines break between the entries
    // ("100014 de 01/11/2026, ..."; "17/01/2027 R$ 6.562,76; ...") and the region grows.
    ppDBMemo1 = ppRegion1->addDBMemo(u"ppDBMemo1"_s, u"DESC_ORDEM_COMPRA"_s, 2.3, 37.8, 105.6, 3.7);
    ppDBMemo1->setFont(value);
    ppDBMemo1->setWrapMode(report::Memo::WrapMode::Word);
    ppDBMemo1->setEntrySeparator(u", "_s);
    ppDBMemo1->setStretch(true);
    ppDBMemo2 = ppRegion1->addDBMemo(u"ppDBMemo2"_s, u"VENCIMENTO"_s, 108.9, 37.8, 61.4, 3.7);
    ppDBMemo2->setFont(value);
    ppDBMemo2->setWrapMode(report::Memo::WrapMode::Word);
    // Must be the separator that the field's text really contains. A semicolon keeps the entries
    // apart from the decimal comma within the amounts.
    ppDBMemo2->setEntrySeparator(u"; "_s);
    ppDBMemo2->setStretch(true);

    // Column headings of the item lines, below the orders.
    report::Region* ppRegion2 = band->addRegion(u"ppRegion2"_s, 0.0, 50.0, bandWidth, 14.3);
    ppRegion2->setShiftRelativeTo(ppRegion1);
    ppRegion2->addLine(u"ppLine3"_s, 0, 52.4, bandWidth);
    ppRegion2->addLine(u"ppLine4"_s, 185.1, 55.0, 98.0, 0.5);
    const Text groups[] = {
        {u"ICMS"_s, 193.9, 10.8, HAlign::Center},    {u"IPI"_s, 216.4, 10.8, HAlign::Center},
        {u"ICMS ST"_s, 234.7, 14.3, HAlign::Center}, {u"PIS"_s, 255.4, 10.8, HAlign::Center},
        {u"COFINS"_s, 270.2, 10.8, HAlign::Center},
    };
    for (const Text& g : groups)
        placeLabel(*ppRegion2, nextLabel(), g, 55.3, caption);
    struct Rule {
        double left, top, height; // in mm
    };
    // The six rules frame the five tax blocks: ICMS from 184.9 to 213.5, IPI to 230.7, ICMS ST to
    // 252.4, PIS to 268.6 and COFINS to 283.1.
    const Rule rules[] = {{184.9, 55.0, 8.2}, {213.5, 55.3, 7.7}, {230.7, 55.3, 7.7},
                          {252.4, 55.0, 8.2}, {268.6, 55.3, 8.2}, {283.1, 55.0, 8.5}};
    // Starts at 2 because ppShape1 is the grey box in the page header, so the rules become
    // ppShape2 to ppShape7.
    int shapes = 2;
    for (const Rule& r : rules)
        verticalRule(*ppRegion2, u"ppShape"_s + QString::number(shapes++), r.left, r.top, r.height);
    // These 24 headings stand over the fields that buildItemLine places with positions of its own:
    // its list of 23 plus the material's name. A column moved, added or removed here needs the
    // same change there. "CST", "Aliq." and "Redução" repeat, and the tax block above tells them
    // apart; ICMS ST has no CST column.
    const Text columns[] = {
        {u"Material"_s, 0.3, 11.9, HAlign::Right},
        {u"Nome"_s, nameLeft, nameWidth, HAlign::Left},
        {u"Almox."_s, 39.1, 10.3, HAlign::Left},
        {u"Qtde."_s, 49.9, 10.8, HAlign::Right},
        {u"Und."_s, 61.5, 6.6, HAlign::Left},
        {u"Valor Unit."_s, 68.4, 15.9, HAlign::Right},
        {u"Desconto"_s, 85.0, 14.0, HAlign::Right},
        {u"Valor IPI"_s, 99.4, 13.5, HAlign::Right},
        {u"Frete"_s, 113.5, 11.6, HAlign::Right},
        {u"Desp. Aces."_s, 125.6, 17.2, HAlign::Right},
        {u"Desc. Nota"_s, 143.4, 15.6, HAlign::Right},
        {u"Total"_s, 159.2, 16.4, HAlign::Right},
        {u"CFOP"_s, 176.4, 8.2, HAlign::Right},
        {u"CST"_s, 185.4, 6.1, HAlign::Right},
        {u"Aliq."_s, 191.7, 8.5, HAlign::Right},
        {u"Redução"_s, 200.5, 13.0, HAlign::Right},
        {u"CST"_s, 214.3, 7.1, HAlign::Right},
        {u"Aliq."_s, 222.0, 8.5, HAlign::Right},
        {u"Aliq."_s, 231.0, 8.5, HAlign::Right},
        {u"Redução"_s, 239.9, 12.4, HAlign::Right},
        {u"CST"_s, 253.0, 6.3, HAlign::Right},
        {u"Aliq."_s, 259.6, 8.5, HAlign::Right},
        {u"CST"_s, 269.1, 6.9, HAlign::Right},
        {u"Aliq."_s, 276.5, 6.6, HAlign::Right}, // over its right-aligned rates, clear of "CST"
    };
    for (const Text& c : columns)
        placeLabel(*ppRegion2, nextLabel(), c, 59.3, caption);
    ppRegion2->addLine(u"ppLine5"_s, 0, 63.2, bandWidth);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildItemLine() {
    report::Band* band = ppRelatorio.detail();
    band->setName(u"ppDetailBand1"_s);
    band->setHeight(10.3);
    band->setStretch(true);
    // Runs before each item line prints, while Q_Relatorio stands on that item's row.
    band->setBeforePrint([this] { ppDetailBand1BeforePrint(); });
    const Font value = Font::arial(7);
    // The list holds two discounts: DESCONTO_ITEM prints under "Desconto", while DESCONTOS, under
    // "Desc. Nota", is the field the invoice header shows as the invoice's discount. Rates and
    // codes carry no display pattern, unlike quantities and amounts.
    const Text fields[] = {
        {u"CODIGO_MATERIAL"_s, 1.1, 11.1, HAlign::Right},
        {u"CODIGO_ALMOXARIFADO"_s, 39.1, 10.3, HAlign::Left},
        {u"QUANTIDADE"_s, 49.9, 10.8, HAlign::Right, money},
        {u"CODIGO_UNIDADE_MEDIDA"_s, 61.5, 6.6, HAlign::Left},
        {u"VALOR_UNITARIO_ITEM"_s, 68.4, 15.9, HAlign::Right, money},
        {u"DESCONTO_ITEM"_s, 85.0, 14.0, HAlign::Right, money},
        {u"ITEM_IPI"_s, 99.4, 13.5, HAlign::Right, money},
        {u"VALOR_FRETE_ITEM"_s, 113.5, 11.6, HAlign::Right, money},
        {u"DESPESAS_ACESSORIAS_ITEM"_s, 125.6, 17.2, HAlign::Right, money},
        {u"DESCONTOS"_s, 143.4, 15.6, HAlign::Right, money},
        {u"VALOR_TOTAL_ITEM"_s, 159.4, 16.4, HAlign::Right, money},
        {u"CODIGO_NATUREZA_OPERACAO"_s, 176.4, 8.2, HAlign::Right},
        {u"SITUACAO_TRIBUTARIA_ICMS"_s, 185.5, 6.6, HAlign::Right},
        {u"ALIQUOTA_ICMS_NFE"_s, 191.8, 8.5, HAlign::Right},
        {u"REDUCAO_ICMS"_s, 200.8, 13.0, HAlign::Right},
        {u"SITUACAO_TRIBUTARIA_IPI"_s, 214.3, 7.1, HAlign::Right},
        {u"ALIQUOTA_IPI_NFE"_s, 222.0, 8.5, HAlign::Right},
        {u"ALIQUOTA_ICMS_ST"_s, 231.0, 8.5, HAlign::Right},
        {u"ALIQUOTA_REDUCAO_ICMS_ST"_s, 240.0, 12.4, HAlign::Right},
        {u"SITUACAO_TRIBUTARIA_PIS"_s, 253.2, 6.1, HAlign::Right},
        {u"ALIQUOTA_PIS"_s, 259.6, 9.3, HAlign::Right},
        {u"SITUACAO_TRIBUTARIA_COFINS"_s, 269.1, 6.9, HAlign::Right},
        {u"ALIQUOTA_COFINS"_s, 276.5, 6.6, HAlign::Right},
    };
    int number = 101;
    for (const Text& f : fields) {
        placeField(*band, u"ppDBText"_s + QString::number(number++), f, 0.0, value);
        // The material code becomes ppDBText101, then the counter skips 102 and goes on with 103
        // for the store code, up to 124 for the COFINS rate. Without the skip, the name memo would
        // share its name with another field.
        if (number == 102)
            number++; // the name's, below
    }
    // Long names wrap at their words; the line grows and is kept whole on one page.
    report::DBMemo* name =
        band->addDBMemo(u"ppDBText102"_s, u"NOME_MATERIAL"_s, nameLeft, 0.0, nameWidth, 3.0);
    name->setFont(value);
    name->setStretch(true);
    // The cost objects lie in this same band, so the setting covers them along with the item's own
    // line.
    band->setKeepTogether(true);
    ppSubReport3 = band->addSubReport(u"ppSubReport3"_s, 0, 4.0, bandWidth, 5.6);
    // A name of one line ends at 3.0, above the sub-report's top at 4.0. A name that wraps goes
    // beyond that, and the cost objects must move down with it or print over its later lines.
    ppSubReport3->setShiftRelativeTo(name);
    buildItemCosts(*ppSubReport3);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildInvoiceFooter() {
    report::Group* ppGroup1 = ppRelatorio.findGroup(u"ppGroup1");
    report::Band* band = ppGroup1->footer();
    band->setName(u"ppGroupFooterBand1"_s);
    band->setHeight(10.1);
    band->setStretch(true);
    band->addLine(u"ppLine6"_s, 0.3, 0.0, 282.8, 0.5);
    placeLabel(*band, u"ppLabel80"_s, {u"Total"_s, 1.3, 0, HAlign::Left}, 0.5,
               Font::arial(7, Font::Bold));
    // The totals are wider than their columns to hold larger sums, but end at the same right edge:
    // 42.7 + 18.0 and 49.9 + 10.8 both give 60.7 for the quantity. The extra width reaches to the
    // left.
    const Text sums[] = {
        {u"QUANTIDADE"_s, 42.7, 18.0, HAlign::Right, u"#,0.00;-#,0.00"_s},
        {u"VALOR_TOTAL_ITEM"_s, 157.8, 18.0, HAlign::Right, u"#,0.00;-#,0.00"_s},
    };
    int number = 1;
    for (const Text& s : sums) {
        report::DBCalc* sum = band->addDBCalc(u"ppDBCalc"_s + QString::number(number++), s.text,
                                              s.left, 0.5, s.width);
        sum->setAlignment(s.alignment);
        sum->setFont(Font::arial(7));
        sum->setDisplayFormat(s.format);
        // Restarts the sum with each invoice. With items of 10 and 20 on one invoice and 5 on the
        // next, the second footer shows 5; without the reset it would show 35.
        sum->setResetGroup(ppGroup1);
    }
    // The distribution follows the invoice's last item, and its query Q_Resumo_Distribuicao must
    // hold that invoice's rows by then.
    ppSubReport1 = band->addSubReport(u"ppSubReport1"_s, 0, 5.0, bandWidth, 5.0);
    buildDistribution(*ppSubReport1);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildPageFooter() {
    report::Band* band = ppRelatorio.pageFooter();
    band->setName(u"ppFooterBand1"_s);
    band->setHeight(13.0);
    const Font regular = Font::arial(10);
    const Font italic = Font::arial(10, Font::Italic);
    band->addLine(u"ppLine7"_s, 0, 0.5, bandWidth);
    placeLabel(*band, u"ppLabel81"_s, {u"TORVENNA Software"_s, 0.8, 0, HAlign::Left}, 1.3, regular);
    // "Usuário" is what prints until other text is set through this member.
    ppNomeUsuario =
        placeLabel(*band, u"ppNomeUsuario"_s, {u"Usuário"_s, 68.5, 0, HAlign::Left}, 1.3, italic);
    placeLabel(*band, u"ppLabel82"_s, {u"Emissão"_s, 162.2, 0, HAlign::Left}, 1.3, italic);
    report::SystemVariable* printed = band->addSystemVariable(
        u"ppSystemVariable1"_s, report::SystemVariable::Type::PrintDateTime, 177.3, 1.3);
    // Here mm is the month, so the minutes are written nn.
    printed->setDisplayFormat(u"dd/mm/yyyy hh:nn"_s);
    printed->setFont(italic);
    placeLabel(*band, u"ppLabel83"_s, {u"Página"_s, 264.4, 0, HAlign::Left}, 1.3, italic);
    band->addSystemVariable(u"ppSystemVariable2"_s, report::SystemVariable::Type::PageNumber, 278.4,
                            1.3)
        ->setFont(italic);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildTaxSummary(report::SubReport& sub) {
    report::Report& child = sub.report();
    child.setName(u"ppChildReport2"_s);
    child.setPipeline(&ppBDEPipeline3);
    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    child.title()->setHeight(5.6);
    placeLabel(*child.title(), u"ppLabel40"_s, {u"Tributações"_s, 1.3, 76.2, HAlign::Left}, 0.8,
               caption);

    // The rows are grouped by CFOP and, within it, by ORDEM2, and Q_Tributacao must return them in
    // that order. A tax line is the header of the inner group, not a detail band: adjacent rows
    // with the same CFOP and ORDEM2 give one line.
    report::Group* cfop = child.addGroup(u"ppGroup2"_s, u"CODIGO_NATUREZA_OPERACAO"_s);
    cfop->setKeepTogether(true);
    cfop->header()->setName(u"ppGroupHeaderBand2"_s);
    cfop->header()->setBeforePrint([this] { ppGroupHeaderBand2BeforePrint(); });
    report::Group* line = child.addGroup(u"ppGroup3"_s, u"ORDEM2"_s);
    line->setKeepTogether(true);
    report::Band* band = line->header();
    band->setName(u"ppGroupHeaderBand3"_s);
    band->setHeight(5.0);
    band->setAfterPrint([this] { ppGroupHeaderBand3AfterPrint(); });

    // Kept as a member, unlike the other fields of the line, so that the CFOP's text can be
    // changed between lines. The outer header's event comes before the first line of a CFOP and
    // the inner header's after each line.
    ppDBText33 =
        placeField(*band, u"ppDBText33"_s, {u"DESC_CFOP"_s, 4.0, 16.9, HAlign::Left}, 0.8, value);
    // A tax kind's name stays on its line, in a smaller size when long ("INSS RETIDO").
    placeField(*band, u"ppDBText34"_s, {u"DESCRICAO"_s, 21.5, 14.9, HAlign::Left}, 0.8, value)
        ->setShrinkToFit(true);
    placeField(*band, u"ppDBText35"_s, {u"CODIGO_SITUACAO_TRIBUTARIA"_s, 37.9, 6.6, HAlign::Left},
               0.8, value);
    const std::pair<Text, Text> amounts[] = {
        {{u"Base:"_s, 46.0, 8.7, HAlign::Right},
         {u"BASE_TRIBUTADA"_s, 55.8, 22.5, HAlign::Right, money}},
        {{u"Alíquota:"_s, 80.7, 13.2, HAlign::Right},
         {u"ALIQUOTA_TRIBUTADA"_s, 94.7, 13.0, HAlign::Right, u"0.00 %"_s}},
        {{u"Imposto:"_s, 109.3, 13.5, HAlign::Right},
         {u"IMPOSTO_TRIBUTADA"_s, 124.1, 22.5, HAlign::Right, money}},
        {{u"Isentas:"_s, 147.9, 12.4, HAlign::Right},
         {u"BASE_ISENTAS"_s, 161.9, 22.5, HAlign::Right, money}},
        {{u"Outras:"_s, 186.5, 10.3, HAlign::Right},
         {u"BASE_OUTRAS"_s, 198.7, 22.5, HAlign::Right, money}},
    };
    // Continues after ppLabel40 and ppDBText35, which are placed above, giving ppLabel41 to
    // ppLabel45 and ppDBText36 to ppDBText40.
    int labels = 41;
    int texts = 36;
    for (const auto& [c, v] : amounts) {
        placeLabel(*band, u"ppLabel"_s + QString::number(labels++), c, 0.8, caption);
        placeField(*band, u"ppDBText"_s + QString::number(texts++), v, 0.8, value);
    }
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildDistribution(report::SubReport& sub) {
    report::Report& child = sub.report();
    child.setName(u"ppChildReport1"_s);
    child.setPipeline(&ppBDEPipeline2);
    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    // The headings sit in the title band, which prints once when the child report starts, so they
    // appear once per invoice and not with each row.
    report::Band* title = child.title();
    title->setHeight(14.8);
    placeLabel(*title, u"ppLabel50"_s, {u"Distribuição Financeira"_s, 1.6, 76.2, HAlign::Left}, 2.4,
               caption);
    title->addLine(u"ppLine8"_s, 0, 9.5, 168.5);
    placeLabel(*title, u"ppLabel51"_s, {u"Conta Contábil"_s, 1.3, 21.7, HAlign::Right}, 10.1,
               caption);
    placeLabel(*title, u"ppLabel52"_s, {u"Objeto de Custo"_s, 73.0, 24.3, HAlign::Left}, 10.1,
               caption);
    placeLabel(*title, u"ppLabel53"_s, {u"Valor"_s, 156.1, 11.4, HAlign::Right}, 10.1, caption);
    title->addLine(u"ppLine9"_s, 0, 14.0, 168.5);

    report::Band* detail = child.detail();
    // Exactly one line of text: a memo at 0.3 with a height of 3.7 ends at 4.0. The band grows
    // beyond this when an account or cost object wraps.
    detail->setHeight(4.0);
    // The field names are column names of the result, spaces included, so a statement given to
    // Q_Resumo_Distribuicao must return columns called exactly this. The column headed "Conta
    // Contábil" prints the field "Empenho".
    wrappedField(*detail, u"ppDBText50"_s, {u"Empenho"_s, 1.3, 69.8, HAlign::Left}, 0.3, value);
    wrappedField(*detail, u"ppDBText51"_s, {u"Objeto de Custo"_s, 73.0, 69.8, HAlign::Left}, 0.3,
                 value);
    placeField(*detail, u"ppDBText52"_s, {u"Valor"_s, 145.0, 22.5, HAlign::Right, money}, 0.3,
               value);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildItemCosts(report::SubReport& sub) {
    report::Report& child = sub.report();
    child.setName(u"ppChildReport3"_s);
    // Runs once per item line, so Q_Objeto_Custo_Empenho must hold the cost objects of the current
    // item, not those of the whole invoice.
    child.setPipeline(&ppBDEPipeline4);
    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    report::Band* title = child.title();
    title->setHeight(3.7);
    placeLabel(*title, u"ppLabel60"_s, {u"Objeto de Custo"_s, 12.4, 24.3, HAlign::Left}, 0.0,
               caption);
    placeLabel(*title, u"ppLabel61"_s, {u"Conta Contábil"_s, 84.1, 21.4, HAlign::Right}, 0.0,
               caption);
    // Heading of the column that ppDBText48 fills, at the same left position of 155.6. Both are
    // members, so an event can change them together; hiding one alone would leave a heading
    // without values or values without a heading.
    ppLabel32 =
        placeLabel(*title, u"ppLabel32"_s, {u"Bem"_s, 155.6, 14.3, HAlign::Left}, 0.0, caption);
    placeLabel(*title, u"ppLabel62"_s, {u"Valor da Conta Contábil"_s, 218.8, 34.4, HAlign::Right},
               0.0, caption);

    report::Band* detail = child.detail();
    detail->setHeight(5.6);
    // The order is the reverse of the financial distribution: here the cost object comes first and
    // the account second. The amount's field is also named differently, "Valor do Empenho" instead
    // of "Valor".
    wrappedField(*detail, u"ppDBText45"_s, {u"Objeto de Custo"_s, 12.4, 69.8, HAlign::Left}, 0.3,
                 value);
    wrappedField(*detail, u"ppDBText46"_s, {u"Empenho"_s, 84.1, 69.8, HAlign::Left}, 0.3, value);
    ppDBText48 =
        wrappedField(*detail, u"ppDBText48"_s, {u"BEM"_s, 155.6, 61.6, HAlign::Left}, 0.3, value);
    placeField(*detail, u"ppDBText47"_s, {u"Valor do Empenho"_s, 230.5, 22.5, HAlign::Right, money},
               0.0, value);
}
