/*
 * Shows the rows of korva_fis.inconsistencia_contabilizacao in a grid and prints them as a report,
 * both fed by the one query Q_Inconsistencia. The constructor sets the SQL, attaches the grid and
 * the report's pipeline while the query is still closed, and opens it last. FormCreate then
 * fetches the company name and the period into two strings, which RelatorioBeforePrint copies into
 * the report's header labels. A click on B_Imprime turns Relatorio into a document and prints it
 * on a printer that the screen keeps for later clicks.
 */
#include "InconsistencyListing.h"

#include "DBText.h"
#include "DatabaseRoutines.h"
#include "DateTimeFormat.h"
#include "Document.h"
#include "GuardedClick.h"
#include "Label.h"
#include "Memo.h"
#include "Panel.h"
#include "PrinterOutput.h"
#include "SpeedButton.h"
#include "TableView.h"

#include <QFrame>
#include <QHeaderView>
#include <QPrinter>
#include <QTableView>

namespace {

// The listing's rules run past the right margin, as designed, in mm.
constexpr double ruleWidth = 202.142;

// Formats only the date part of the converted day count, so a time of day carried in the value
// does not reach the text.
QString shortDate(double dayCount) {
    return format::dateToStr(format::fromDayCount(dayCount).date());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* AOwner)
    : TF_Single_Form5(AOwner) {
    setObjectName(u"F_ProcessarContabilizacaoInconsistencia"_qs);
    setWindowTitle(u"Inconsistências Contábeis"_qs);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setClientSize(885, 560);

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(u"ToolButton1"_qs);
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setGeometry(66, 0, 8, 26);

    // Starts at 74, where the divider ends (66 + 8); moving one means moving the other.
    B_Imprime = new ui::SpeedButton(u"B_Imprime"_qs, u"&Imprime"_qs, ToolBar1);
    B_Imprime->setGeometry(74, 0, 65, 26);
    B_Imprime->setHint(u"Imprimir o relatório"_qs);
    B_Imprime->setNavyBold();
    ui::onClick(B_Imprime, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // The select keeps the full descricao_erro, through i.*, for the printed memo and adds
    // descricao, its first 250 characters, for the grid's single-line column. The order by sets
    // the row order of grid and printout alike.
    Q_Inconsistencia.setSql({
        u"select i.*,"_qs,
        u"       substr(i.descricao_erro, 1, 250) descricao"_qs,
        u"  from korva_fis.inconsistencia_contabilizacao i"_qs,
        u" order by i.data, i.especie"_qs,
    });
    buildGrid();
    buildRelatorio();
    // The query is open from the screen's creation on; a failure fails the creation.
    Q_Inconsistencia.open();
}

// Defined here because m_printer's unique_ptr needs the complete QPrinter type to delete it, and
// the header only forward-declares that class.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::buildGrid() {
    cxGrid1DBTableView1 = new ui::TableView(u"cxGrid1DBTableView1"_qs, this);
    alignClient(cxGrid1DBTableView1);
    struct Column {
        QStringView field;
        QStringView caption;
        int width; // in pixels; 0: the rest of the view's width
    };
    // The fixed widths add up to 491 pixels, so in the initial 885 pixel client area the
    // description gets roughly the remaining 394.
    constexpr Column columns[] = {
        {u"CODIGO_EMPRESA", u"Empresa", 76},
        {u"DATA", u"Data", 74},
        {u"CHAVE", u"Chave", 69},
        {u"ESPECIE", u"Espécie", 126},
        {u"DOCUMENTO", u"Documento", 146},
        {u"DESCRICAO", u"Descrição", 0},
    };
    for (const Column& c : columns) {
        ui::TableColumn column =
            cxGrid1DBTableView1->addColumn(u"cxGrid1DBTableView1"_qs + c.field);
        column.setFieldName(c.field.toString());
        column.setCaption(c.caption.toString());
        column.setHeaderAlignment(Qt::AlignCenter);
        // A width of 0 sets nothing here: the column gets its room from setStretchLastSection
        // below, which works on the last column only, so the 0 entry has to stay at the end of the
        // table.
        if (c.width > 0)
            column.setWidth(c.width);
    }
    cxGrid1DBTableView1->column(0).setFooterSummary(ui::FooterSummary::Count, u"Total:,0"_qs);
    cxGrid1DBTableView1->setFooterVisible(true);
    cxGrid1DBTableView1->grid()->horizontalHeader()->setStretchLastSection(true);
    // Attached after the columns have their field names; the query has its SQL but is opened only
    // when the constructor ends.
    cxGrid1DBTableView1->setDataSet(&Q_Inconsistencia);
}

// Lays out the report once, from the constructor. Each position is in millimetres within its band,
// and the bands read their data through Q_Relatorio, which wraps the grid's own query.
void TF_ProcessarContabilizacaoInconsistencia::buildRelatorio() {
    using report::Font;
    using report::HAlign;
    Relatorio.setName(u"Relatorio"_qs);
    Relatorio.setDocumentName(u"Report"_qs);
    report::PageSetup& page = Relatorio.pageSetup();
    // The side margins leave 210.079 - 2 * 6.35 = 197.379 mm. The title's box ends inside that, at
    // 99.748 + 97.102 = 196.85, while the 202.142 mm rules pass it by 4.763 mm.
    page.paperSize = QSizeF(210.079, 296.863);
    page.orientation = QPageLayout::Portrait;
    page.margins = QMarginsF(6.35, 6.35, 6.35, 19.05); // left, top, right, bottom
    Relatorio.setPipeline(&Q_Relatorio);
    Relatorio.setBeforePrint([this] { RelatorioBeforePrint(nullptr); });

    report::Band* header = Relatorio.pageHeader();
    header->setHeight(38.1);
    auto* title = header->addLabel(u"ppLabel1"_qs, u"Relação Inconsistências Contabilização"_qs,
                                   99.748, 11.377, 97.102);
    title->setFont(Font::arial(14, Font::Bold));
    title->setAlignment(HAlign::Right);
    header->addLine(u"ppLine1"_qs, 0, 18.256, ruleWidth);
    const Font italic = Font::arial(9, Font::Italic);
    header->addLabel(u"ppLabel2"_qs, u"Empresa:"_qs, 0.794, 20.638)->setFont(italic);
    // The "-" captions are placeholders: the real texts do not exist until FormCreate has run, so
    // RelatorioBeforePrint puts them in.
    pplbEmpresa = header->addLabel(u"pplbEmpresa"_qs, u"-"_qs, 15.610, 20.638, 113.242);
    pplbEmpresa->setFont(italic);
    header->addLabel(u"ppLabel3"_qs, u"Período:"_qs, 2.117, 25.4)->setFont(italic);
    pplbPeriodo = header->addLabel(u"pplbPeriodo"_qs, u"-"_qs, 15.610, 25.4, 67.733);
    pplbPeriodo->setFont(italic);
    header->addLine(u"ppLine2"_qs, 0, 32.808, ruleWidth);
    struct Caption {
        QStringView text;
        double left; // in mm
    };
    constexpr Caption captions[] = {
        {u"Empresa", 0.794},  {u"Data", 13.229},      {u"Chave", 40.217},
        {u"Espécie", 49.477}, {u"Documento", 86.519}, {u"Descrição", 107.950},
    };
    // ppLabel1 to ppLabel3 are taken above, so the six captions become ppLabel4 to ppLabel9 and
    // the footer goes on with ppLabel10. A seventh caption would repeat the footer's name.
    int number = 4;
    for (const Caption& c : captions) {
        header
            ->addLabel(u"ppLabel"_qs + QString::number(number++), c.text.toString(), c.left, 33.338)
            ->setFont(Font::arial(8));
    }
    header->addLine(u"ppLine3"_qs, 0, 37.306, ruleWidth);

    report::Band* detail = Relatorio.detail();
    detail->setHeight(3.704);
    detail->setStretch(true);
    struct Field {
        QStringView name;
        double left;  // in mm
        double width; // in mm
        HAlign alignment;
    };
    // Right-aligned fields line up by their right edge, not by the caption's left: CHAVE starts at
    // 30.956 and ends at 48.419, under a caption that starts at 40.217.
    constexpr Field fields[] = {
        {u"CODIGO_EMPRESA", 0.529, 11.113, HAlign::Right},
        {u"DATA", 13.229, 16.933, HAlign::Left},
        {u"CHAVE", 30.956, 17.463, HAlign::Right},
        {u"ESPECIE", 49.213, 35.983, HAlign::Left},
        {u"DOCUMENTO", 86.519, 20.638, HAlign::Left},
    };
    for (const Field& f : fields) {
        auto* text =
            detail->addDBText(u"ppDBText"_qs + f.name, f.name.toString(), f.left, 0, f.width);
        text->setFont(Font::arial(8));
        text->setAlignment(f.alignment);
    }
    // Prints the whole DESCRICAO_ERRO, not the shortened column of the grid. The text wraps within
    // 85.461 mm, and both this memo and the detail band are set to stretch so that a long
    // description can take more than the 3.704 mm of one row.
    auto* description =
        detail->addDBMemo(u"ppDBMemo1"_qs, u"DESCRICAO_ERRO"_qs, 107.950, 0, 85.461, 3.704);
    description->setFont(Font::arial(8));
    description->setWrapMode(report::Memo::WrapMode::Word);
    description->setStretch(true);

    report::Band* footer = Relatorio.pageFooter();
    footer->setHeight(5.027);
    footer->addLine(u"ppLine4"_qs, 0, 0, ruleWidth);
    const Font small = Font::arial(9);
    footer->addLabel(u"ppLabel10"_qs, u"Korva - Sistemas Corporativos - RB"_qs, 0, 0.529)
        ->setFont(small);
    footer->addLabel(u"ppLabel11"_qs, u"Emissão:"_qs, 138.377, 0.529)->setFont(small);
    footer
        ->addSystemVariable(u"ppSystemVariable1"_qs, report::SystemVariable::Type::PrintDate,
                            153.723, 0.529)
        ->setFont(small);
    footer->addLabel(u"ppLabel12"_qs, u"Pag.:"_qs, 178.859, 0.529)->setFont(small);
    // Right-aligned in a box that ends where the rules end.
    auto* pageNumber =
        footer->addSystemVariable(u"ppSystemVariable2"_qs, report::SystemVariable::Type::PageNumber,
                                  194.998, 0.529, ruleWidth - 194.998);
    pageNumber->setFont(small);
    pageNumber->setAlignment(HAlign::Right);
}

// Needs the finished screen and the database. The company name is stored before the dates are
// asked for, so a failure while reading the dates still leaves the company line filled.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = GetNomeEmpresa(GetEmpresa().toDouble());
    // The server date is read separately for each end, so both ends show the same day unless the
    // date changes between the two calls.
    const QString from = shortDate(GetDataServidor());
    const QString to = shortDate(GetDataServidor());
    sPeriodoContabil = from + u" a "_qs + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
}

// Builds a fresh document for each click but reuses the printer; setUp must prepare that printer
// for the document before print uses it.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* /*Sender*/) {
    RelatorioDeviceType = DeviceType::Printer;
    report::Document document(Relatorio);
    QPrinter& printer = RelatorioPrinter();
    report::PrinterOutput::setUp(document, printer);
    report::PrinterOutput::print(document, printer);
}

// Copies the texts at print time because the labels are built in the constructor, before
// FormCreate has filled the strings.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject* /*Sender*/) {
    pplbEmpresa->setCaption(sEmpresaContabil);
    pplbPeriodo->setCaption(sPeriodoContabil);
}

// The screen owns the printer, so the returned reference is valid only while the screen exists.
QPrinter& TF_ProcessarContabilizacaoInconsistencia::RelatorioPrinter() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}
