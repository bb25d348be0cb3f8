// The layout of the check report: A4 landscape, positions in mm from the left margin and
// the top of each band, Arial throughout.

#include "RelatorioConferenciaNotaEntrada.h"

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

namespace {

constexpr double bandWidth = 284.3; // in mm
const QString money = u"#,0.00;(#,0.00)"_s;

// A fixed text or a field in a row of captions and values.
struct Text {
    QString text; // the caption, or the field name
    HAlign alignment;
    double left;  // in mm
    double width; // in mm; 0: sized to the text
    QString format = QString();
};

report::Label* label(report::ElementContainer& into, const QString& name, const Text& t, double top,
                     const Font& font) {
    report::Label* l = into.addLabel(name, t.text, t.left, top, t.width);
    l->setAlignment(t.alignment);
    l->setFont(font);
    if (t.width == 0)
        l->setAutoSize(true);
    return l;
}

report::DBText* field(report::ElementContainer& into, const QString& name, const Text& t,
                      double top, const Font& font) {
    report::DBText* f = into.addDBText(name, t.text, t.left, top, t.width);
    f->setAlignment(t.alignment);
    f->setFont(font);
    f->setDisplayFormat(t.format);
    return f;
}

// A thin vertical rule drawn as a narrow filled rectangle.
void verticalRule(report::ElementContainer& into, const QString& name, double left, double top,
                  double height) {
    report::Shape* rule = into.addShape(name, left, top, 0.2, height);
    rule->setBrush(Qt::black);
    rule->setPenWidth(0);
}

} // namespace

void TF_Relatorio_Conferencia_Nota_Entrada::buildRelatorio() {
    ppRelatorio.setName(u"ppRelatorio"_s);
    ppRelatorio.setDocumentName(u"Conferência Notas Entrada"_s);
    ppRelatorio.pageSetup() = report::PageSetup::a4(QPageLayout::Landscape);
    ppRelatorio.setPipeline(&ppBDEPipeline1);
    ppRelatorio.setBeforePrint([this] { ppRelatorioBeforePrint(); });

    buildPageHeader();
    report::Group* ppGroup1 = ppRelatorio.addGroup(u"ppGroup1"_s, u"SEQUENCIAL_NOTA_ENTRADA"_s);
    ppGroup1->setNewPage(true);
    // One outline entry per invoice: its number and who it came from.
    ppGroup1->setOutlineCaption([this]() -> QString {
        return u"Nota "_s + Q_Relatorio.fieldByName(u"NOTA_ENTRADA_COMPLEMENTO"_s).asString() +
               u" - "_s + Q_Relatorio.fieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).asString();
    });
    buildInvoiceHeader();
    buildItemLine();
    buildInvoiceFooter();
    ppRelatorio.summary()->setBeforePrint([this] { ppSummaryBand1BeforePrint(); });
    buildPageFooter();
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildPageHeader() {
    report::Band* band = ppRelatorio.pageHeader();
    band->setName(u"ppHeaderBand1"_s);
    band->setHeight(41.8);
    band->setBeforePrint([this] { ppHeaderBand1BeforePrint(); });

    ppImage1 = band->addImage(u"ppImage1"_s, 1.1, 0.5, 47.9, 16.1);
    ppImage1->setStretch(true);
    ppImage1->setCentered(true);
    ppImage1->setMaintainAspectRatio(false);
    label(*band, u"ppLabel1"_s, {u"Conferência Notas Entrada"_s, HAlign::Right, 207.2, 69.8}, 10.3,
          Font::arial(14, Font::Bold));
    band->addLine(u"ppLine1"_s, 0, 16.9, bandWidth);

    const Font caption = Font::arial(8, Font::Bold | Font::Italic);
    const Font value = Font::arial(8, Font::Italic);
    struct HeaderLine {
        Text caption;
        double top; // in mm
    };
    const HeaderLine lines[] = {
        {{u"Empresa:"_s, HAlign::Right, 6.1, 20.3}, 18.0},
        {{u"Fornecedor:"_s, HAlign::Right, 0.3, 26.2}, 22.5},
        {{u"Categoria:"_s, HAlign::Right, 1.1, 25.4}, 27.0},
        {{u"Nota:"_s, HAlign::Right, 13.8, 12.7}, 31.5},
        {{u"Período:"_s, HAlign::Right, 6.1, 20.3}, 36.0},
    };
    report::Label** values[] = {&ppLabel2, &ppLabel3, &ppLabel4, &ppLabel5, &ppLabel6};
    int number = 7;
    for (int i = 0; i < 5; ++i) {
        label(*band, u"ppLabel"_s + QString::number(number++), lines[i].caption, lines[i].top,
              caption);
        *values[i] = label(*band, u"ppLabel"_s + QString::number(i + 2),
                           {QString(), HAlign::Left, 29.4, 0}, lines[i].top, value);
    }
    report::Shape* codeBox = band->addShape(u"ppShape1"_s, 270.8, 36.0, 13.8, 4.7);
    codeBox->setBrush(QColor(215, 215, 215));
    codeBox->setPenWidth(0);
    label(*band, u"ppLabel12"_s, {u"SUP055"_s, HAlign::Right, 271.1, 12.6}, 36.5,
          Font::arial(9, Font::Bold));
    band->addLine(u"ppLine2"_s, 0, 41.3, bandWidth);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildInvoiceHeader() {
    report::Band* band = ppRelatorio.findGroup(u"ppGroup1")->header();
    band->setName(u"ppGroupHeaderBand1"_s);
    band->setHeight(63.8);
    band->setStretch(true);
    band->setBeforePrint([this] { ppGroupHeaderBand1BeforePrint(); });
    band->setAfterPrint([this] { ppGroupHeaderBand1AfterPrint(); });

    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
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
        {{u"Fornecedor:"_s, HAlign::Right, 1.3, 18.3},
         {u"FORNECEDOR"_s, HAlign::Left, 20.9, 101.3}},
        {{u"Endereço:"_s, HAlign::Right, 124.1, 15.1},
         {u"ENDERECO_FORNECEDOR"_s, HAlign::Left, 140.2, 79.9}},
        {{u"Fone:"_s, HAlign::Right, 222.5, 8.7},
         {u"FONE_FORNECEDOR"_s, HAlign::Left, 232.3, 23.5}},
    };
    for (const auto& [c, v] : party) {
        label(*band, nextLabel(), c, 0.3, caption);
        field(*band, nextText(), v, 0.5, value);
    }
    label(*band, nextLabel(), {u"Banco:"_s, HAlign::Right, 10.1, 9.5}, 4.8, caption);
    field(*band, nextText(), {u"BANCO"_s, HAlign::Left, 20.4, 17.2}, 4.8, value);
    label(*band, nextLabel(), {u"Agência:"_s, HAlign::Right, 127.3, 11.9}, 4.8, caption);
    field(*band, nextText(), {u"CODIGO_AGENCIA"_s, HAlign::Right, 140.0, 7.9}, 4.8, value);
    ppLabel30 = label(*band, u"ppLabel30"_s, {u" - "_s, HAlign::Left, 148.7, 2.6}, 4.8, value);
    field(*band, nextText(), {u"DIGITO_AGENCIA"_s, HAlign::Left, 152.1, 5.3}, 4.8, value);
    label(*band, nextLabel(), {u"Conta:"_s, HAlign::Left, 222.2, 9.0}, 4.8, caption);
    field(*band, nextText(), {u"CONTA_CORRENTE_FORNECEDOR"_s, HAlign::Center, 232.0, 15.3}, 4.8,
          value);
    ppLabel31 = label(*band, u"ppLabel31"_s, {u" - "_s, HAlign::Left, 248.2, 2.6}, 4.8, value);
    field(*band, nextText(), {u"DIGITO_CONTA_CORRENTE"_s, HAlign::Left, 251.6, 4.8}, 4.8, value);

    // The invoice's figures: captions above values.
    const std::pair<Text, Text> figures[] = {
        {{u"Empresa"_s, HAlign::Left, 1.3, 14.3}, {u"CODIGO_EMPRESA"_s, HAlign::Center, 1.3, 14.3}},
        {{u"Nota Entrada"_s, HAlign::Right, 28.8, 20.4},
         {u"NOTA_ENTRADA"_s, HAlign::Right, 17.7, 33.1}},
        {{u"Espécie"_s, HAlign::Left, 53.2, 15.1}, {u"ESPECIE"_s, HAlign::Left, 53.2, 17.7}},
        {{u"Série"_s, HAlign::Left, 73.3, 9.8}, {u"SERIE"_s, HAlign::Left, 73.3, 13.8}},
        {{u"Emissão"_s, HAlign::Left, 89.7, 14.3},
         {u"DATA_EMISSAO"_s, HAlign::Left, 89.7, 23.5, u"dd/mm/yyyy"_s}},
        {{u"Entrada"_s, HAlign::Left, 116.4, 14.3},
         {u"DATA_ENTRADA"_s, HAlign::Left, 116.4, 23.5, u"dd/mm/yyyy"_s}},
        {{u"Total Produtos"_s, HAlign::Right, 142.9, 23.3},
         {u"TOTAL_PRODUTOS"_s, HAlign::Right, 142.6, 23.5, money}},
        {{u"Desconto"_s, HAlign::Right, 175.7, 14.3},
         {u"DESCONTOS"_s, HAlign::Right, 167.7, 22.2, money}},
        {{u"Frete"_s, HAlign::Right, 200.8, 14.3}, {u"FRETE"_s, HAlign::Right, 191.6, 23.5, money}},
        {{u"Desp. Acessórias"_s, HAlign::Right, 217.2, 26.7},
         {u"DESPESAS_ACESSORIAS"_s, HAlign::Right, 220.4, 23.5, money}},
        {{u"Valor Total"_s, HAlign::Right, 253.2, 16.4},
         {u"VALOR_TOTAL"_s, HAlign::Right, 246.1, 23.5, money}},
    };
    for (const auto& [c, v] : figures) {
        label(*band, nextLabel(), c, 9.5, caption);
        field(*band, nextText(), v, 14.0, value);
    }
    label(*band, nextLabel(), {u"Categoria:"_s, HAlign::Left, 1.3, 15.9}, 18.8, caption);
    field(*band, nextText(), {u"CATEGORIA"_s, HAlign::Left, 18.3, 81.0}, 18.8, value);

    ppSubReport2 = band->addSubReport(u"ppSubReport2"_s, 0, 24.3, bandWidth, 6.0);
    buildTaxSummary(*ppSubReport2);

    // Purchase orders and due dates, below the tax summary.
    report::Region* ppRegion1 = band->addRegion(u"ppRegion1"_s, 1.1, 31.2, 282.0, 18.0);
    ppRegion1->setShiftRelativeTo(ppSubReport2);
    label(*ppRegion1, nextLabel(), {u"Ordem Compra"_s, HAlign::Left, 2.4, 0}, 33.1, caption);
    label(*ppRegion1, nextLabel(), {u"Vencimento"_s, HAlign::Left, 108.9, 0}, 33.1, caption);
    ppDBMemo1 = ppRegion1->addDBMemo(u"ppDBMemo1"_s, u"DESC_ORDEM_COMPRA"_s, 2.3, 37.8, 105.6, 3.7);
    ppDBMemo1->setFont(value);
    ppDBMemo1->setWrapMode(report::Memo::WrapMode::Anywhere);
    ppDBMemo1->setStretch(true);
    ppDBMemo2 = ppRegion1->addDBMemo(u"ppDBMemo2"_s, u"VENCIMENTO"_s, 108.9, 37.8, 61.4, 3.7);
    ppDBMemo2->setFont(value);
    ppDBMemo2->setWrapMode(report::Memo::WrapMode::Word);
    ppDBMemo2->setStretch(false);

    // Column headings of the item lines, below the orders.
    report::Region* ppRegion2 = band->addRegion(u"ppRegion2"_s, 0.0, 50.0, bandWidth, 14.3);
    ppRegion2->setShiftRelativeTo(ppRegion1);
    ppRegion2->addLine(u"ppLine3"_s, 0, 52.4, bandWidth);
    ppRegion2->addLine(u"ppLine4"_s, 185.1, 55.0, 98.0, 0.5);
    const Text groups[] = {
        {u"ICMS"_s, HAlign::Center, 193.9, 10.8},    {u"IPI"_s, HAlign::Center, 216.4, 10.8},
        {u"ICMS ST"_s, HAlign::Center, 234.7, 14.3}, {u"PIS"_s, HAlign::Center, 255.4, 10.8},
        {u"COFINS"_s, HAlign::Center, 270.2, 10.8},
    };
    for (const Text& g : groups)
        label(*ppRegion2, nextLabel(), g, 55.3, caption);
    struct Rule {
        double left, top, height; // in mm
    };
    const Rule rules[] = {{184.9, 55.0, 8.2}, {213.5, 55.3, 7.7}, {230.7, 55.3, 7.7},
                          {252.4, 55.0, 8.2}, {268.6, 55.3, 8.2}, {283.1, 55.0, 8.5}};
    int shapes = 2;
    for (const Rule& r : rules)
        verticalRule(*ppRegion2, u"ppShape"_s + QString::number(shapes++), r.left, r.top, r.height);
    const Text columns[] = {
        {u"Material"_s, HAlign::Right, 0.3, 11.9},
        {u"Nome"_s, HAlign::Left, 12.7, 25.9},
        {u"Almox."_s, HAlign::Left, 39.1, 10.3},
        {u"Qtde."_s, HAlign::Right, 49.9, 10.8},
        {u"Und."_s, HAlign::Left, 61.5, 6.6},
        {u"Valor Unit."_s, HAlign::Right, 68.4, 15.9},
        {u"Desconto"_s, HAlign::Right, 85.0, 14.0},
        {u"Valor IPI"_s, HAlign::Right, 99.4, 13.5},
        {u"Frete"_s, HAlign::Right, 113.5, 11.6},
        {u"Desp. Aces."_s, HAlign::Right, 125.6, 17.2},
        {u"Desc. Nota"_s, HAlign::Right, 143.4, 15.6},
        {u"Total"_s, HAlign::Right, 159.2, 16.4},
        {u"CFOP"_s, HAlign::Right, 176.4, 8.2},
        {u"CST"_s, HAlign::Right, 185.4, 6.1},
        {u"Aliq."_s, HAlign::Right, 191.7, 8.5},
        {u"Redução"_s, HAlign::Right, 200.5, 13.0},
        {u"CST"_s, HAlign::Right, 214.3, 7.1},
        {u"Aliq."_s, HAlign::Right, 222.0, 8.5},
        {u"Aliq."_s, HAlign::Right, 231.0, 8.5},
        {u"Redução"_s, HAlign::Right, 239.9, 12.4},
        {u"CST"_s, HAlign::Right, 253.0, 6.3},
        {u"Aliq."_s, HAlign::Right, 259.6, 8.5},
        {u"CST"_s, HAlign::Right, 269.1, 6.9},
        {u"Aliq."_s, HAlign::Left, 276.5, 6.6},
    };
    for (const Text& c : columns)
        label(*ppRegion2, nextLabel(), c, 59.3, caption);
    ppRegion2->addLine(u"ppLine5"_s, 0, 63.2, bandWidth);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildItemLine() {
    report::Band* band = ppRelatorio.detail();
    band->setName(u"ppDetailBand1"_s);
    band->setHeight(10.3);
    band->setStretch(true);
    band->setBeforePrint([this] { ppDetailBand1BeforePrint(); });
    const Font value = Font::arial(7);
    const Text fields[] = {
        {u"CODIGO_MATERIAL"_s, HAlign::Right, 1.1, 11.1},
        {u"NOME_MATERIAL"_s, HAlign::Left, 12.7, 25.9},
        {u"CODIGO_ALMOXARIFADO"_s, HAlign::Left, 39.1, 10.3},
        {u"QUANTIDADE"_s, HAlign::Right, 49.9, 10.8, money},
        {u"CODIGO_UNIDADE_MEDIDA"_s, HAlign::Left, 61.5, 6.6},
        {u"VALOR_UNITARIO_ITEM"_s, HAlign::Right, 68.4, 15.9, money},
        {u"DESCONTO_ITEM"_s, HAlign::Right, 85.0, 14.0, money},
        {u"ITEM_IPI"_s, HAlign::Right, 99.4, 13.5, money},
        {u"VALOR_FRETE_ITEM"_s, HAlign::Right, 113.5, 11.6, money},
        {u"DESPESAS_ACESSORIAS_ITEM"_s, HAlign::Right, 125.6, 17.2, money},
        {u"DESCONTOS"_s, HAlign::Right, 143.4, 15.6, money},
        {u"VALOR_TOTAL_ITEM"_s, HAlign::Right, 159.4, 16.4, money},
        {u"CODIGO_NATUREZA_OPERACAO"_s, HAlign::Right, 176.4, 8.2},
        {u"SITUACAO_TRIBUTARIA_ICMS"_s, HAlign::Right, 185.5, 6.6},
        {u"ALIQUOTA_ICMS_NFE"_s, HAlign::Right, 191.8, 8.5},
        {u"REDUCAO_ICMS"_s, HAlign::Right, 200.8, 13.0},
        {u"SITUACAO_TRIBUTARIA_IPI"_s, HAlign::Right, 214.3, 7.1},
        {u"ALIQUOTA_IPI_NFE"_s, HAlign::Right, 222.0, 8.5},
        {u"ALIQUOTA_ICMS_ST"_s, HAlign::Right, 231.0, 8.5},
        {u"ALIQUOTA_REDUCAO_ICMS_ST"_s, HAlign::Right, 240.0, 12.4},
        {u"SITUACAO_TRIBUTARIA_PIS"_s, HAlign::Right, 253.2, 6.1},
        {u"ALIQUOTA_PIS"_s, HAlign::Right, 259.6, 9.3},
        {u"SITUACAO_TRIBUTARIA_COFINS"_s, HAlign::Right, 269.1, 6.9},
        {u"ALIQUOTA_COFINS"_s, HAlign::Right, 276.5, 6.6},
    };
    int number = 101;
    for (const Text& f : fields)
        field(*band, u"ppDBText"_s + QString::number(number++), f, 0.0, value);
    ppSubReport3 = band->addSubReport(u"ppSubReport3"_s, 0, 4.0, bandWidth, 5.6);
    buildItemCosts(*ppSubReport3);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildInvoiceFooter() {
    report::Group* ppGroup1 = ppRelatorio.findGroup(u"ppGroup1");
    report::Band* band = ppGroup1->footer();
    band->setName(u"ppGroupFooterBand1"_s);
    band->setHeight(10.1);
    band->setStretch(true);
    band->addLine(u"ppLine6"_s, 0.3, 0.0, 282.8, 0.5);
    label(*band, u"ppLabel80"_s, {u"Total"_s, HAlign::Left, 1.3, 0}, 0.5,
          Font::arial(7, Font::Bold));
    const Text sums[] = {
        {u"QUANTIDADE"_s, HAlign::Right, 42.7, 18.0, u"#,0.00;-#,0.00"_s},
        {u"VALOR_TOTAL_ITEM"_s, HAlign::Right, 157.8, 18.0, u"#,0.00;-#,0.00"_s},
    };
    int number = 1;
    for (const Text& s : sums) {
        report::DBCalc* sum = band->addDBCalc(u"ppDBCalc"_s + QString::number(number++), s.text,
                                              s.left, 0.5, s.width);
        sum->setAlignment(s.alignment);
        sum->setFont(Font::arial(7));
        sum->setDisplayFormat(s.format);
        sum->setResetGroup(ppGroup1);
    }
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
    label(*band, u"ppLabel81"_s, {u"TORVENNA Software"_s, HAlign::Left, 0.8, 0}, 1.3, regular);
    ppNomeUsuario =
        label(*band, u"ppNomeUsuario"_s, {u"Usuário"_s, HAlign::Left, 68.5, 0}, 1.3, italic);
    label(*band, u"ppLabel82"_s, {u"Emissão"_s, HAlign::Left, 162.2, 0}, 1.3, italic);
    report::SystemVariable* printed = band->addSystemVariable(
        u"ppSystemVariable1"_s, report::SystemVariable::Type::PrintDateTime, 177.3, 1.3);
    printed->setDisplayFormat(u"dd/mm/yyyy hh:nn"_s);
    printed->setFont(italic);
    label(*band, u"ppLabel83"_s, {u"Página"_s, HAlign::Left, 264.4, 0}, 1.3, italic);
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
    label(*child.title(), u"ppLabel40"_s, {u"Tributações"_s, HAlign::Left, 1.3, 76.2}, 0.8,
          caption);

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

    ppDBText33 =
        field(*band, u"ppDBText33"_s, {u"DESC_CFOP"_s, HAlign::Left, 4.0, 16.9}, 0.8, value);
    field(*band, u"ppDBText34"_s, {u"DESCRICAO"_s, HAlign::Left, 21.5, 14.9}, 0.8, value);
    field(*band, u"ppDBText35"_s, {u"CODIGO_SITUACAO_TRIBUTARIA"_s, HAlign::Left, 37.9, 6.6}, 0.8,
          value);
    const std::pair<Text, Text> amounts[] = {
        {{u"Base:"_s, HAlign::Right, 46.0, 8.7},
         {u"BASE_TRIBUTADA"_s, HAlign::Right, 55.8, 22.5, money}},
        {{u"Alíquota:"_s, HAlign::Right, 80.7, 13.2},
         {u"ALIQUOTA_TRIBUTADA"_s, HAlign::Right, 94.7, 13.0, u"0.00 %"_s}},
        {{u"Imposto:"_s, HAlign::Right, 109.3, 13.5},
         {u"IMPOSTO_TRIBUTADA"_s, HAlign::Right, 124.1, 22.5, money}},
        {{u"Isentas:"_s, HAlign::Right, 147.9, 12.4},
         {u"BASE_ISENTAS"_s, HAlign::Right, 161.9, 22.5, money}},
        {{u"Outras:"_s, HAlign::Right, 186.5, 10.3},
         {u"BASE_OUTRAS"_s, HAlign::Right, 198.7, 22.5, money}},
    };
    int labels = 41;
    int texts = 36;
    for (const auto& [c, v] : amounts) {
        label(*band, u"ppLabel"_s + QString::number(labels++), c, 0.8, caption);
        field(*band, u"ppDBText"_s + QString::number(texts++), v, 0.8, value);
    }
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildDistribution(report::SubReport& sub) {
    report::Report& child = sub.report();
    child.setName(u"ppChildReport1"_s);
    child.setPipeline(&ppBDEPipeline2);
    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    report::Band* title = child.title();
    title->setHeight(14.8);
    label(*title, u"ppLabel50"_s, {u"Distribuição Financeira"_s, HAlign::Left, 1.6, 76.2}, 2.4,
          caption);
    title->addLine(u"ppLine8"_s, 0, 9.5, 168.5);
    label(*title, u"ppLabel51"_s, {u"Conta Contábil"_s, HAlign::Right, 1.3, 21.7}, 10.1, caption);
    label(*title, u"ppLabel52"_s, {u"Objeto de Custo"_s, HAlign::Left, 73.0, 24.3}, 10.1, caption);
    label(*title, u"ppLabel53"_s, {u"Valor"_s, HAlign::Right, 156.1, 11.4}, 10.1, caption);
    title->addLine(u"ppLine9"_s, 0, 14.0, 168.5);

    report::Band* detail = child.detail();
    detail->setHeight(4.0);
    field(*detail, u"ppDBText50"_s, {u"Empenho"_s, HAlign::Left, 1.3, 69.8}, 0.3, value);
    field(*detail, u"ppDBText51"_s, {u"Objeto de Custo"_s, HAlign::Left, 73.0, 69.8}, 0.3, value);
    field(*detail, u"ppDBText52"_s, {u"Valor"_s, HAlign::Right, 145.0, 22.5, money}, 0.3, value);
}

void TF_Relatorio_Conferencia_Nota_Entrada::buildItemCosts(report::SubReport& sub) {
    report::Report& child = sub.report();
    child.setName(u"ppChildReport3"_s);
    child.setPipeline(&ppBDEPipeline4);
    const Font caption = Font::arial(8, Font::Bold);
    const Font value = Font::arial(8);
    report::Band* title = child.title();
    title->setHeight(3.7);
    label(*title, u"ppLabel60"_s, {u"Objeto de Custo"_s, HAlign::Left, 12.4, 24.3}, 0.0, caption);
    label(*title, u"ppLabel61"_s, {u"Conta Contábil"_s, HAlign::Right, 84.1, 21.4}, 0.0, caption);
    ppLabel32 = label(*title, u"ppLabel32"_s, {u"Bem"_s, HAlign::Left, 155.6, 14.3}, 0.0, caption);
    label(*title, u"ppLabel62"_s, {u"Valor da Conta Contábil"_s, HAlign::Right, 218.8, 34.4}, 0.0,
          caption);

    report::Band* detail = child.detail();
    detail->setHeight(5.6);
    field(*detail, u"ppDBText45"_s, {u"Objeto de Custo"_s, HAlign::Left, 12.4, 69.8}, 0.3, value);
    field(*detail, u"ppDBText46"_s, {u"Empenho"_s, HAlign::Left, 84.1, 69.8}, 0.3, value);
    ppDBText48 = field(*detail, u"ppDBText48"_s, {u"BEM"_s, HAlign::Left, 155.6, 61.6}, 0.3, value);
    field(*detail, u"ppDBText47"_s, {u"Valor do Empenho"_s, HAlign::Right, 230.5, 22.5, money}, 0.0,
          value);
}
