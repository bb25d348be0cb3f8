/*
 * Lists the material lines of entry invoices for a period, optionally narrowed to one material and
 * one warehouse, with totals, sorting, two file exports and two printouts. A run passes through
 * runQuery, which binds one ConsultationFilter to the row query, opens it, then binds the same
 * filter to a background totals query whose outcome arrives later by signal. m_lastRun keeps the
 * filter of the run for printing, and m_totals stays empty until the totals arrive. The panel, the
 * grid's expected row count and the export footer depend on m_totals, so it must be cleared
 * whenever the rows it describes are gone. Handlers that read the filters call leaveFocusedFilter
 * first and stop an action by throwing EAbort.
 */
#include "ConsultaMateriaisNotaEntrada.h"

#include "ConsultationStatements.h"

#include "CurrencyEdit.h"
#include "DBLookupComboBox.h"
#include "DatabaseRoutines.h"
#include "DateEdit.h"
#include "DateTimeFormat.h"
#include "Document.h"
#include "EDatabaseError.h"
#include "Exception.h"
#include "FilterControls.h"
#include "Fonts.h"
#include "GridColumn.h"
#include "GridCsvExport.h"
#include "GridXlsxExport.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "HourglassCursor.h"
#include "Label.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "MessageBox.h"
#include "NumberFormat.h"
#include "Panel.h"
#include "PdfExporter.h"
#include "Period.h"
#include "PesquisaGlobal.h"
#include "PesquisaGlobal5Report.h"
#include "PopupMenu.h"
#include "Preview.h"
#include "RecordGrid.h"
#include "RelatorioConferenciaNotaEntrada.h"
#include "SaveFileDialog.h"
#include "SortGridByColumn.h"
#include "SpeedButton.h"

#include <QAction>
#include <QDate>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QShortcut>

#include <memory>

namespace {

const QColor navy(0, 0, 128);

// The run button's glyph: a green triangle pointing right.
QIcon runGlyph() {
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is filled before the triangle is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 100, 0));
    painter.setBrush(QColor(40, 170, 60));
    const QPointF triangle[] = {{4, 2}, {13, 8}, {4, 14}};
    painter.drawPolygon(triangle, 3);
    return QIcon(pixmap);
}

// A code typed in an edit counts when positive; anything else means "all".
qint64 filterCode(const ui::CurrencyEdit* edit) {
    // The fraction is dropped by the cast: 12 stays 12, while an empty or negative value such as
    // -3 gives 0, which openListing also reads as "all" for the warehouse.
    return edit->value() > 0 ? qint64(edit->value()) : 0;
}

// The lookup's name for a code, as text; nothing for a code that does not exist.
QString nameOf(const QString& table, const QString& keyColumn, qint64 code) {
    // A null result becomes an empty string, so an unknown code blanks the name label instead of
    // leaving the name of the code before it.
    const QVariant name = GetValorCampo(table, u"Nome"_qs, keyColumn, QString(), double(code));
    return name.isNull() ? QString() : name.toString();
}

// Closes a query or a listing when the scope ends, whichever way it ends.
template <typename Closable> class ClosingAtEnd {
public:
    // Only a reference is kept, so the guarded object must outlive the guard; here it is used on a
    // member of the form from inside that form's methods.
    explicit ClosingAtEnd(Closable& closable)
        : m_closable(closable) {}
    ~ClosingAtEnd() { m_closable.close(); }
    // Not copyable, so that one scope closes its object once.
    ClosingAtEnd(const ClosingAtEnd&) = delete;
    ClosingAtEnd& operator=(const ClosingAtEnd&) = delete;

private:
    Closable& m_closable;
};

} // namespace

TF_Consulta_Materiais_Nota_Entrada::TF_Consulta_Materiais_Nota_Entrada(QWidget* AOwner)
    : TF_Consult_Form(AOwner) {
    setObjectName(u"F_Consulta_Materiais_Nota_Entrada"_qs);
    setWindowTitle(u"Consulta Materiais Nota Entrada"_qs);
    setClientSize(1005, 498);
    // The builders come before bindHandlers and bindKeys, which connect to the widgets the
    // builders create; called earlier, they would use pointers that are not set yet.
    buildToolBar();
    buildFilterPanel();
    buildGrid();
    buildTotalsPanel();
    // The statement is set once here; later runs only bind new parameter values and reopen it.
    Q_Consulta_Material.setSql(consultation::rowsStatement());
    bindHandlers();
    bindKeys();
    // Each call places its second widget right after its first, so the chain is built from the
    // front: warehouse, material, first date, last date.
    setTabOrder(Edit2, Edit1);
    // The date edits move as a whole, their editors with them.
    setTabOrder(Edit1, TarvikDateTimeEdit1);
    setTabOrder(TarvikDateTimeEdit1, TarvikDateTimeEdit2);
}

TF_Consulta_Materiais_Nota_Entrada::~TF_Consulta_Materiais_Nota_Entrada() = default;

void TF_Consulta_Materiais_Nota_Entrada::buildToolBar() {
    b_legenda->resize(66, b_legenda->height());
    b_grafico->move(154, b_grafico->y());
    // The detail button is sized and then hidden, yet its place is kept: it spans 237 to 315, and
    // the print button starts at 315.
    b_detalhe->setGeometry(237, b_detalhe->y(), 78, b_detalhe->height());
    b_detalhe->hide();
    b_imprime->move(315, b_imprime->y());

    ToolButton2 = new QFrame(ToolBar1);
    ToolButton2->setObjectName(u"ToolButton2"_qs);
    ToolButton2->setFrameShape(QFrame::VLine);
    ToolButton2->setFrameShadow(QFrame::Sunken);
    // The separator is 7 wide from 398, which is why the next button begins at 405. A change to
    // one position has to be carried to the others by hand.
    ToolButton2->setGeometry(398, 0, 7, 26);

    SpeedButton4 =
        new ui::SpeedButton(u"SpeedButton4"_qs, u"I&mprime Conf. de Nota Entrada"_qs, ToolBar1);
    SpeedButton4->setGeometry(405, 0, 212, 26);
    SpeedButton4->setNavyBold();
}

void TF_Consulta_Materiais_Nota_Entrada::buildFilterPanel() {
    Panel3 = new ui::Panel(u"Panel3"_qs, this);
    Panel3->setFixedHeight(87);
    alignTop(Panel3);

    Label2 = filter_controls::captionBefore(Panel3, u"Label2"_qs, u"Almoxarifado"_qs, 88, 10);
    Edit2 = filter_controls::codeEdit(Panel3, u"Edit2"_qs, 92, 6);
    SpeedButton2 = new ui::SpeedButton(u"SpeedButton2"_qs, QString(), Panel3);
    SpeedButton2->setGeometry(153, 5, 21, 22);
    SpeedButton2->setGlyph(lookup::glyphs::search());
    // Starts with the text that Edit2Exit shows for an empty code, so the label is right before
    // the edit has been left for the first time.
    Label8 = filter_controls::nameLabel(Panel3, u"Label8"_qs, u"< Todos >"_qs, 181, 10, 559);

    Label1 = filter_controls::captionBefore(Panel3, u"Label1"_qs, u"Material"_qs, 88, 35);
    Edit1 = filter_controls::codeEdit(Panel3, u"Edit1"_qs, 92, 31);
    SpeedButton1 = new ui::SpeedButton(u"SpeedButton1"_qs, QString(), Panel3);
    SpeedButton1->setGeometry(153, 30, 21, 22);
    SpeedButton1->setGlyph(lookup::glyphs::search());
    Label7 = filter_controls::nameLabel(Panel3, u"Label7"_qs, QString(), 181, 35, 559);

    Label3 = filter_controls::captionBefore(Panel3, u"Label3"_qs, u"Data Emissão"_qs, 88, 60);
    TarvikDateTimeEdit1 = new ui::DateEdit(u"TarvikDateTimeEdit1"_qs, Panel3);
    TarvikDateTimeEdit1->setGeometry(92, 56, 140, 21);
    TarvikDateTimeEdit2 = new ui::DateEdit(u"TarvikDateTimeEdit2"_qs, Panel3);
    TarvikDateTimeEdit2->setGeometry(235, 56, 140, 21);
    SpeedButton3 = new ui::SpeedButton(u"SpeedButton3"_qs, QString(), Panel3);
    SpeedButton3->setGeometry(379, 56, 20, 20);
    SpeedButton3->setGlyph(runGlyph());
    SpeedButton3->setHint(u"Executa Consulta (F5)\nF6: vai para a grade e volta aos filtros"_qs);
}

void TF_Consulta_Materiais_Nota_Entrada::buildGrid() {
    DBGrid1 = new ui::RecordGrid(u"DBGrid1"_qs, this);
    // Tab passes the grid by; F6, through toggleGridFocus, is the keyboard's way in and out.
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    // MultiSelect lets several rows be marked, so SpeedButton4Click has to check that exactly one
    // is.
    DBGrid1->setOptions(ui::RecordGrid::Titles | ui::RecordGrid::RowIndicator |
                        ui::RecordGrid::ColumnResize | ui::RecordGrid::ColumnLines |
                        ui::RecordGrid::RowLines | ui::RecordGrid::MultiSelect |
                        ui::RecordGrid::TitleClick | ui::RecordGrid::TitleHotTrack);
    DBGrid1->setTitleFont(ui::mappedFont(u"MS Sans Serif", 11));
    struct ColumnSpec {
        const char16_t* field;
        const char16_t* title;
        int width;
        QColor color;
    };
    // A default QColor is invalid, and the loop below then leaves the column's colour alone. The
    // field names also matter outside this table: totalsRow finds NOTA_ENTRADA, TOTAL_ITEM and
    // VALOR_TOTAL by name, so renaming or removing one of them here means changing it there too.
    const ColumnSpec columns[] = {
        {u"DATA_EMISSAO", u"Data Emissão", 79, {}},
        {u"DATA_ENTRADA", u"Data Entrada", 72, {}},
        {u"NOTA_ENTRADA", u"Nota", 61, QColor(185, 216, 249)},
        {u"CATEGORIA", u"Categoria", 152, {}},
        {u"FORNECEDOR", u"Fornecedor", 146, {}},
        {u"CODIGO_ALMOXARIFADO", u"Almox.", 35, {}},
        {u"QUANTIDADE", u"Qtde", 53, {}},
        {u"CODIGO_UNIDADE_MEDIDA", u"Und", 30, {}},
        {u"VALOR_UNITARIO", u"Custo Item", 78, {}},
        {u"VALOR_UNITARIO_ITEM", u"Unitário", 65, {}},
        {u"TOTAL_ITEM", u"Valor Total Item", 86, {}},
        {u"VALOR_TOTAL", u"Valor Total Nota", 96, QColor(137, 188, 245)},
    };
    for (const ColumnSpec& spec : columns) {
        ui::GridColumn column = DBGrid1->addColumn(QString::fromUtf16(spec.field),
                                                   QString::fromUtf16(spec.title), spec.width);
        column.setTitleAlignment(Qt::AlignCenter);
        if (spec.color.isValid())
            column.setColor(spec.color);
    }
    DBGrid1->setDataSet(&Q_Consulta_Material);
    alignClient(DBGrid1);

    PopupMenuGrid = new ui::PopupMenu(u"PopupMenuGrid"_qs, this);
    ExportarCSV1 = PopupMenuGrid->addItem(u"ExportarCSV1"_qs, u"Exportar para CSV..."_qs,
                                          QKeySequence(Qt::CTRL | Qt::Key_E));
    ExportarExcel1 = PopupMenuGrid->addItem(u"ExportarExcel1"_qs, u"Exportar para Excel..."_qs,
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    PopupMenuGrid->attachTo(DBGrid1);
}

void TF_Consulta_Materiais_Nota_Entrada::buildTotalsPanel() {
    Panel2 = new ui::Panel(u"Panel2"_qs, this);
    Panel2->setFixedHeight(90);
    Panel2->setLoweredBevel(true);
    alignBottom(Panel2);

    Label4 = filter_controls::caption(Panel2, u"Label4"_qs, u"Total Itens"_qs, 811, 8);
    Label5 = filter_controls::caption(Panel2, u"Label5"_qs, u"Quantidade Notas"_qs, 776, 27);
    Label6 = filter_controls::caption(Panel2, u"Label6"_qs, u"Valor Total"_qs, 811, 47);
    // Makes the three total labels alike, differing only in name and top. The font and the palette
    // are copied, changed and set back because the getters give read-only access.
    auto total = [this](const QString& name, int top) {
        auto* text = new QLabel(Panel2);
        text->setObjectName(name);
        text->setGeometry(884, top, 106, 16);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, navy);
        text->setPalette(palette);
        return text;
    };
    DBText1 = total(u"DBText1"_qs, 8);
    DBText2 = total(u"DBText2"_qs, 27);
    DBText3 = total(u"DBText3"_qs, 46);
}

void TF_Consulta_Materiais_Nota_Entrada::bindHandlers() {
    // Several of these handlers throw, EAbort to stop and EDatabaseError to report, and Qt does
    // not support an exception leaving a slot. New handlers should be connected through
    // ui::onClick or ui::guarded as well.
    ui::onClick(SpeedButton3, this, &TF_Consulta_Materiais_Nota_Entrada::SpeedButton3Click);
    ui::onClick(SpeedButton1, this, &TF_Consulta_Materiais_Nota_Entrada::SpeedButton1Click);
    ui::onClick(SpeedButton2, this, &TF_Consulta_Materiais_Nota_Entrada::SpeedButton2Click);
    connect(Edit1, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit1Exit(Edit1); }));
    connect(Edit2, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit2Exit(Edit2); }));
    connect(Edit1, &ui::CurrencyEdit::keyDown, this,
            ui::guarded([this](int& key, Qt::KeyboardModifiers shift) {
                Edit1KeyDown(Edit1, key, shift);
            }));
    connect(Edit2, &ui::CurrencyEdit::keyDown, this,
            ui::guarded([this](int& key, Qt::KeyboardModifiers shift) {
                Edit2KeyDown(Edit2, key, shift);
            }));
    connect(DBGrid1, &ui::RecordGrid::titleClicked, this,
            ui::guarded([this](const ui::GridColumn& column) { DBGrid1TitleClick(column); }));
    ui::onClick(ExportarCSV1, this, &TF_Consulta_Materiais_Nota_Entrada::ExportarCSV1Click);
    ui::onClick(b_imprime, this, &TF_Consulta_Materiais_Nota_Entrada::b_imprimeClick);
    ui::onClick(SpeedButton4, this, &TF_Consulta_Materiais_Nota_Entrada::SpeedButton4Click);
    ui::onClick(ExportarExcel1, this, &TF_Consulta_Materiais_Nota_Entrada::ExportarExcel1Click);
    // Called for each opening, both for a new run and for a reopening after a sort; m_totals tells
    // the two apart.
    Q_Consulta_Material.setAfterOpen(
        [this](db::Query& query) { Q_Consulta_MaterialAfterOpen(query); });
    // A result closed under the screen (its session lost, the engine letting it go) takes its
    // totals with it; one reopened at once (a title click's sort) keeps them.
    Q_Consulta_Material.addListener([this](db::QueryChange change, int) {
        // The check is queued because this listener is called while the closing is still under
        // way. By the time the event loop runs it, a query that was closed and reopened in one go,
        // as in runQuery, is active again and keeps its totals. With this form as the context
        // object, a call still queued when the form is destroyed is dropped.
        if (change == db::QueryChange::Closed)
            QMetaObject::invokeMethod(this, ui::guarded([this] { forgetTotalsOfAClosedResult(); }),
                                      Qt::QueuedConnection);
    });
    Q_Totais.setSql(ConsultationTotals::statement());
    // A started totals query reports through one of these two signals, and both replace the
    // "calculando..." text that runQuery put up.
    connect(&Q_Totais, &db::BackgroundQuery::finished, this,
            ui::guarded([this](const db::ResultRow& row) { Q_TotaisFinished(row); }));
    connect(&Q_Totais, &db::BackgroundQuery::failed, this,
            ui::guarded([this](const QString& message) { Q_TotaisFailed(message); }));
}

void TF_Consulta_Materiais_Nota_Entrada::bindKeys() {
    auto* run = new QShortcut(QKeySequence(Qt::Key_F5), this);
    run->setObjectName(u"ExecutaConsultaKey"_qs);
    // F5 clicks the button rather than calling the handler, so the key and the mouse take the same
    // path, and a disabled button ignores both.
    connect(run, &QShortcut::activated, SpeedButton3, &QAbstractButton::click);
    auto* grid = new QShortcut(QKeySequence(Qt::Key_F6), this);
    grid->setObjectName(u"GradeKey"_qs);
    connect(grid, &QShortcut::activated, this, ui::guarded([this] { toggleGridFocus(); }));
}

void TF_Consulta_Materiais_Nota_Entrada::toggleGridFocus() {
    if (DBGrid1->hasFocus()) {
        // With no filter remembered, the focus goes to the warehouse edit, the first in the tab
        // order.
        QWidget* back = m_filterBeforeGrid ? m_filterBeforeGrid.data() : Edit2;
        back->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget* focused = focusWidget();
    // Only a control inside the filter panel is remembered. If the focus was elsewhere, on the
    // toolbar for instance, the stored pointer is cleared and the next F6 falls back on Edit2.
    m_filterBeforeGrid = focused && Panel3->isAncestorOf(focused) ? focused : nullptr;
    DBGrid1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Consulta_Materiais_Nota_Entrada::leaveFocusedFilter() {
    // Both dates are confirmed whether or not they have the focus; a refusal ends the calling
    // handler before it has queried or printed anything.
    for (ui::DateEdit* edit : {TarvikDateTimeEdit1, TarvikDateTimeEdit2}) {
        if (!edit->confirmText())
            throw EAbort();
    }
    QWidget* focused = focusWidget();
    if (!focused || !Panel3->isAncestorOf(focused))
        return;
    // A shortcut such as F5 fires without moving the focus, so the edit in use has had no
    // focus-out event yet. Clearing the focus gives it one before the caller reads the filters.
    focused->clearFocus();
    // The operator's keys go on where they were.
    focused->setFocus(Qt::OtherFocusReason);
}

void TF_Consulta_Materiais_Nota_Entrada::FormShow(QObject* Sender) {
    TF_Consult_Form::FormShow(Sender);
    const QDate today = QDate::currentDate();
    // The dates are set before the run below because filterOf reads them from the controls; the
    // first listing therefore covers today alone.
    TarvikDateTimeEdit1->setDate(today);
    TarvikDateTimeEdit2->setDate(today);
    Edit2->setFocus();
    // Zero for both codes means every material and every warehouse.
    runQuery(0, 0);
}

void TF_Consulta_Materiais_Nota_Entrada::SpeedButton3Click(QObject*) {
    // Must come before the dates are read, so that a date still being typed is confirmed first.
    leaveFocusedFilter();
    const QDate first = TarvikDateTimeEdit1->date();
    const QDate last = TarvikDateTimeEdit2->date();
    // A null date compares lower than a valid one, so the missing dates are caught first;
    // otherwise an empty end date would be reported as a start later than the end.
    if (first.isNull() || last.isNull()) {
        ui::showMessage(u"Informe a data inicial e a data final."_qs, ui::MessageIcon::Error);
        throw EAbort();
    }
    // Equal dates pass and select that single day. As with the check above, the throw comes before
    // runQuery, so the result and totals already on the screen stay.
    if (last < first) {
        ui::showMessage(u"A data inicial é maior que a final"_qs, ui::MessageIcon::Error);
        throw EAbort();
    }
    runQuery(filterCode(Edit1), filterCode(Edit2));
}

void TF_Consulta_Materiais_Nota_Entrada::runQuery(qint64 codigoMaterial,
                                                  qint64 codigoAlmoxarifado) {
    // The totals of the run before are given up before anything can fail, so a query that does not
    // open leaves an empty panel and not the figures of another filter.
    Q_Totais.abandon();
    // Also needed before the opening below: Q_Consulta_MaterialAfterOpen takes a filled m_totals
    // for a reopening of the same result and would give the grid the old row count.
    m_totals.reset();
    showTotals();
    Q_Consulta_Material.close();
    const ConsultationFilter filter = filterOf(codigoMaterial, codigoAlmoxarifado);
    filter.bindTo(Q_Consulta_Material);
    m_lastRun = filter;
    Q_Consulta_Material.open();
    // Shown only once the rows are open; had the opening thrown, nothing would ever replace the
    // waiting text.
    showTotalsPending();
    // The operator sees the first rows before the database turns to the totals.
    if (isVisible()) {
        // repaint draws at once, where update would wait for the event loop, which is not reached
        // until this method returns.
        DBGrid1->viewport()->repaint();
        Panel2->repaint();
    }
    // The same filter object serves both queries. Building a second one from the controls could
    // let the totals count other rows than those listed.
    filter.bindTo(Q_Totais);
    try {
        Q_Totais.start();
    } catch (...) {
        // No signal will follow a start that failed, so the waiting text is removed here; m_totals
        // is empty, which makes showTotals blank the labels. The error then goes on to the caller.
        showTotals();
        throw;
    }
}

ConsultationFilter TF_Consulta_Materiais_Nota_Entrada::filterOf(qint64 codigoMaterial,
                                                                qint64 codigoAlmoxarifado) const {
    // The period is widened to whole days: from 1 to 3 March it runs from the first moment of the
    // 1st to the last moment of the 3rd. The values are given by position, material before
    // warehouse, and the two codes have the same type, so a swap would still compile.
    return {codigoMaterial, codigoAlmoxarifado, period::firstMomentOf(TarvikDateTimeEdit1->date()),
            period::lastMomentOf(TarvikDateTimeEdit2->date())};
}

void TF_Consulta_Materiais_Nota_Entrada::Q_TotaisFinished(const db::ResultRow& row) {
    // Stored before showTotals, which reads the figures from m_totals.
    m_totals = ConsultationTotals::fromRow(row);
    showTotals();
    // From here the grid spans the whole result, and Ctrl+End reaches its last row at once.
    if (Q_Consulta_Material.isActive())
        DBGrid1->setExpectedRowCount(int(m_totals->lines));
}

void TF_Consulta_Materiais_Nota_Entrada::Q_TotaisFailed(const QString& message) {
    // The panel is cleared before the throw, so "calculando..." does not remain beside the error.
    m_totals.reset();
    showTotals();
    throw db::EDatabaseError(message);
}

void TF_Consulta_Materiais_Nota_Entrada::forgetTotalsOfAClosedResult() {
    // Runs from the event loop some time after the closing. It does nothing if the query is open
    // again, or if there are neither totals nor a pending computation to drop; a pending one
    // counts, since its figures would describe rows no longer shown.
    if (Q_Consulta_Material.isActive() || (!m_totals && !Q_Totais.isPending()))
        return;
    Q_Totais.abandon();
    m_totals.reset();
    showTotals();
}

void TF_Consulta_Materiais_Nota_Entrada::showTotals() {
    // A result without lines leaves the labels blank instead of showing zeros, just as when there
    // are no totals at all.
    const bool shown = m_totals && m_totals->lines > 0;
    const QString pattern = u"##,###,###0.000"_qs;
    DBText1->setText(shown ? m_totals->itemsTotalText(pattern) : QString());
    DBText2->setText(shown ? m_totals->invoicesText() : QString());
    DBText3->setText(shown ? m_totals->invoicesTotalText(pattern) : QString());
    // Removes the hint that showTotalsPending set, which would otherwise outlast the computation.
    for (QLabel* text : {DBText1, DBText2, DBText3})
        text->setToolTip(QString());
}

void TF_Consulta_Materiais_Nota_Entrada::showTotalsPending() {
    for (QLabel* text : {DBText1, DBText2, DBText3}) {
        text->setText(u"calculando..."_qs);
        text->setToolTip(u"Os totais da consulta estão sendo calculados."_qs);
    }
}

void TF_Consulta_Materiais_Nota_Entrada::Q_Consulta_MaterialAfterOpen(db::Query& DataSet) {
    consultation::setDisplayFormats(DataSet);
    // Reopened in another order (a title click): the totals of the run still count its rows.
    if (m_totals)
        DBGrid1->setExpectedRowCount(int(m_totals->lines));
}

void TF_Consulta_Materiais_Nota_Entrada::Edit1Exit(QObject*) {
    // Zero clears the name without asking the database. An unknown code also ends up blank,
    // through nameOf.
    Label7->setText(Edit1->value() != 0 ? nameOf(u"KORVA_MAT.MATERIAL"_qs, u"CODIGO_MATERIAL"_qs,
                                                 qint64(Edit1->value()))
                                        : QString());
}

void TF_Consulta_Materiais_Nota_Entrada::Edit2Exit(QObject*) {
    Label8->setText(Edit2->value() != 0 ? nameOf(u"KORVA_MAT.ALMOXARIFADO"_qs,
                                                 u"CODIGO_ALMOXARIFADO"_qs, qint64(Edit2->value()))
                                        : u"< Todos >"_qs);
}

void TF_Consulta_Materiais_Nota_Entrada::Edit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    // F3 is the keyboard's way to the search button beside the edit and takes the same path as a
    // click.
    if (Key == Qt::Key_F3)
        SpeedButton1->click();
}

void TF_Consulta_Materiais_Nota_Entrada::Edit2KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        SpeedButton2->click();
}

void TF_Consulta_Materiais_Nota_Entrada::SpeedButton1Click(QObject*) {
    // The focus moves to the edit before the search opens, so that the operator is at the edit
    // when it closes, whether or not something was chosen.
    Edit1->setFocus();
    // The search form is reached through a global and addSql appends, so the text of the preceding
    // search has to be cleared first.
    F_PesquisaGlobal->Query.clearSql();
    F_PesquisaGlobal->Query.addSql(
        u" SELECT CODIGO_MATERIAL \"Código\", SUBSTR(Nome,0,50) \"Nome\" "_qs);
    F_PesquisaGlobal->Query.addSql(u"  FROM KORVA_MAT.MATERIAL"_qs);
    // Accents set aside on both sides: operators type without them.
    F_PesquisaGlobal->Query.addSql(u"  WHERE "_qs + lookup::plainLetters(u"UPPER(NOME)"_qs) +
                                   u" LIKE "_qs + lookup::plainLetters(u":WordSearch"_qs));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant code = F_PesquisaGlobal->Open();
    // A null code means nothing was chosen; the edit and its name stay as they were.
    if (code.isNull())
        return;
    Edit1->setValue(code.toDouble());
    // Setting the value from code is not leaving the edit, so the exit handler is called directly
    // to bring the name up to date.
    Edit1Exit(Edit1);
}

void TF_Consulta_Materiais_Nota_Entrada::SpeedButton2Click(QObject*) {
    Edit2->setFocus();
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        u" SELECT CODIGO_ALMOXARIFADO \"Código\", NOME , ATIVO  FROM KORVA_MAT.ALMOXARIFADO "_qs;
    // The current code is handed over only when there is one, since zero stands for "all" and not
    // for a warehouse.
    if (Edit2->value() > 0)
        F_PesquisaGlobal5Report->parametrosPesquisa.ValorAtual = format::floatToStr(Edit2->value());
    const std::unique_ptr<QStringList> chosen = F_PesquisaGlobal5Report->Open();
    // A null pointer and an empty list are both taken as no choice, and the check must precede
    // first(), which requires a non-empty list.
    if (!chosen || chosen->isEmpty())
        return;
    Edit2->setValue(format::strToFloat(chosen->first()));
    Edit2Exit(Edit2);
}

void TF_Consulta_Materiais_Nota_Entrada::DBGrid1TitleClick(const ui::GridColumn& Column) {
    SortGridByColumn(*DBGrid1, Column);
}

void TF_Consulta_Materiais_Nota_Entrada::ExportarCSV1Click(QObject*) {
    const QString path = QFileDialog::getSaveFileName(this, u"Exportar para CSV"_qs,
                                                      u"consulta_materiais_nota_entrada.csv"_qs,
                                                      u"Arquivos CSV (*.csv)"_qs);
    // An empty path means the dialog was cancelled. totalsRow is called only after this check
    // because it may block until the totals are computed.
    if (!path.isEmpty())
        ui::exportGridToCsv(*DBGrid1, path, totalsRow());
}

// The printouts

void TF_Consulta_Materiais_Nota_Entrada::openListing() {
    // The listing prints the result on the screen: the filter of the last run, whatever the
    // controls were changed to since.
    listing.open(m_lastRun);
    // The name of the warehouse that was bound, not of some row of the screen's result.
    listing.setHeader(
        m_lastRun.first.date(), m_lastRun.last.date(),
        m_lastRun.warehouse == 0
            ? u"< Todos >"_qs
            : nameOf(u"KORVA_MAT.ALMOXARIFADO"_qs, u"CODIGO_ALMOXARIFADO"_qs, m_lastRun.warehouse));
}

void TF_Consulta_Materiais_Nota_Entrada::b_imprimeClick(QObject*) {
    leaveFocusedFilter();
    // The guard is set up before the opening, so the listing is closed even if openListing throws
    // halfway, for example while looking up the warehouse name.
    const ClosingAtEnd closing(listing);
    openListing();
    // Declared after the guard and so destroyed before it: the listing stays open for as long as
    // the preview exists.
    const auto preview = std::make_unique<TF_Preview>(this);
    preview->Execute(listing.ppReport1);
}

void TF_Consulta_Materiais_Nota_Entrada::SpeedButton4Click(QObject*) {
    leaveFocusedFilter();
    const QList<int> selected = DBGrid1->selectedRows();
    // The report is about one invoice, so no selection and a selection of several rows are both
    // refused.
    if (selected.size() != 1) {
        ui::showMessage(u"Selecione um registro"_qs, ui::MessageIcon::Error);
        throw EAbort();
    }
    printCheckReport(selected.first());
}

void TF_Consulta_Materiais_Nota_Entrada::printCheckReport(int row, const QString& pdfFile) {
    // Reads from the query and not from the grid, because the key needs fields that have no column
    // there, such as CODIGO_EMPRESA and CODIGO_FORNECEDOR.
    const auto cell = [this, row](const QString& field) {
        return Q_Consulta_Material.valueAt(row, Q_Consulta_Material.fieldByName(field).index());
    };
    // These four values together name the invoice and are given by position, so their order must
    // follow the members of InvoiceKey.
    const InvoiceKey invoice{cell(u"CODIGO_EMPRESA"_qs).toInt(),
                             cell(u"CODIGO_FORNECEDOR"_qs).toLongLong(),
                             cell(u"NOTA_ENTRADA"_qs).toLongLong(),
                             cell(u"SEQUENCIAL_CATEGORIA_ENTRADA"_qs).toLongLong()};
    // The check report filters by entry date: the row's own entry day.
    TF_Relatorio_Conferencia_Nota_Entrada::printInvoice(
        invoice, cell(u"DATA_ENTRADA"_qs).toDateTime().date(), pdfFile);
}

QString TF_Consulta_Materiais_Nota_Entrada::writePdf(const QString& printout,
                                                     const QString& fileName) {
    // Returns an empty string on success and the error text otherwise. Both catch clauses turn
    // exceptions into text, so callers must test the result instead of expecting a throw.
    try {
        if (printout == u"listing") {
            // The guard belongs to this branch, so the listing is closed after the file is written
            // and before the method returns.
            const ClosingAtEnd closing(listing);
            openListing();
            report::Document document(listing.ppReport1);
            report::PdfExporter::write(document, fileName);
        } else if (printout == u"check-report") {
            // The report below is made from row 0, whatever is selected in the grid, so there has
            // to be an open result with at least one row.
            if (!Q_Consulta_Material.isActive() || Q_Consulta_Material.isEmpty())
                throw Exception(u"A consulta não tem linhas: não há nota para a conferência."_qs);
            printCheckReport(0, fileName);
        } else {
            throw Exception(u"Impressão desconhecida: "_qs + printout);
        }
        return QString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Falha desconhecida ao gravar "_qs + fileName;
    }
}

void TF_Consulta_Materiais_Nota_Entrada::ExportarExcel1Click(QObject*) {
    const QString path = ui::askSaveFileName(
        this, u"Exportar para Excel"_qs, u"consulta_materiais_nota_entrada.xlsx"_qs,
        u"Pastas de trabalho do Excel (*.xlsx)"_qs, u"xlsx"_qs);
    // As with the CSV export, a cancelled dialog returns before totalsRow can start waiting.
    if (!path.isEmpty())
        ui::exportGridToXlsx(*DBGrid1, path, totalsRow());
}

// Each figure goes under the grid column it sums up: the number of invoices under "Nota"
// (shown as "Notas: N", so that it does not read as a sum of numbers), the item and
// invoice totals under theirs, as the panel shows them. Totals still being computed are
// waited for.
std::vector<ui::GridTotal> TF_Consulta_Materiais_Nota_Entrada::totalsRow() {
    if (Q_Totais.isPending()) {
        // The cursor object lives only in this block, so the hourglass goes away as soon as the
        // wait ends, before the totals are looked at.
        const ui::HourglassCursor hourglass;
        Q_Totais.waitForOutcome();
    }
    // Also covers a computation that failed, since Q_TotaisFailed leaves m_totals empty; the
    // export then gets an empty list of totals.
    if (!m_totals || m_totals->lines == 0)
        return {};
    // Positions are looked up by field name so that a column added in buildGrid does not shift a
    // total under the wrong heading. As the grid is built, the three fields are found at 2, 10 and
    // 11.
    const auto columnOf = [this](const QString& fieldName) {
        for (int column = 0; column < DBGrid1->columnCount(); ++column) {
            if (DBGrid1->column(column).fieldName() == fieldName)
                return column;
        }
        // Reached only when a field name asked for below has no column in the grid, which means
        // this method and buildGrid no longer agree.
        Q_ASSERT(false);
        return -1;
    };
    // Has to stay the same as the pattern in showTotals for the exported figures to look like
    // those on the panel.
    const QString pattern = u"##,###,###0.000"_qs;
    // The caption takes column 0, which holds the issue date and has no total of its own. The
    // quoted part of the invoice format is literal text, so 12 invoices read "Notas: 12" while the
    // cell's value remains a number.
    return {
        {0, u"Totais"_qs, {}},
        {columnOf(u"NOTA_ENTRADA"_qs), m_totals->invoices, u"'Notas: '#,0"_qs},
        {columnOf(u"TOTAL_ITEM"_qs), m_totals->itemsTotal, pattern},
        {columnOf(u"VALOR_TOTAL"_qs), m_totals->invoicesTotal, pattern},
    };
}
