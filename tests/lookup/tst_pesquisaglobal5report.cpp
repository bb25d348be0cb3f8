// The multi-select lookup dialog F_PesquisaGlobal5Report on a demo ERP database: the
// warehouse call of the consultation screen, the situation boxes, single and multiple
// choice with check marks in the query's cache, select all / clear / invert, the search
// condition with its bound value, the one-row acceptance, row colours, the parameters'
// reset, and failures swallowed by Open.

#include "GuardedBinding.h"
#include "LookupTestDatabase.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PesquisaGlobal5Report.h"
#include "PopupMenu.h"
#include "QueryTableModel.h"
#include "SpeedButton.h"
#include "TableView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Exercises one multi-select dialog object through repeated modal showings: a test fills
// parametrosPesquisa, queues its steps with drive, calls Open and checks the list of strings it
// returns, which is null after a cancel or a failure. Captured locals carry what the steps saw out
// to the checks. Open puts the parameters back to their defaults, so each test sets them afresh,
// and cleanup checks that reset after cancelled and failed openings too. The two statements serve
// the two kinds of use: this one has an ATIVO flag column, the other starts with a SEL column that
// holds the ticks.
const QString warehouses =
    u" SELECT CODIGO_ALMOXARIFADO \"Código\", NOME , ATIVO  FROM KORVA_MAT.ALMOXARIFADO "_s;
const QString suppliersToTick =
    u"SELECT 0 SEL, CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR "
    u"WHERE CODIGO_FORNECEDOR <= 10"_s;

} // namespace

class tst_PesquisaGlobal5Report : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(database.isValid(), qPrintable(database.failure()));
        dialog = std::make_unique<TF_PesquisaGlobal5Report>();
    }
    void cleanupTestCase() { dialog.reset(); }
    void init() {
        reported.clear();
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
        // Open searches with whatever text is already in the edit, so a text left by the previous
        // test would filter the next one's rows. A test that wants such a leftover sets it itself,
        // after init has run.
        dialog->Word_Search->clear();
        dialog->RadioMaiuscula->setChecked(true);
    }
    void cleanup() {
        ui::setExceptionHandler({});
        // The list must be empty here, so a test that expects a driver failure has to take it out
        // itself before it ends.
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        // Every use ends with the defaults.
        const TParametrosPesquisa& p = dialog->parametrosPesquisa;
        QVERIFY(p.Sql.isEmpty());
        QCOMPARE(p.ResultField.toInt(), 1);
        QCOMPARE(p.DefaultField.toInt(), 2);
        QCOMPARE(p.DefaultOperator.toInt(), 3);
        QVERIFY(p.nomeCampoAtivo.isEmpty());
        QCOMPARE(p.Style, pgWordSearch);
        QVERIFY(!p.utilizaMultiplasSelecao);
        QVERIFY(!dialog->Query.isActive());
    }

    void warehouseCallOfTheConsultationScreen() {
        dialog->parametrosPesquisa.Sql = warehouses;
        QStringList titles;
        QString searchColumn;
        QString searchOperator;
        QStringList searchColumns;
        bool activesChecked = false;
        int activeRows = 0;
        QMap<QString, QColor> textColours;
        drive([&](TF_PesquisaGlobal5Report* d) {
            ui::TableView* view = d->cxGrid1DBTableView1;
            // Hidden columns are skipped. ATIVO is in the statement, yet it must appear neither
            // among the titles nor among the search columns checked below.
            for (int c = 0; c < view->columnCount(); ++c)
                if (view->column(c).isVisible())
                    titles << view->grid()->model()->headerData(c, Qt::Horizontal).toString();
            for (int i = 0; i < d->ComboBox1->count(); ++i)
                searchColumns << d->ComboBox1->itemText(i);
            searchColumn = d->ComboBox1->currentText();
            searchOperator = d->ComboBox2->currentText();
            activesChecked = d->chkAtivos->isChecked() && !d->chkInativos->isChecked();
            activeRows = d->Query.recordCount();
            // Ticking the second box brings in the inactive warehouses, which are the ones to be
            // drawn in red; the first list holds the active ones alone.
            d->chkInativos->click(); // both: every warehouse
            for (int row = 0; row < view->tableModel()->rowCount(); ++row) {
                // The draw handler is called directly with a cell filled in by hand, so the colour
                // it chooses can be read without looking at pixels. selected is false because the
                // current row has colours of its own.
                ui::CustomDrawCell cell;
                cell.row = row;
                cell.column = 1;
                cell.selected = false;
                d->cxGrid1DBTableView1CustomDrawCell(*view, cell);
                // View column 0 is the check column, hidden in single choice, so the code is
                // column 1 and the name, used as the key here, is column 2.
                textColours[view->displayText(row, 2)] = cell.textColor;
            }
            modal::savePicture(d, u"TF_PesquisaGlobal5Report-single"_s);
            clickRow(d, 2, 1); // ALMOXARIFADO FILIAL PORTO ALEGRE
            d->B_OK->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QCOMPARE(reported, QStringList());
        QVERIFY(chosen);
        // ResultField was left at its default of 1, so the code comes back, as text: the row
        // clicked gives the string 3.
        QCOMPARE(*chosen, QStringList{u"3"_s});
        QCOMPARE(titles, (QStringList{u"Código"_s, u"NOME"_s}));
        QCOMPARE(searchColumns, (QStringList{u"Código"_s, u"NOME"_s}));
        QCOMPARE(searchColumn, u"NOME"_s);
        QCOMPARE(searchOperator, u"Contendo"_s);
        QVERIFY(activesChecked);
        QCOMPARE(activeRows, 5);
        QCOMPARE(textColours.size(), 7);
        QCOMPARE(textColours[u"DEPÓSITO DE EMBALAGENS"_s], QColor(Qt::red));
        QCOMPARE(textColours[u"ALMOXARIFADO DE OBSOLETOS"_s], QColor(Qt::red));
        QCOMPARE(textColours[u"ALMOXARIFADO CENTRAL"_s], QColor(Qt::black));
    }

    void resultFieldPicksTheReturnedColumn_data() {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single choice: among all columns") << false << u"ALMOXARIFADO DE EPI"_s;
        QTest::newRow("multiple choice: after SEL") << true << u"ALMOXARIFADO DE EPI"_s;
    }
    void resultFieldPicksTheReturnedColumn() {
        QFETCH(bool, multiple);
        QFETCH(QString, expected);
        // NOME is the second column of the single statement and the third of the multiple one, yet
        // ResultField is 2 for both, because with multiple choice the count starts after SEL.
        dialog->parametrosPesquisa.Sql =
            (multiple ? u"SELECT 0 SEL, "_s : u"SELECT "_s) +
            u"CODIGO_ALMOXARIFADO \"Código\", NOME FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO IN (2, 5)"_s;
        dialog->parametrosPesquisa.ResultField = 2;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        drive([](TF_PesquisaGlobal5Report* d) {
            // In multiple choice the click must hit the check column to tick the row. In single
            // choice that column is hidden, so the click goes to the code column and just makes
            // the row current.
            clickRow(d, 1, isMultiple(d) ? 0 : 1);
            d->B_OK->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{expected});
    }

    void selectedRowIsWhiteOnDarkBlue() {
        dialog->parametrosPesquisa.Sql = warehouses;
        QColor background;
        QColor inactiveText;
        drive([&](TF_PesquisaGlobal5Report* d) {
            d->chkInativos->click();
            // Record numbers count from 1 and view rows from 0, so record 1 is the row read at
            // index 0 below.
            d->Query.setRecNo(1);
            // The picture and visualRect both use the viewport's coordinates, so at a device pixel
            // ratio of 1 a cell's position can be used directly to read its pixels.
            const QImage picture = d->cxGrid1DBTableView1->grid()->viewport()->grab().toImage();
            const QRect cell = d->cxGrid1DBTableView1->grid()->visualRect(
                d->cxGrid1DBTableView1->tableModel()->index(0, 2));
            // Taken near the corner and not at the centre, where a letter could be hit instead of
            // the background.
            background = picture.pixelColor(cell.right() - 2, cell.top() + 2);
            // The inactive warehouse 4 is written in red.
            const QRect inactive = d->cxGrid1DBTableView1->grid()->visualRect(
                d->cxGrid1DBTableView1->tableModel()->index(3, 2));
            for (int x = inactive.left(); x < inactive.right(); ++x)
                for (int y = inactive.top(); y < inactive.bottom(); ++y) {
                    // Smoothed letters blend with the background, so pure red may not occur. A
                    // pixel with red above 150 and green and blue below 100 counts, and one is
                    // enough; with none, inactiveText stays an invalid colour and the comparison
                    // fails.
                    const QColor c = picture.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                        inactiveText = Qt::red;
                }
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QCOMPARE(background, QColor(10, 36, 106));
        QCOMPARE(inactiveText, QColor(Qt::red));
    }

    void situationBoxes() {
        dialog->parametrosPesquisa.Sql = warehouses;
        QStringList messages;
        int rowsBefore = 0;
        int rowsAfterMessage = 0;
        int rowsInactive = 0;
        int rowsBoth = 0;
        QString lastLine;
        drive([&](TF_PesquisaGlobal5Report* d) {
            rowsBefore = d->Query.recordCount();
            // Queued from inside the outer steps because the message box is modal as well: the
            // click on chkAtivos below does not return until this inner action has closed the box.
            modal::whenShown([&](QWidget* box) {
                messages << modal::messageText(box);
                QCOMPARE(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Information);
                box->close();
            });
            d->chkAtivos->click(); // neither ticked
            rowsAfterMessage = d->Query.recordCount();
            // chkAtivos has stayed unticked after the message, so this leaves the inactive
            // warehouses alone, 2 rows. Ticking it again below gives 5 + 2 = 7.
            d->chkInativos->click();
            rowsInactive = d->Query.recordCount();
            lastLine = d->Query.sql().last();
            d->chkAtivos->click();
            rowsBoth = d->Query.recordCount();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QCOMPARE(messages, QStringList{u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s});
        QCOMPARE(rowsBefore, 5);
        QCOMPARE(rowsAfterMessage, 5);
        QCOMPARE(rowsInactive, 2);
        QCOMPARE(lastLine, u" AND ATIVO = 0 "_s);
        QCOMPARE(rowsBoth, 7);
    }

    void searchConditionAndBoundValue() {
        dialog->parametrosPesquisa.Sql = warehouses;
        dialog->parametrosPesquisa.DefaultOperator = 1; // Iniciado
        QStringList lines;
        QString bound;
        drive([&](TF_PesquisaGlobal5Report* d) {
            // With both boxes ticked no ATIVO condition is added, so the lines compared below hold
            // the search condition alone.
            d->chkInativos->click();
            d->Word_Search->setText(u"  abc  "_s);
            d->B_Localiza->click();
            lines = d->Query.sql();
            bound = d->Query.paramByName(u"ValorPesquisa"_s).value().toString();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        // The caller's statement is wrapped unchanged as the derived table T. That lets the
        // condition name a column by its title, such as "Código", which a WHERE inside the same
        // select could not do. The last line is empty because no sort has been chosen.
        QCOMPARE(lines, (QStringList{u"SELECT T.*  FROM ("_s, warehouses, u") T "_s,
                                     u"/* Clausula WHERE */"_s,
                                     u"WHERE Upper(\"NOME\") LIKE :ValorPesquisa"_s,
                                     u"/* Clausula ORDER BY */"_s, QString()}));
        // Operator 1 puts the percent sign after the text: "  abc  " is trimmed, upper-cased and
        // bound as ABC%.
        QCOMPARE(bound, u"ABC%"_s);
    }

    void letterCasesAndOperators_data() {
        // letterCase is 0 for upper, 1 for lower and 2 for as typed. field and op count from 1:
        // field 1 is the code and 2 the name; op 2 puts the percent sign before the text, 3 on
        // both sides, 4 compares with = and 7 with >.
        QTest::addColumn<int>("letterCase");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<int>("rows");
        // Column and value are folded the same way: Lower around the column goes with epi in the
        // bound value. Folding just one side would miss the upper-case name.
        QTest::newRow("lower case, Finalizado")
            << 1 << 2 << 2 << u"EPI"_s << u"WHERE Lower(\"NOME\") LIKE :ValorPesquisa"_s
            << u"%epi"_s << 1;
        QTest::newRow("as typed misses upper-case data")
            << 2 << 2 << 3 << u"central"_s << u"WHERE \"NOME\" LIKE :ValorPesquisa"_s
            << u"%central%"_s << 0;
        QTest::newRow("equals on a number column")
            << 0 << 1 << 4 << u"5"_s << u"WHERE Upper(\"Código\") = :ValorPesquisa"_s << u"5"_s
            << 1;
        // As typed still drops outer blanks: " 5 " is bound as 5. No percent sign is added for a
        // comparison, and the column is left without a case function.
        QTest::newRow("greater than, as typed")
            << 2 << 1 << 7 << u" 5 "_s << u"WHERE \"Código\" > :ValorPesquisa"_s << u"5"_s << 2;
        QTest::newRow("accented letters upper-cased")
            << 0 << 2 << 3 << u"manutenção"_s << u"WHERE Upper(\"NOME\") LIKE :ValorPesquisa"_s
            << u"%MANUTENÇÃO%"_s << 1;
        // The typed text reaches the database as a bound value, so the condition line is the same
        // as for a harmless word, and the quote and comment signs are just characters to match.
        QTest::newRow("quote and comment markers stay a value")
            << 0 << 2 << 3 << u"x' OR 1=1 -- /*"_s << u"WHERE Upper(\"NOME\") LIKE :ValorPesquisa"_s
            << u"%X' OR 1=1 -- /*%"_s << 0;
    }
    void letterCasesAndOperators() {
        QFETCH(int, letterCase);
        QFETCH(int, field);
        QFETCH(int, op);
        QFETCH(QString, typed);
        QFETCH(QString, condition);
        QFETCH(QString, bound);
        QFETCH(int, rows);
        dialog->parametrosPesquisa.Sql = warehouses;
        dialog->parametrosPesquisa.DefaultField = field;
        dialog->parametrosPesquisa.DefaultOperator = op;
        QString shownCondition;
        QString boundValue;
        int found = -1;
        drive([&](TF_PesquisaGlobal5Report* d) {
            d->chkInativos->click();
            (letterCase == 0   ? d->RadioMaiuscula
             : letterCase == 1 ? d->RadioMinuscula
                               : d->RadioIdentico)
                ->setChecked(true);
            d->Word_Search->setText(typed);
            d->B_Localiza->click();
            shownCondition = d->Query.sql().value(4);
            boundValue = d->Query.paramByName(u"ValorPesquisa"_s).value().toString();
            found = d->Query.recordCount();
            // A search with exactly one hit accepts it and closes the dialog, so Cancel is clicked
            // only if the dialog is still up, as after 0 or 2 rows. Open's result therefore
            // differs between the data rows and is not checked.
            if (d->isVisible())
                d->B_Cancela->click();
        });
        dialog->Open();
        QCOMPARE(reported, QStringList());
        QCOMPARE(shownCondition, condition);
        QCOMPARE(boundValue, bound);
        QCOMPARE(found, rows);
    }

    // One hit while opening must leave the dialog up, and one hit in a later search must accept
    // it. The steps click neither OK nor a row, so the code returned can come only from the search
    // for porto.
    void oneRowIsAcceptedBySearchesButNotWhileOpening() {
        dialog->parametrosPesquisa.Sql = warehouses;
        dialog->Word_Search->setText(u"FAZENDA"_s); // left from an earlier use
        int rowsAtOpening = 0;
        bool stillOpen = false;
        drive([&](TF_PesquisaGlobal5Report* d) {
            rowsAtOpening = d->Query.recordCount();
            stillOpen = d->isVisible();
            QVERIFY(d->B_Localiza->isEnabled());
            d->Word_Search->setText(u"porto"_s);
            d->B_Localiza->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QCOMPARE(rowsAtOpening, 1);
        QVERIFY(stillOpen);
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{u"3"_s});
    }

    void multipleChoiceReturnsTheTickedRowsInOrder() {
        dialog->parametrosPesquisa.Sql = suppliersToTick;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog->parametrosPesquisa.DefaultField = 2;
        QStringList titles;
        QStringList searchColumns;
        QVariantList codes;
        drive([&](TF_PesquisaGlobal5Report* d) {
            QVERIFY(d->pnlMultiplasSelecao->isVisible());
            // The supplier statement has no ATIVO column, so the situation panel stays hidden.
            // isHidden asks for the panel's own state, whatever its parents show.
            QVERIFY(d->pnlAtivo->isHidden());
            ui::TableView* view = d->cxGrid1DBTableView1;
            for (int c = 0; c < view->columnCount(); ++c)
                if (view->column(c).isVisible())
                    titles << view->grid()->model()->headerData(c, Qt::Horizontal).toString();
            for (int i = 0; i < d->ComboBox1->count(); ++i)
                searchColumns << d->ComboBox1->itemText(i);
            QCOMPARE(d->Query.recordCount(), 10);
            // Ticked in the order 7, 1, 4 but expected as 1, 4, 7: the returned list follows the
            // rows and not the order of the clicks.
            for (int row : {7, 1, 4})
                clickRow(d, row, 0);
            // Query column 0 is SEL, so the code is column 1.
            for (int row : {1, 4, 7})
                codes << d->Query.valueAt(row, 1);
            modal::savePicture(d, u"TF_PesquisaGlobal5Report-multiple"_s);
            d->B_OK->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QCOMPARE(reported, QStringList());
        // SEL shows up as the check column, with an empty title, and is not offered as a column to
        // search in.
        QCOMPARE(titles, (QStringList{QString(), u"Código"_s, u"RAZAO_SOCIAL"_s}));
        QCOMPARE(searchColumns, (QStringList{u"Código"_s, u"RAZAO_SOCIAL"_s}));
        QVERIFY(chosen);
        QCOMPARE(*chosen,
                 (QStringList{codes[0].toString(), codes[1].toString(), codes[2].toString()}));
    }

    void multipleChoiceOneRowOrNoneTicked_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("expected");
        // Code 7 with the = operator leaves one supplier, and OK returns it although it was never
        // ticked. Among several rows without a tick OK returns a list that exists but is empty,
        // which a caller can tell from the null of a cancel.
        QTest::newRow("one row, unticked, is returned") << u"7"_s << 1;
        QTest::newRow("none ticked among several: empty list") << QString() << 0;
    }
    void multipleChoiceOneRowOrNoneTicked() {
        QFETCH(QString, search);
        QFETCH(int, expected);
        dialog->parametrosPesquisa.Sql = suppliersToTick;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog->parametrosPesquisa.DefaultField = 1;
        dialog->parametrosPesquisa.DefaultOperator = 4; // =
        dialog->Word_Search->setText(search);
        drive([](TF_PesquisaGlobal5Report* d) {
            if (d->Word_Search->text().isEmpty()) {
                // The combo's index counts from 0 and DefaultOperator from 1, so index 2 is
                // operator 3.
                d->ComboBox2->setCurrentIndex(2); // Contendo: all
                d->B_Localiza->click();
            }
            d->B_OK->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(chosen->size(), expected);
        if (expected == 1)
            QCOMPARE(chosen->first(), u"7"_s);
    }

    // Follows the number of ticks among ten suppliers: select all gives 10 and inverting gives 0;
    // two rows ticked by hand and then inverted leave 10 - 2 = 8; clearing gives 0.
    void selectAllClearAndInvert() {
        dialog->parametrosPesquisa.Sql = suppliersToTick;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QList<int> ticked;
        int currentBefore = 0;
        int currentAfter = 0;
        drive([&](TF_PesquisaGlobal5Report* d) {
            clickRow(d, 5, 1);
            // recNo counts from 1, so the click on row 5 makes record 6 current. The buttons that
            // change every row must leave the current record where it is: after the last click, on
            // row 3, recNo must still be 4 at the end.
            currentBefore = d->Query.recNo();
            d->b_SelecionarTodos->click();
            ticked << sumOfSel(d);
            d->b_InverterSelecao->click();
            ticked << sumOfSel(d);
            clickRow(d, 2, 0);
            clickRow(d, 3, 0);
            d->b_InverterSelecao->click();
            ticked << sumOfSel(d);
            d->b_DesmarcarTodos->click();
            ticked << sumOfSel(d);
            currentAfter = d->Query.recNo();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QCOMPARE(ticked, (QList<int>{10, 0, 8, 0}));
        QCOMPARE(currentBefore, 6);
        QCOMPARE(currentAfter, 4); // the last row clicked
    }

    // OK on an empty result gives a list with one empty string, neither a null pointer nor an
    // empty list, so a caller in single choice has to look at the element itself.
    void singleChoiceOkOnAnEmptyResult() {
        dialog->parametrosPesquisa.Sql = warehouses;
        drive([](TF_PesquisaGlobal5Report* d) {
            d->Word_Search->setText(u"nenhum assim"_s);
            d->B_Localiza->click();
            QVERIFY(d->Query.isEmpty());
            d->B_OK->click();
        });
        const std::unique_ptr<QStringList> chosen = dialog->Open();
        QVERIFY(chosen);
        QCOMPARE(*chosen, QStringList{QString()});
    }

    // The flag is recognised by its letters anywhere in the statement: NOME_INATIVOS holds IN,
    // ATIVO and S, which is enough to set nomeCampoAtivo and show the panel.
    void flagLettersInsideAnotherWordStillTurnThePanelOn() {
        dialog->parametrosPesquisa.Sql =
            u"SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL AS NOME_INATIVOS FROM KORVA_MAT.FORNECEDOR"_s;
        QString flag;
        bool panelShown = false;
        drive([&](TF_PesquisaGlobal5Report* d) {
            flag = d->parametrosPesquisa.nomeCampoAtivo;
            panelShown = !d->pnlAtivo->isHidden();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QCOMPARE(flag, u"ATIVO"_s);
        QVERIFY(panelShown);
        // The search then names a column the statement lacks: reported, the dialog came.
        QCOMPARE(reported.size(), 1);
    }

    void secondOpenIsSingleChoiceAgain() {
        dialog->parametrosPesquisa.Sql = suppliersToTick;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        drive([](TF_PesquisaGlobal5Report* d) { d->B_Cancela->click(); });
        QVERIFY(!dialog->Open());
        dialog->parametrosPesquisa.Sql = warehouses;
        // Both flags start as true, the state of the first showing, so the checks at the end fail
        // unless the steps have read them as false. The dialog object is the same in both
        // showings, so the second Open has to hide what the first one showed.
        bool checkColumn = true;
        bool selectionBar = true;
        drive([&](TF_PesquisaGlobal5Report* d) {
            checkColumn = d->grdColunSelecionado.isVisible();
            selectionBar = d->pnlMultiplasSelecao->isVisible();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QVERIFY(!checkColumn);
        QVERIFY(!selectionBar);
    }

    void keysAndDoubleClick_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("Enter in the search edit searches, then the grid takes Enter") << 0 << true;
        QTest::newRow("Esc cancels") << 1 << false;
        QTest::newRow("F3 searches, the frame cancels") << 2 << false;
        QTest::newRow("double click ticks and accepts") << 3 << true;
    }
    void keysAndDoubleClick() {
        QFETCH(int, how);
        QFETCH(bool, chosen);
        dialog->parametrosPesquisa.Sql = suppliersToTick;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QString bound;
        QWidget* focused = nullptr;
        drive([&](TF_PesquisaGlobal5Report* d) {
            QWindow* window = d->windowHandle();
            if (how == 0) {
                d->Word_Search->setFocus();
                d->Word_Search->setText(u"a"_s);
                // The search moves the focus to the grid, where Space ticks the current row. Down
                // then leaves that row, so when the second Return accepts, the list must hold the
                // one ticked row, without the current one being added.
                QTest::keyClick(window, Qt::Key_Return);
                bound = d->Query.paramByName(u"ValorPesquisa"_s).value().toString();
                focused = QApplication::focusWidget();
                QTest::keyClick(window, Qt::Key_Down);
                QTest::keyClick(window, Qt::Key_Space); // ticks
                QTest::keyClick(window, Qt::Key_Down);
                QTest::keyClick(window, Qt::Key_Return);
            } else if (how == 1) {
                QTest::keyClick(window, Qt::Key_Escape);
            } else if (how == 2) {
                d->Word_Search->setText(u"b"_s);
                // F3 has to search with the focus in the grid too. Closing the window afterwards
                // counts as a cancel, so Open returns null although the search ran.
                d->cxGrid1DBTableView1->setFocus();
                QTest::keyClick(window, Qt::Key_F3);
                bound = d->Query.paramByName(u"ValorPesquisa"_s).value().toString();
                d->close();
            } else {
                // Column 2 is a data column, so the tick has to come from the double click itself
                // and not from hitting the check box.
                const QRect cell = d->cxGrid1DBTableView1->grid()->visualRect(
                    d->cxGrid1DBTableView1->tableModel()->index(4, 2));
                QTest::mouseDClick(d->cxGrid1DBTableView1->grid()->viewport(), Qt::LeftButton, {},
                                   cell.center());
            }
        });
        const std::unique_ptr<QStringList> list = dialog->Open();
        QCOMPARE(bool(list), chosen);
        // list is null for Esc and for the closed frame, so it is dereferenced only in the two
        // cases that accept. If one of those came back null, the comparison above has already
        // ended the test.
        if (how == 0) {
            QCOMPARE(bound, u"%A%"_s);
            QCOMPARE(focused, dialog->cxGrid1DBTableView1->grid());
            QCOMPARE(list->size(), 1);
        } else if (how == 2) {
            QCOMPARE(bound, u"%B%"_s);
        } else if (how == 3) {
            QCOMPARE(list->size(), 1);
        }
    }

    void searchButtonFollowsTheText() {
        dialog->parametrosPesquisa.Sql = warehouses;
        QList<bool> enabled;
        drive([&](TF_PesquisaGlobal5Report* d) {
            enabled << d->B_Localiza->isEnabled();
            // The text changes once by key events and once by clear, and the button must follow
            // both, so it depends on the text and not on the keys pressed.
            QTest::keyClicks(d->Word_Search, u"x"_s);
            enabled << d->B_Localiza->isEnabled();
            d->Word_Search->clear();
            enabled << d->B_Localiza->isEnabled();
            d->B_Cancela->click();
        });
        QVERIFY(!dialog->Open());
        QCOMPARE(enabled, (QList<bool>{false, true, false}));
    }

    void failuresInsideOpenAreSwallowed_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multiple");
        QTest::newRow("statement the database rejects")
            << u"SELECT * FROM NO_SUCH_TABLE"_s << false;
        QTest::newRow("more columns than the grid has")
            << u"SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K "
               u"FROM KORVA_MAT.ALMOXARIFADO"_s
            << false;
    }
    // Open keeps the failure to itself: it returns null as after a cancel, and the exception
    // handler hears nothing, so a caller cannot tell a failed statement from a cancelled dialog by
    // the result.
    void failuresInsideOpenAreSwallowed() {
        QFETCH(QString, sql);
        QFETCH(bool, multiple);
        dialog->parametrosPesquisa.Sql = sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        // Should the dialog come after all, it is closed and the test fails.
        modal::whenShown([](QWidget* window) { window->close(); }, 200);
        QVERIFY(!dialog->Open());
        QCOMPARE(reported, QStringList());
        // The queued action has to give up before its message can be taken. That message is the
        // expected outcome, the proof that no dialog came, and taking it here lets the check in
        // cleanup pass and keeps the action from reaching into the next test.
        QTRY_VERIFY(!modal::hasPendingActions());
        QCOMPARE(modal::takeFailures(), QStringList{u"no modal window appeared"_s});
    }

private:
    // To be called before Open, which blocks while the steps run. steps is copied into the
    // callback because drive has returned by the time a window appears.
    void drive(std::function<void(TF_PesquisaGlobal5Report*)> steps) {
        modal::whenShown([steps](QWidget* window) {
            auto* d = qobject_cast<TF_PesquisaGlobal5Report*>(window);
            QVERIFY(d);
            steps(d);
        });
    }
    // Row and column are view indexes from 0. A click in column 0 toggles the tick in multiple
    // choice; a click in a data column makes the row current without ticking it.
    static void clickRow(TF_PesquisaGlobal5Report* d, int row, int column) {
        QTableView* grid = d->cxGrid1DBTableView1->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static bool isMultiple(TF_PesquisaGlobal5Report* d) {
        return d->grdColunSelecionado.isVisible();
    }
    // SEL is 1 for a ticked row and 0 for the others, so the sum is the number of ticks. The
    // values are read by row index from what the query has fetched; rows beyond fetchedCount would
    // not be counted.
    static int sumOfSel(TF_PesquisaGlobal5Report* d) {
        int sum = 0;
        for (int row = 0; row < d->Query.fetchedCount(); ++row)
            sum += d->Query.valueAt(row, 0).toInt();
        return sum;
    }

    LookupTestDatabase database;
    // Declared after database and reset in cleanupTestCase, so the dialog's query is gone before
    // the database object is.
    std::unique_ptr<TF_PesquisaGlobal5Report> dialog;
    QStringList reported;
};

QTEST_MAIN(tst_PesquisaGlobal5Report)
#include "tst_pesquisaglobal5report.moc"
