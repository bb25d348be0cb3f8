/*
 * Runs a modal search dialog over a caller's SELECT and returns the picked codes as a string list.
 * Open reads the settings in parametrosPesquisa, wraps the statement, opens it once to learn its
 * column names, fits grid and search boxes to them and then shows the dialog. On show, FormShow
 * runs B_LocalizaClick, which rebuilds the statement with a WHERE clause and reopens Query; the
 * button, the menus and the active/inactive boxes lead to the same method. Closing goes through
 * done and FormCloseQuery, after which Open reads the result from the still open Query. The
 * settings must be filled in before each Open, because they return to their defaults afterwards.
 */
#include "PesquisaGlobal5Report.h"

#include "Fonts.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "HourglassCursor.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "MessageBox.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "SpeedButton.h"
#include "TableView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Grid columns: the check mark, nine for the statement's columns, the active flag.
constexpr int gridColumns = 11;
// The last grid column is bound to the active flag but never shown. It is there so that the draw
// handler can read the flag of a row; loops over the ordinary columns stop before it.
constexpr int flagColumn = 10;

// Places a 62 by 40 button with caption and glyph on the tool bar; the caller gives just the left
// edge.
ui::SpeedButton* toolButton(QWidget* bar, const QString& name, const QString& caption,
                            const QIcon& glyph, int left) {
    auto* button = new ui::SpeedButton(name, caption, bar);
    button->setGeometry(left, 2, 62, 40);
    button->setNavyBold();
    button->setGlyph(glyph, true);
    return button;
}

QRadioButton* caseButton(QWidget* panel, const QString& name, const QString& caption, int top) {
    auto* button = new QRadioButton(caption, panel);
    button->setObjectName(name);
    button->setFont(ui::mappedFont(u"Tahoma", 9, true));
    button->setGeometry(446, top, 78, 15);
    return button;
}

// Places a 24 pixel button that has a glyph and no caption, so the hint is the only text that
// tells the operator what it does.
ui::SpeedButton* selectionButton(QWidget* bar, const QString& name, const QString& hint,
                                 const QIcon& glyph, int left) {
    auto* button = new ui::SpeedButton(name, QString(), bar);
    button->setGeometry(left, 3, 24, 24);
    button->setHint(hint);
    button->setGlyph(glyph);
    return button;
}

} // namespace

// Builds the widgets first, connects the handlers next and runs FormCreate last, so a handler can
// rely on the widgets it touches being there.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* AOwner)
    : ui::Form(AOwner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setClientSize(526, 380);
    setDesignedPosition(QPoint(209, 128));

    ToolBar1 = new ui::Panel(QStringLiteral("ToolBar1"), this);
    ToolBar1->setColor(Qt::white);
    ToolBar1->setFixedHeight(44);
    alignTop(ToolBar1);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), lookup::glyphs::ok(),
                      2);
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                           lookup::glyphs::cancel(), 64);
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setGeometry(128, 4, 8, 36);
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            lookup::glyphs::search(), 138);
    // Replaces the 62 pixel width set by toolButton with 70, to hold the longer caption.
    B_Localiza->setGeometry(138, 2, 70, 40);
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    // Starts disabled because the search box starts empty; Word_SearchChange enables it once there
    // is text.
    B_Localiza->setEnabled(false);

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(56);
    alignTop(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 6, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(157, 6, 81, 21);
    ComboBox2->addItems(lookup::operatorsStartingWithStarts());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 6, 196, 21);
    // The filter lets eventFilter see Up, Down and Return before the line edit handles them.
    Word_Search->installEventFilter(this);
    RadioMaiuscula =
        caseButton(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 3);
    // One of the three case buttons starts checked. B_LocalizaClick tests the first two and treats
    // everything else as text compared as typed.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula =
        caseButton(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 19);
    RadioIdentico =
        caseButton(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 35);
    pnlAtivo = new ui::Panel(QStringLiteral("pnlAtivo"), Panel1);
    pnlAtivo->setGeometry(8, 32, 230, 20);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setGeometry(0, 2, 64, 17);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setGeometry(70, 2, 72, 17);

    cxGrid1DBTableView1 = new ui::TableView(QStringLiteral("cxGrid1DBTableView1"), this);
    // Object names run one ahead of the index: column 1 is cxGrid1DBTableView1Column2 and column 9
    // is cxGrid1DBTableView1Column10, while columns 0 and 10 have names of their own.
    for (int c = 0; c < gridColumns; ++c) {
        const QString name = c == 0 ? QStringLiteral("grdColunSelecionado")
                             : c == flagColumn
                                 ? QStringLiteral("grdAtivo")
                                 : QStringLiteral("cxGrid1DBTableView1Column%1").arg(c + 1);
        ui::TableColumn column = cxGrid1DBTableView1->addColumn(name);
        column.setHeaderAlignment(Qt::AlignCenter);
        column.setFooterAlignment(Qt::AlignCenter);
    }
    grdColunSelecionado = cxGrid1DBTableView1->column(0);
    // The check box stands for the values 1 and 0 of SEL, the same values that Open and
    // markEveryRow work with.
    grdColunSelecionado.setCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    grdColunSelecionado.setEditable(true);
    grdColunSelecionado.setWidth(41);
    cxGrid1DBTableView1->column(1).setMinWidth(50);
    grdAtivo = cxGrid1DBTableView1->column(flagColumn);
    grdAtivo.setVisible(false);
    cxGrid1DBTableView1->setDataSet(&Query);
    alignClient(cxGrid1DBTableView1);

    pnlMultiplasSelecao = new ui::Panel(QStringLiteral("pnlMultiplasSelecao"), this);
    pnlMultiplasSelecao->setFixedHeight(30);
    alignBottom(pnlMultiplasSelecao);
    b_SelecionarTodos =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                        QStringLiteral("Selecionar Todos"), lookup::glyphs::selectAll(), 4);
    b_DesmarcarTodos =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                        QStringLiteral("Desmarcar Todos"), lookup::glyphs::clearAll(), 30);
    b_InverterSelecao =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                        QStringLiteral("Inverter Seleção"), lookup::glyphs::invert(), 56);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 =
        PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 =
        PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu1->attachTo(this);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                     Qt::Key_Return);
    PopupMenu2->attachTo(Word_Search);

    ui::onClick(B_OK, this, &TF_PesquisaGlobal5Report::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal5Report::B_CancelaClick);
    ui::onClick(B_Localiza, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::onClick(Pesquisar1, this, &TF_PesquisaGlobal5Report::Pesquisar1Click);
    ui::onClick(OK1, this, &TF_PesquisaGlobal5Report::OK1Click);
    ui::onClick(Cancela1, this, &TF_PesquisaGlobal5Report::Cancela1Click);
    ui::onClick(Localizar1, this, &TF_PesquisaGlobal5Report::Localizar1Click);
    // textChanged passes the text, not the sender, so a lambda adapts it to the handler's
    // signature.
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guarded([this](const QString&) { Word_SearchChange(Word_Search); }));
    ui::onClick(chkAtivos, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::onClick(chkInativos, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    ui::onClick(b_SelecionarTodos, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::onClick(b_DesmarcarTodos, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::onClick(b_InverterSelecao, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    connect(cxGrid1DBTableView1, &ui::TableView::dblClicked, this,
            ui::guarded([this] { cxGrid1DBTableView1DblClick(cxGrid1DBTableView1); }));
    cxGrid1DBTableView1->setCustomDrawCell([this](ui::TableView& sender, ui::CustomDrawCell& cell) {
        cxGrid1DBTableView1CustomDrawCell(sender, cell);
    });

    ui::runGuarded([this] { FormCreate(this); });
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

// Assigning a fresh structure also drops the SQL text, so nothing set for one use can reach the
// next one on this shared instance.
void TF_PesquisaGlobal5Report::LimparParametros() {
    parametrosPesquisa = TParametrosPesquisa();
}

// Puts the caller's statement in a sub-query, so that a condition can name its result columns,
// aliases included. The marker lines keep the places for WHERE and ORDER BY, and B_LocalizaClick
// relies on the first to insert its condition.
void TF_PesquisaGlobal5Report::MontarSql() {
    Query.close();
    Query.setSql({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                  QStringLiteral(") T "), lookup::whereMarker.toString(),
                  lookup::orderByMarker.toString()});
    Query.open();
}

// Prepares the grid for the statement, shows the dialog and collects the codes. An accepted
// multiple choice with several rows and none ticked gives an empty list, not a null one, so the
// two outcomes have to be told apart by the caller.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<QStringList> chosen;
    try {
        const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multiple);
        grdColunSelecionado.setVisible(multiple);

        // A reference on purpose: a name found here is stored in the parameters, where
        // B_LocalizaClick reads it again to build the flag condition.
        QString& flagName = parametrosPesquisa.nomeCampoAtivo;
        if (flagName.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(u"ATIVO"))
            flagName = QStringLiteral("ATIVO");
        // The panel's hidden state is the dialog's record of whether a flag exists; the search and
        // the cell drawing both test it instead of the name.
        pnlAtivo->setVisible(!flagName.isEmpty());
        if (!flagName.isEmpty())
            grdAtivo.setFieldName(flagName);

        // Opened before the dialog is shown, since the column names needed below come from the
        // open query.
        MontarSql();

        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        const QStringList names = Query.fieldNames();
        ComboBox1->clear();
        ComboBox1->addItems(names);
        int flagPosition = -1;
        bool hasSel = false;
        for (int i = 0; i < names.size(); ++i) {
            const QString upper = names[i].toUpper();
            // Only the column's name is capitalised here, so a caller's nomeCampoAtivo must be
            // given in capitals to be recognised and taken out of the search columns.
            if (upper == flagName)
                flagPosition = i;
            // In multiple choice SEL is the first name and lands in check-mark column 0. In single
            // choice column 0 stays unused and the names start at column 1, so name 0 goes to
            // column 1.
            const int column = multiple ? i : i + 1;
            if (multiple && upper == u"SEL")
                hasSel = true;
            // The platform's list-index error for a statement of too many columns.
            if (column >= gridColumns)
                throw Exception(QStringLiteral("List index out of bounds (%1)").arg(column));
            cxGrid1DBTableView1->column(column).setFieldName(names[i]);
        }
        // Done before SEL is removed, because flagPosition is an index into the full list of
        // names.
        if (flagPosition >= 0)
            ComboBox1->removeItem(flagPosition);
        const int m = ComboBox1->count();
        // The count still includes SEL but no longer the flag. SEL, Código, NOME, ATIVO gives 3 in
        // multiple choice, so columns 1 and 2 show; without SEL the count is 2 and the same two
        // show. This relies on the flag being the statement's last column, as the columns are
        // shown from the left.
        const int lastShown = multiple ? m - 1 : m;
        // Hiding the rest matters on later uses, as columns past the last name keep the field
        // bound by an earlier statement.
        for (int c = 1; c < flagColumn; ++c)
            cxGrid1DBTableView1->column(c).setVisible(c <= lastShown);
        if (multiple)
            grdColunSelecionado.setCaption(QString());
        // SEL counts here as well: three data columns fill the grid's width in single choice, but
        // switch to best fit in multiple choice, where the count is 4.
        if (m > 3) {
            cxGrid1DBTableView1->setAutoWidth(false);
            cxGrid1DBTableView1->applyBestFit();
        } else {
            cxGrid1DBTableView1->setAutoWidth(true);
        }
        // The check-mark column is no search column.
        if (hasSel)
            ComboBox1->removeItem(ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString));
        // The positions count from 1 and apply to the list after the flag and SEL are gone. The
        // default 2 gives index 1, the second searchable column, and the default operator 3 gives
        // index 2.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);

        if (showModal() == QDialog::Accepted) {
            chosen = std::make_unique<QStringList>();
            const int resultField = parametrosPesquisa.ResultField.toInt();
            if (multiple) {
                Query.first();
                // A sole row is returned whether or not it is ticked, so a search that narrows to
                // one row can accept it directly.
                if (Query.recordCount() == 1) {
                    chosen->append(Query.field(resultField).asString());
                } else {
                    for (Query.first(); !Query.eof(); Query.next())
                        if (Query.fieldByName(QStringLiteral("SEL")).asInteger() == 1)
                            chosen->append(Query.field(resultField).asString());
                }
            } else {
                // ResultField counts from 1 and the query's fields from 0. In multiple choice SEL
                // takes index 0, which is why the number is used unchanged above: the default 1
                // reads field 0 here and field 1 there.
                chosen->append(Query.field(resultField - 1).asString());
            }
            // Needed for the accepted case only; FormCloseQuery has already cleared the parameters
            // after a cancel.
            LimparParametros();
        }
        Query.close();
    } catch (...) {
        // Failures of Open itself are not reported: the caller sees no list, or the list
        // as far as it was filled.
        LimparParametros();
        Query.close();
    }
    return chosen;
}

// Ignores the value: only the operator shapes the text, and the value reaches the statement as a
// bound parameter.
QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString&) {
    return lookup::predicate(operador);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*) {
    LimparParametros();
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Running FormShow for them would reset the filter boxes and the current row.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    Word_Search->setFocus();
    // The text of the previous use is kept and takes part in the search below; selecting it lets
    // the operator type over it.
    Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    m_showing = true;
    // The destructor lowers the flag even when the search throws; otherwise later searches would
    // never accept a single row.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_showing};
    B_LocalizaClick(B_Localiza);
    // Must follow the search, which reopens the query and so loses the row position.
    goToCurrentValue();
}

// Compares as text and leaves the cursor on the first match. Without a match the loop ends past
// the last row, so the cursor is put back on the first.
void TF_PesquisaGlobal5Report::goToCurrentValue() {
    const QVariant& wanted = parametrosPesquisa.ValorAtual;
    if (wanted.isNull() || Query.isEmpty())
        return;
    const int resultField = parametrosPesquisa.ResultField.toInt();
    // The same index rule as in Open: SEL shifts the fields by one in multiple choice.
    const int column = parametrosPesquisa.utilizaMultiplasSelecao ? resultField : resultField - 1;
    for (Query.first(); !Query.eof(); Query.next()) {
        if (Query.field(column).asString() == wanted.toString())
            return;
    }
    Query.first();
}

void TF_PesquisaGlobal5Report::moveCurrentRow(int key) {
    if (Query.isEmpty())
        return;
    if (key == Qt::Key_Down) {
        Query.next();
        // Stepping past the end returns to the last row, so a real row stays current for OK to
        // return.
        if (Query.eof())
            Query.last();
    } else {
        Query.prior();
    }
}

void TF_PesquisaGlobal5Report::done(int result) {
    // The modal result is set before the close is asked for, as FormCloseQuery reads it.
    setResult(result);
    bool canClose = true;
    // canClose starts true, so a failure in the handler does not keep the dialog open.
    ui::runGuarded([&] { FormCloseQuery(this, canClose); });
    if (canClose)
        ui::Form::done(result);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool& CanClose) {
    // An accepted close keeps the parameters, because Open still needs ResultField to read the
    // codes and clears them itself.
    if (result() != QDialog::Accepted)
        LimparParametros();
    CanClose = true;
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject*) {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject*) {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    // isHidden tells whether the panel itself was hidden, whatever the state of its parents. With
    // both boxes clear the search stops here and the grid keeps its earlier rows.
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                        ui::MessageIcon::Information);
        return;
    }
    // Starts again from the bare wrapped statement, so the condition and the flag line of the
    // previous search do not pile up.
    MontarSql();
    const ui::HourglassCursor hourglass;
    QStringList lines = Query.sql();
    // Quoting is needed for result columns with mixed case or accents, such as Código.
    const QString column = lookup::quotedName(ComboBox1->currentText());
    const lookup::LetterCase letterCase = RadioMaiuscula->isChecked() ? lookup::LetterCase::Upper
                                          : RadioMinuscula->isChecked()
                                              ? lookup::LetterCase::Lower
                                              : lookup::LetterCase::AsTyped;
    // The chosen case is applied to the typed value here and to the column in the condition below,
    // so both sides are compared in the same form.
    const QString value = lookup::caseValue(letterCase, Word_Search->text());
    const QString operador = ComboBox2->currentText();
    lookup::replaceWhereClause(lines, QStringLiteral("WHERE ") +
                                          lookup::caseExpression(letterCase, column) + u' ' +
                                          Predicado(operador, value));
    if (!pnlAtivo->isHidden()) {
        const QString& flag = parametrosPesquisa.nomeCampoAtivo;
        // One box alone restricts the flag to 1 or 0; both boxes together add no condition. The
        // added line continues the WHERE condition, so no other clause may come between them.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 0 ");
        else
            lines << QString();
    }
    Query.setSql(lines);
    // Bound after the text is set, as the parameter exists only in the new condition. The operator
    // passed here must be the one given to Predicado, since it shapes both the condition and the
    // value.
    Query.paramByName(QStringLiteral("ValorPesquisa"))
        .setAsString(lookup::predicateValue(operador, value));
    Query.close();
    Query.open();
    if (Query.isEmpty())
        return;
    Query.first();
    // Stepping once from the first row and reaching the end proves there is exactly one row,
    // without counting them.
    Query.next();
    if (Query.eof()) {
        // A single hit closes the dialog as OK, except during the first search, when the operator
        // has not yet chosen anything.
        if (!m_showing)
            B_OKClick(B_OK);
    } else {
        Query.first();
    }
}

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5Report::OK1Click(QObject* Sender) {
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5Report::Cancela1Click(QObject* Sender) {
    B_CancelaClick(Sender);
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
    // Moves on to the grid after the search, so the operator can go straight to the rows; Return
    // in Word_SearchKeyDown leaves the focus alone.
    cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QObject* Sender, int& Key,
                                                  Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        B_LocalizaClick(Sender);
    } else if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
        moveCurrentRow(Key);
        // Zero tells eventFilter that the key is used up. Return is not zeroed and goes on to
        // normal handling.
        Key = 0;
    }
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        // The key is captured by reference, so the handler's change to it is visible in the test
        // that follows.
        ui::runGuarded([&] { Word_SearchKeyDown(Word_Search, key, keyEvent->modifiers()); });
        if (key == 0)
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// This is a full search: narrowing the rows to one by changing a box accepts that row, just as the
// button does.
void TF_PesquisaGlobal5Report::chkAtivosClick(QObject* Sender) {
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject* Sender) {
    B_LocalizaClick(Sender);
}

// Reaches only the rows of the last search, as those are what the query holds. The loop writes
// before it tests for the end, so an empty query has to be turned away first.
void TF_PesquisaGlobal5Report::markEveryRow(const std::function<int(int sel)>& mark) {
    if (Query.isEmpty())
        return;
    // The walk moves the cursor the grid shares, so the operator's row is noted here and restored
    // at the end.
    const int current = Query.recNo();
    Query.first();
    for (;;) {
        if (!Query.isActive())
            Query.open();
        db::Field& sel = Query.fieldByName(QStringLiteral("SEL"));
        sel.setValue(qint64(mark(sel.asInteger())));
        Query.next();
        if (Query.eof())
            break;
    }
    Query.setRecNo(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) {
    markEveryRow([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) {
    markEveryRow([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) {
    // Anything other than 0 counts as ticked and becomes 0.
    markEveryRow([](int sel) { return sel == 0 ? 1 : 0; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* Sender) {
    if (Query.isEmpty())
        return;
    // Adds the clicked row to those already ticked: with two rows ticked, a double click on a
    // third returns all three codes.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        Query.fieldByName(QStringLiteral("SEL")).setValue(qint64(1));
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::TableView& Sender,
                                                                 ui::CustomDrawCell& Cell) {
    // Tested first, so a selected row is white on dark blue even when it is inactive.
    if (Cell.selected) {
        Cell.textColor = Qt::white;
        Cell.background = QColor(10, 36, 106);
        return;
    }
    // The hidden flag column is read only while the panel is in use; otherwise it may still be
    // bound to an earlier statement's field. Rows whose flag does not display as 1 are drawn in
    // red.
    const bool active = pnlAtivo->isHidden() || Sender.displayText(Cell.row, flagColumn) == u"1";
    Cell.textColor = active ? QColor(Qt::black) : QColor(Qt::red);
}
