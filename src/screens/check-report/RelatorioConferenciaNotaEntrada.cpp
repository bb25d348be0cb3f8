/*
 * Runs the parameter form of the entry-invoice report: it checks the filters against the database,
 * opens Q_Relatorio with them and sends the report to the preview, the printer or a PDF file. Each
 * run first lets PrepararRelatorio() choose the statement, then binds the parameters, opens the
 * query and sets the captions. While the report prints, its band events read the current row of
 * Q_Relatorio and reopen smaller queries for costs and taxes, so Q_Relatorio must stay open until
 * the output is done.
 */
#include "RelatorioConferenciaNotaEntrada.h"

#include "CheckReportStatements.h"
#include "CurrencyEdit.h"
#include "DBLookupComboBox.h"
#include "DBText.h"
#include "DatabaseRoutines.h"
#include "DateEdit.h"
#include "DateTimeFormat.h"
#include "Document.h"
#include "Exception.h"
#include "FilterControls.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "Image.h"
#include "Label.h"
#include "LookupGlyphs.h"
#include "Memo.h"
#include "MessageBox.h"
#include "PdfExporter.h"
#include "Period.h"
#include "PesquisaGlobal.h"
#include "Preview.h"
#include "PrinterOutput.h"
#include "SpeedButton.h"
#include "SubReport.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The filter rows, in pixels from the top of the client area.
constexpr int editsLeft = 92;
// In order: company, supplier, category, invoice number, period and check box. buildControls()
// picks them by index, so a row inserted in the middle shifts the later ones.
constexpr int rowTop[] = {49, 75, 101, 127, 153, 180};

ui::SpeedButton* lookupButton(QWidget* parent, const QString& name, int top) {
    auto* button = new ui::SpeedButton(name, QString(), parent);
    // Spans x 153 to 174, leaving a gap before the name label that buildControls() places at 181.
    button->setGeometry(editsLeft + 61, top - 1, 21, 22);
    button->setGlyph(lookup::glyphs::search());
    return button;
}

} // namespace

TF_Relatorio_Conferencia_Nota_Entrada::TF_Relatorio_Conferencia_Nota_Entrada(QWidget* AOwner)
    : TF_Print_Form(AOwner) {
    setObjectName(u"F_Relatorio_Conferencia_Nota_Entrada"_s);
    setWindowTitle(u"Notas Entrada"_s);
    Q_Empresa.setSql(check_report::empresas());
    Q_Relatorio.setSql(check_report::relatorio(false));
    // This query and Q_RelatorioSemItens serve as stores for the two statement texts;
    // PrepararRelatorio() copies one of them into Q_Relatorio, the query that is opened.
    Q_RelatorioBackup.setSql(check_report::relatorio(false));
    Q_RelatorioSemItens.setSql(check_report::relatorio(true));
    Q_Tributacao.setSql(check_report::tributacao());
    Q_Nota_Entrada_Custo.setSql(check_report::notaEntradaCusto());
    Q_Custo_Titulo_Pagar.setSql(check_report::custoTituloPagar());
    // A starting text; refreshDistribution() sets the one it needs before each opening.
    Q_Resumo_Distribuicao.setSql(check_report::notaEntradaCusto());
    Q_Objeto_Custo_Empenho.setSql(check_report::objetoCustoEmpenho());
    buildControls();
    buildRelatorio();
    // Needs the controls from buildControls(), as it connects to their pointers.
    bindHandlers();
    // One run command for both buttons; it tells them apart by the sender.
    bindClick(B_Imprime, [this](QObject* Sender) { B_VisualizaClick(Sender); });
}

TF_Relatorio_Conferencia_Nota_Entrada::~TF_Relatorio_Conferencia_Nota_Entrada() = default;

void TF_Relatorio_Conferencia_Nota_Entrada::buildControls() {
    using namespace filter_controls;
    setClientSize(482, 211 + 37);
    Label8 = captionBefore(this, u"Label8"_s, u"Empresa"_s, editsLeft - 4, rowTop[0] + 3);
    DBLookupComboBox1 = new ui::DBLookupComboBox(u"DBLookupComboBox1"_s, this);
    DBLookupComboBox1->setGeometry(editsLeft, rowTop[0], 375, 21);
    DBLookupComboBox1->setListSource(&Q_Empresa);
    DBLookupComboBox1->setKeyField(u"CODIGO_EMPRESA"_s);
    DBLookupComboBox1->setListField(u"RAZAO_SOCIAL"_s);

    Label2 = captionBefore(this, u"Label2"_s, u"Fornecedor"_s, editsLeft - 4, rowTop[1] + 3);
    Edit1 = codeEdit(this, u"Edit1"_s, editsLeft, rowTop[1]);
    b_fornecedor = lookupButton(this, u"b_fornecedor"_s, rowTop[1]);
    Label3 = nameLabel(this, u"Label3"_s, u"< Todos >"_s, editsLeft + 89, rowTop[1] + 3, 290);

    Label6 = captionBefore(this, u"Label6"_s, u"Categoria"_s, editsLeft - 4, rowTop[2] + 3);
    Edit3 = codeEdit(this, u"Edit3"_s, editsLeft, rowTop[2]);
    SpeedButton1 = lookupButton(this, u"SpeedButton1"_s, rowTop[2]);
    Label7 = nameLabel(this, u"Label7"_s, u"< Todos >"_s, editsLeft + 89, rowTop[2] + 3, 290);

    Label4 = captionBefore(this, u"Label4"_s, u"Nota"_s, editsLeft - 4, rowTop[3] + 3);
    Edit2 = codeEdit(this, u"Edit2"_s, editsLeft, rowTop[3]);
    b_nota = lookupButton(this, u"b_nota"_s, rowTop[3]);
    Label5 = nameLabel(this, u"Label5"_s, u"< Todas >"_s, editsLeft + 89, rowTop[3] + 3, 290);

    Label1 = captionBefore(this, u"Label1"_s, u"Período"_s, editsLeft - 4, rowTop[4] + 3);
    DateEdit1 = new ui::DateEdit(u"DateEdit1"_s, this);
    DateEdit1->setGeometry(editsLeft, rowTop[4], 110, 21);
    DateEdit2 = new ui::DateEdit(u"DateEdit2"_s, this);
    DateEdit2->setGeometry(editsLeft + 116, rowTop[4], 110, 21);

    CheckBox1 = new QCheckBox(u"Imprimir notas sem itens"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->move(editsLeft, rowTop[5]);
    CheckBox1->adjustSize();

    // The chain follows the rows downwards, and each call starts from the widget the previous one
    // ended on. The date fields take part through their inner editors. The lookup buttons are left
    // out, but F3 in a code field presses them.
    setTabOrder(DBLookupComboBox1, Edit1);
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, DateEdit1->editor());
    setTabOrder(DateEdit1->editor(), DateEdit2->editor());
    setTabOrder(DateEdit2->editor(), CheckBox1);
}

void TF_Relatorio_Conferencia_Nota_Entrada::bindHandlers() {
    ui::onClick(b_fornecedor, this, &TF_Relatorio_Conferencia_Nota_Entrada::b_fornecedorClick);
    ui::onClick(SpeedButton1, this, &TF_Relatorio_Conferencia_Nota_Entrada::SpeedButton1Click);
    ui::onClick(b_nota, this, &TF_Relatorio_Conferencia_Nota_Entrada::b_notaClick);
    connect(Edit1, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit1Exit(Edit1); }));
    connect(Edit3, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit3Exit(Edit3); }));
    connect(Edit2, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit2Exit(Edit2); }));
    // handler is a pointer to a member function, so one lambda wires up all three code fields.
    const auto keyDown = [this](ui::CurrencyEdit* edit, auto handler) {
        connect(edit, &ui::CurrencyEdit::keyDown, this,
                ui::guarded([this, edit, handler](int& key, Qt::KeyboardModifiers shift) {
                    (this->*handler)(edit, key, shift);
                }));
    };
    keyDown(Edit1, &TF_Relatorio_Conferencia_Nota_Entrada::Edit1KeyDown);
    keyDown(Edit3, &TF_Relatorio_Conferencia_Nota_Entrada::Edit3KeyDown);
    keyDown(Edit2, &TF_Relatorio_Conferencia_Nota_Entrada::Edit2KeyDown);
    Q_Relatorio.setAfterOpen([this](db::Query& query) { Q_RelatorioAfterOpen(query); });
}

void TF_Relatorio_Conferencia_Nota_Entrada::FormShow(QObject* Sender) {
    TF_Print_Form::FormShow(Sender);
    SelecionarEmpresa(GetEmpresa().toInt());
}

// The list is opened afresh before the key is set, so that the key can find its row.
// printInvoice() calls this too, since it takes a caption from the combo box's text.
void TF_Relatorio_Conferencia_Nota_Entrada::SelecionarEmpresa(int codigoEmpresa) {
    Q_Empresa.close();
    Q_Empresa.open();
    DBLookupComboBox1->setKeyValue(codigoEmpresa);
}

double TF_Relatorio_Conferencia_Nota_Entrada::companyKey() const {
    const QVariant key = DBLookupComboBox1->keyValue();
    // No selection counts as 0, which is also the key of the <Todas> row and means all companies
    // to the statements.
    return key.isNull() ? 0 : key.toDouble();
}

// Lookups

void TF_Relatorio_Conferencia_Nota_Entrada::b_fornecedorClick(QObject*) {
    Edit1->setFocus();
    F_PesquisaGlobal->Query.setSql(check_report::fornecedorLookup());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant code = F_PesquisaGlobal->Open();
    // A null result leaves the field as it was. Otherwise the exit handler is called directly, so
    // the name appears although the focus is still in the field.
    if (code.isNull())
        return;
    Edit1->setValue(code.toDouble());
    Edit1Exit(b_fornecedor);
}

void TF_Relatorio_Conferencia_Nota_Entrada::SpeedButton1Click(QObject*) {
    Edit3->setFocus();
    F_PesquisaGlobal->Query.setSql(check_report::categoriaLookup());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant code = F_PesquisaGlobal->Open();
    if (code.isNull())
        return;
    Edit3->setValue(code.toDouble());
    Edit3Exit(SpeedButton1);
}

void TF_Relatorio_Conferencia_Nota_Entrada::b_notaClick(QObject*) {
    Edit2->setFocus();
    // One flag picks the statement and decides what is bound, because the date parameters are in
    // the text only when both dates are filled in.
    const bool withPeriod = !DateEdit1->date().isNull() && !DateEdit2->date().isNull();
    db::Query& query = F_PesquisaGlobal->Query;
    query.setSql(check_report::notaLookup(withPeriod));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    query.paramByName(u"fornecedor"_s).setAsInteger(qint64(Edit1->value()));
    query.paramByName(u"CODIGO_EMPRESA"_s).setAsFloat(companyKey());
    if (withPeriod) {
        query.paramByName(u"data_inicial"_s).setAsDateTime(DateEdit1->date().startOfDay());
        // The statement includes its upper bound; the start of the final day would lose entries
        // made later that day.
        query.paramByName(u"data_final"_s).setAsDateTime(period::lastMomentOf(DateEdit2->date()));
    }
    const QVariant number = F_PesquisaGlobal->Open();
    if (number.isNull())
        return;
    // Only the number is taken over; the series and company listed beside it do not change the
    // form's filters.
    Edit2->setValue(number.toDouble());
    Edit2Exit(b_nota);
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit1Exit(QObject*) {
    const qint64 code = qint64(Edit1->value());
    // 0 means no filter, so there is nothing to look up. An unknown code is not refused here but
    // by the run command.
    if (code == 0) {
        Label3->setText(u"< Todos >"_s);
        return;
    }
    const QVariant name = GetValorCampo(u"KORVA_MAT.Fornecedor"_s, u"Razao_Social"_s,
                                        u"codigo_fornecedor"_s, QString(), code);
    Label3->setText(name.toString());
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit3Exit(QObject*) {
    const qint64 code = qint64(Edit3->value());
    if (code == 0) {
        Label7->setText(u"< Todas >"_s);
        return;
    }
    const QVariant name = GetValorCampo(u"KORVA_MAT.Categoria_Nota_Entrada"_s, u"Descricao"_s,
                                        u"Sequencial_Categoria_Entrada"_s, QString(), code);
    Label7->setText(name.toString());
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit2Exit(QObject*) {
    // No name is looked up for an invoice, so a number just clears the label.
    Label5->setText(Edit2->value() == 0 ? u"< Todas >"_s : QString());
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit1KeyDown(QObject*, int& Key,
                                                         Qt::KeyboardModifiers) {
    // F3 runs the same lookup as the button beside the field; the other two code fields work
    // likewise.
    if (Key == Qt::Key_F3)
        b_fornecedor->click();
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit3KeyDown(QObject*, int& Key,
                                                         Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        SpeedButton1->click();
}

void TF_Relatorio_Conferencia_Nota_Entrada::Edit2KeyDown(QObject*, int& Key,
                                                         Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        b_nota->click();
}

// The run command

bool TF_Relatorio_Conferencia_Nota_Entrada::exists(const QStringList& sql,
                                                   const std::function<void(db::Query&)>& bind) {
    // Uses a query of its own, leaving the form's queries untouched, and frees it even when
    // something throws. bind has to fill every parameter in sql, as the query is opened right
    // after it.
    const auto check = std::make_unique<db::Query>(u"Data_Base"_s);
    check->setSql(sql);
    bind(*check);
    check->open();
    return !check->eof();
}

// Does not return: it ends by throwing EAbort. The checks in B_VisualizaClick() depend on this, as
// they have no return of their own after a rejection.
void TF_Relatorio_Conferencia_Nota_Entrada::reject(const QString& message, QWidget* control) {
    ui::showMessage(message, ui::MessageIcon::Error);
    control->setFocus();
    throw EAbort();
}

void TF_Relatorio_Conferencia_Nota_Entrada::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form::B_VisualizaClick(Sender);
    const QDate first = DateEdit1->date();
    const QDate last = DateEdit2->date();
    // Missing dates are ruled out before the two are compared. Equal dates pass and give a period
    // of one day.
    if (first.isNull() || last.isNull())
        reject(u"Período inicial e/ou final inválido"_s, DateEdit1);
    if (last < first)
        reject(u"Período inicial não pode ser maior que o final"_s, DateEdit1);
    const qint64 fornecedor = qint64(Edit1->value());
    const qint64 categoria = qint64(Edit3->value());
    const double nota = Edit2->value();
    // 0 means all and skips the check. The supplier is checked before the invoice, whose check
    // uses it too: invoice 120 with supplier 15 passes only if the two occur together in the
    // chosen company.
    if (fornecedor != 0 && !exists(check_report::fornecedorCheck(), [&](db::Query& q) {
            q.paramByName(u"fornecedor"_s).setAsInteger(fornecedor);
        }))
        reject(u"Fornecedor inexistente !"_s, Edit1);
    if (nota != 0 && !exists(check_report::notaCheck(), [&](db::Query& q) {
            q.paramByName(u"fornecedor"_s).setAsInteger(fornecedor);
            q.paramByName(u"nota_entrada"_s).setAsFloat(nota);
            q.paramByName(u"empresa"_s).setAsInteger(qint64(companyKey()));
        }))
        reject(u"Nota inexistente !"_s, Edit2);
    if (categoria != 0 && !exists(check_report::categoriaCheck(), [&](db::Query& q) {
            q.paramByName(u"categoria"_s).setAsInteger(categoria);
        }))
        reject(u"Categoria inexistente !"_s, Edit3);

    // Must come before the binding, because it puts a new statement into Q_Relatorio.
    PrepararRelatorio(CheckBox1->isChecked());
    Q_Relatorio.paramByName(u"data_inicial"_s).setAsDateTime(first.startOfDay());
    Q_Relatorio.paramByName(u"data_final"_s).setAsDateTime(period::lastMomentOf(last));
    Q_Relatorio.paramByName(u"fornecedor"_s).setAsInteger(fornecedor);
    Q_Relatorio.paramByName(u"nota"_s).setAsFloat(nota);
    Q_Relatorio.paramByName(u"categoria"_s).setAsInteger(categoria);
    Q_Relatorio.paramByName(u"codigo_empresa"_s).setAsFloat(companyKey());
    Q_Relatorio.open();

    // The headings take the texts of the form's labels, which the exit handlers keep up to date.
    ppLabel2->setCaption(DBLookupComboBox1->text());
    ppLabel3->setCaption(Label3->text());
    ppLabel4->setCaption(Label7->text());
    ppLabel5->setCaption(Label5->text());
    ppLabel6->setCaption(DateEdit1->editor()->text() + u" a "_s + DateEdit2->editor()->text());
    // Should nothing match, the operator goes on from the period.
    DateEdit1->setFocus();
    // Any sender other than B_Visualiza leads to the printer.
    Executar(Sender == B_Visualiza ? DeviceType::Screen : DeviceType::Printer);
}

// Outputs one invoice through a form instance of its own, which is released at the end. The first
// and last moments of the entry day make a one-day period, and the invoice's other keys narrow the
// result further. An empty pdfFile means the preview.
void TF_Relatorio_Conferencia_Nota_Entrada::printInvoice(const InvoiceKey& invoice,
                                                         const QDate& entryDay,
                                                         const QString& pdfFile) {
    using Form = TF_Relatorio_Conferencia_Nota_Entrada;
    const std::unique_ptr<Form> form(TF_Print_Form::create<Form>());
    form->SelecionarEmpresa(invoice.company);
    form->PrepararRelatorio(false);
    // The guard below is declared after form and so destroyed before it, which closes the query
    // while the form that owns it still exists.
    db::Query& query = form->Q_Relatorio;
    // Whatever happens below, the report's query does not stay open.
    const std::unique_ptr<db::Query, void (*)(db::Query*)> closing(
        &query, [](db::Query* q) { q->close(); });
    query.paramByName(u"data_inicial"_s).setAsDateTime(period::firstMomentOf(entryDay));
    query.paramByName(u"data_final"_s).setAsDateTime(period::lastMomentOf(entryDay));
    query.paramByName(u"fornecedor"_s).setAsInteger(invoice.supplier);
    query.paramByName(u"nota"_s).setAsFloat(double(invoice.number));
    query.paramByName(u"categoria"_s).setAsInteger(invoice.category);
    query.paramByName(u"codigo_empresa"_s).setAsFloat(invoice.company);
    query.open();

    form->ppLabel2->setCaption(form->DBLookupComboBox1->text());
    // These captions come from the row the query stands on after opening, so open() has to come
    // first.
    form->ppLabel3->setCaption(query.fieldByName(u"Fornecedor"_s).asString());
    form->ppLabel4->setCaption(query.fieldByName(u"Categoria"_s).asString());
    form->ppLabel5->setCaption(query.fieldByName(u"Nota_Entrada"_s).asString());
    const QString day = format::dateToStr(entryDay);
    form->ppLabel6->setCaption(day + u" a "_s + day);
    if (pdfFile.isEmpty()) {
        form->Executar(DeviceType::Screen);
        return;
    }
    // This path does not go through Executar(), so it tests for an empty result itself and reports
    // it by an exception instead of a message box.
    if (query.eof())
        throw Exception(u"Nenhuma nota de entrada encontrada para os filtros informados."_s);
    report::Document document(form->ppRelatorio);
    report::PdfExporter::write(document, pdfFile);
}

void TF_Relatorio_Conferencia_Nota_Entrada::PrepararRelatorio(bool semItens) {
    // The query is closed before its text changes; callers bind and open it afterwards.
    Q_Relatorio.close();
    Q_Relatorio.setSql((semItens ? Q_RelatorioSemItens : Q_RelatorioBackup).sql());
}

void TF_Relatorio_Conferencia_Nota_Entrada::Executar(DeviceType device) {
    // Whatever happens below, the report's query does not stay open.
    const std::unique_ptr<db::Query, void (*)(db::Query*)> closing(
        &Q_Relatorio, [](db::Query* q) { q->close(); });
    // At its end right after opening, the query has no rows. The throw keeps the preview and the
    // printer from being reached.
    if (Q_Relatorio.isActive() && Q_Relatorio.eof()) {
        ui::showMessage(u"Nenhuma nota de entrada encontrada para os filtros informados."_s,
                        ui::MessageIcon::Information);
        throw EAbort();
    }
    ppRelatorioDeviceType = device;
    // The guard closes the query when this method ends, so Execute() and print() have to be done
    // with the rows before they return.
    if (device == DeviceType::Screen) {
        const auto preview = std::make_unique<TF_Preview>(this);
        preview->Execute(ppRelatorio);
    } else {
        report::Document document(ppRelatorio);
        report::PrinterOutput::print(document, this);
    }
}

// The report's events

void TF_Relatorio_Conferencia_Nota_Entrada::Q_RelatorioAfterOpen(db::Query& DataSet) {
    // Each name must be a column of both report statements, as either may have been opened. Some,
    // such as TOTAL_PRODUTOS, come in through NOTA_ENTRADA.* and do not appear by name in the
    // select list.
    for (const QString& name :
         {u"TOTAL_PRODUTOS"_s, u"DESCONTOS"_s, u"FRETE"_s, u"DESPESAS_ACESSORIAS"_s,
          u"VALOR_TOTAL"_s, u"QUANTIDADE"_s, u"VALOR_TOTAL_ITEM"_s, u"DESCONTO_ITEM"_s,
          u"ACRESCIMO_ITEM"_s, u"VALOR_UNITARIO"_s, u"VALOR_UNITARIO_ITEM"_s})
        DataSet.fieldByName(name).setDisplayFormat(u"##,###,##0.00"_s);
    for (const QString& name : {u"ICMS"_s, u"IPI"_s, u"ITEM_IPI"_s})
        DataSet.fieldByName(name).setDisplayFormat(u"##0.00"_s);
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppRelatorioBeforePrint() {
    ppNomeUsuario->setCaption(u"Usuário: "_s + GetUsuarioBanco());
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppHeaderBand1BeforePrint() {
    // The logo is fetched once per form; a failure leaves the header without it.
    if (!ppImage1->isVisible() || ppImage1->tag() != 0)
        return;
    // Set before the attempt, so that a failed fetch is not repeated at each header.
    ppImage1->setTag(1);
    try {
        ppImage1->setPicture(GetLogotipoEmpresa());
    } catch (const Exception&) {
        ppImage1->clearPicture();
    }
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppGroupHeaderBand1BeforePrint() {
    // Starts the second memo where the first one currently ends; the step is repeated after
    // printing.
    ppDBMemo2->setLeft(ppDBMemo1->left() + ppDBMemo1->width());
    // Both queries are reopened for the invoice of the current row, and their results decide
    // whether the sub-reports show.
    refreshDistribution();
    refreshTaxSummary();
    // Customer returns select NULL for both digits, so these two labels are hidden for them.
    ppLabel30->setVisible(!Q_Relatorio.fieldByName(u"DIGITO_AGENCIA"_s).asString().isEmpty());
    ppLabel31->setVisible(
        !Q_Relatorio.fieldByName(u"DIGITO_CONTA_CORRENTE"_s).asString().isEmpty());
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppGroupHeaderBand1AfterPrint() {
    ppDBMemo2->setLeft(ppDBMemo1->left() + ppDBMemo1->width());
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppDetailBand1BeforePrint() {
    // Runs per item line, because these costs belong to the line and not to the invoice.
    refreshItemCosts();
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppSummaryBand1BeforePrint() {
    // Without rows the invoice key reads 0, which the statements take as every invoice.
    if (Q_Relatorio.recordCount() == 0)
        return;
    refreshDistribution();
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppGroupHeaderBand2BeforePrint() {
    // Works with ppGroupHeaderBand3AfterPrint(): this turns ppDBText33 on, and the next print of
    // band 3 turns it off until band 2 comes round again.
    ppDBText33->setVisible(true);
}

void TF_Relatorio_Conferencia_Nota_Entrada::ppGroupHeaderBand3AfterPrint() {
    ppDBText33->setVisible(false);
}

void TF_Relatorio_Conferencia_Nota_Entrada::refreshDistribution() {
    // With this setting at 1 the sub-report is hidden and its query is left as it was.
    if (GetConfiguracao(u"Utiliza_Objeto_Custo_Entrada"_s).toString() == u"1") {
        ppSubReport1->setVisible(false);
        return;
    }
    // A setting with a value selects the invoice's own cost rows, a null one the cost rows of its
    // payable titles. Both texts give the same four columns, so the sub-report fits either.
    const bool invoiceCosts = !GetConfiguracao(u"Data_Sistema_Custo_NE"_s).isNull();
    Q_Resumo_Distribuicao.close();
    Q_Resumo_Distribuicao.setSql(
        (invoiceCosts ? Q_Nota_Entrada_Custo : Q_Custo_Titulo_Pagar).sql());
    Q_Resumo_Distribuicao.paramByName(u"NOTA"_s).setAsFloat(
        Q_Relatorio.fieldByName(u"sequencial_NOTA_ENTRADA"_s).asFloat());
    Q_Resumo_Distribuicao.open();
    Q_Resumo_Distribuicao.first();
    ppSubReport1->setVisible(Q_Resumo_Distribuicao.recordCount() > 0);
}

void TF_Relatorio_Conferencia_Nota_Entrada::refreshTaxSummary() {
    // The constructor has set the text, so each call just binds another invoice key and reopens.
    // Without tax rows the sub-report is hidden.
    Q_Tributacao.close();
    Q_Tributacao.paramByName(u"NOTA"_s).setAsFloat(
        Q_Relatorio.fieldByName(u"sequencial_NOTA_ENTRADA"_s).asFloat());
    Q_Tributacao.open();
    Q_Tributacao.first();
    ppSubReport2->setVisible(Q_Tributacao.recordCount() > 0);
}

void TF_Relatorio_Conferencia_Nota_Entrada::refreshItemCosts() {
    Q_Objeto_Custo_Empenho.close();
    Q_Objeto_Custo_Empenho.paramByName(u"NOTA"_s).setAsFloat(
        Q_Relatorio.fieldByName(u"sequencial_NOTA_ENTRADA"_s).asFloat());
    // The cost rows belong to the item line; a product code that is not a number (a
    // customer return's) has none.
    const db::Field& item = Q_Relatorio.fieldByName(u"ORDEM"_s);
    // An invoice without item lines has no ORDEM. The parameter is then NULL, the statement
    // matches no row and the sub-report stays hidden.
    db::Param& itemParam = Q_Objeto_Custo_Empenho.paramByName(u"ITEM"_s);
    if (item.isNull())
        itemParam.clear();
    else
        itemParam.setAsFloat(item.asFloat());
    // '1042' converts and is bound as 1042; a code such as 'AB-7' does not, and the statement
    // reads the cleared parameter as 0.
    bool numeric = false;
    const double material =
        Q_Relatorio.fieldByName(u"codigo_material"_s).asString().toDouble(&numeric);
    db::Param& materialParam = Q_Objeto_Custo_Empenho.paramByName(u"MATERIAL"_s);
    if (numeric)
        materialParam.setAsFloat(material);
    else
        materialParam.clear();
    Q_Objeto_Custo_Empenho.open();
    ppSubReport3->setVisible(!Q_Objeto_Custo_Empenho.eof());
    // The flag comes from the invoice's category; a value other than 1 hides the asset label and
    // its field.
    const bool assets = Q_Relatorio.fieldByName(u"Informar_Equipamento_Item"_s).asFloat() == 1;
    ppLabel32->setVisible(assets);
    ppDBText48->setVisible(assets);
}
