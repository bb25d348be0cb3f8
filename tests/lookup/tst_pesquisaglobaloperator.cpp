// The two operator lookup dialogs, F_PesquisaGlobal2 and F_PesquisaGlobal5, on a demo ERP
// database: the styles, the operator orders, the search condition with its bound value,
// sorting and searching kept together, ROWID handling, the initial ORDER BY, the one-row
// acceptance of the grid variant, keys, and the failures that reach the caller.

#include "GuardedBinding.h"
#include "LookupTestDatabase.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PesquisaGlobal2.h"
#include "PesquisaGlobal5.h"
#include "PopupMenu.h"
#include "RecordGrid.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests rely on both the column order and the rows. CODIGO_ALMOXARIFADO is position 1, NOME 2 and
// ATIVO 3 in the calls to open(). The demo table has seven rows with codes 1 to 7, and a search
// for "almox" in NOME finds all but code 4. Six hits also keep the grid variant from accepting a
// single row by itself.
const QString warehouses = u"SELECT CODIGO_ALMOXARIFADO, NOME, ATIVO FROM KORVA_MAT.ALMOXARIFADO"_s;

// What the tests reach in either dialog.
struct Dialog {
    // Pointers into a living dialog, so a Dialog may be copied freely but must not outlive the
    // dialog it was taken from.
    ui::Form* form;
    db::Query* query;
    QComboBox* columns;
    QComboBox* operators;
    QLineEdit* text;
    QRadioButton* upper;
    QRadioButton* lower;
    QRadioButton* asTyped;
    ui::SpeedButton* searchButton;
    ui::Panel* panel;
    ui::RecordGrid* grid;
    QAction* searchItem;
};

// The braces fill Dialog by position. The two combo boxes and the three radio buttons share a
// type, so swapping two of them here would still compile and make tests press the wrong control.
// Query is a member object of the dialog, hence the address.
Dialog parts(TF_PesquisaGlobal2* d) {
    return {d,
            &d->Query,
            d->ComboBox1,
            d->ComboBox2,
            d->Word_Search,
            d->RadioMaiuscula,
            d->RadioMinuscula,
            d->RadioIdentico,
            d->B_Pesquisa,
            d->Panel1,
            d->DBGrid1,
            d->Pesquisar1};
}

// Same order as the overload above. The search button has a different name in this dialog,
// B_Localiza instead of B_Pesquisa, and this mapping is what lets one set of steps drive both.
Dialog parts(TF_PesquisaGlobal5* d) {
    return {d,
            &d->Query,
            d->ComboBox1,
            d->ComboBox2,
            d->Word_Search,
            d->RadioMaiuscula,
            d->RadioMinuscula,
            d->RadioIdentico,
            d->B_Localiza,
            d->Panel1,
            d->DBGrid1,
            d->Pesquisar1};
}

} // namespace

// Both dialogs are created once and reused by the tests, so init() has to undo what an earlier
// test typed or chose. A test first hands its steps to drive(), then calls open(), which returns
// only when those steps have closed or accepted the dialog. The steps copy what they see into
// locals of the test, and the test compares them after open() has returned. A check macro inside a
// step leaves only the step's lambda, not the test, and skips the steps after it.
class tst_PesquisaGlobalOperator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure here ends the run before init() is reached, which matters because init()
        // dereferences both dialogs.
        QVERIFY2(database.isValid(), qPrintable(database.failure()));
        dialog2 = std::make_unique<TF_PesquisaGlobal2>();
        dialog5 = std::make_unique<TF_PesquisaGlobal5>();
    }
    // Drops the dialogs, and the queries they own, while the database member still exists.
    void cleanupTestCase() {
        dialog2.reset();
        dialog5.reset();
    }
    void init() {
        reported.clear();
        // Failures handled while a dialog is open are collected here as messages, so a test can
        // require none, or exactly one.
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
        for (Dialog d : {parts(dialog2.get()), parts(dialog5.get())}) {
            // Text and case choice survive closing the dialog, as searchTextAndCaseButtonRemain
            // shows. Without this reset a leftover word or "as typed" setting would change the
            // conditions the next test expects.
            d.text->clear();
            d.upper->setChecked(true);
        }
    }
    void cleanup() {
        // The handler captures this test object, so it is removed after each test and set anew by
        // init().
        ui::setExceptionHandler({});
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        // Whichever way a dialog ended, by accepting, closing or an exception out of Open, its
        // query must be closed again.
        QVERIFY(!dialog2->Query.isActive());
        QVERIFY(!dialog5->Query.isActive());
    }

    void singleStyleIsAPlainPickList_data() { variants(); }
    void singleStyleIsAPlainPickList() {
        QFETCH(bool, grid5);
        // The flags start with the values that fail the test, so steps that never ran cannot pass
        // for a correct result.
        bool panelShown = true;
        bool searchEnabled = true;
        QString where;
        drive(grid5, [&](Dialog d) {
            // True if either the panel or the button is not hidden, so the later check demands
            // that both are hidden.
            panelShown = !d.panel->isHidden() || !d.searchButton->isHidden();
            searchEnabled = d.searchItem->isEnabled();
            QCOMPARE(QApplication::focusWidget(), d.grid);
            QTest::keyClick(d.form->windowHandle(), Qt::Key_F3); // does nothing
            where = d.query->sql().value(4);
            // Keys go to the window and reach the focused widget, here the grid. One step down
            // from the first row is code 2, which Return then accepts as the result.
            QTest::keyClick(d.form->windowHandle(), Qt::Key_Down);
            QTest::keyClick(d.form->windowHandle(), Qt::Key_Return); // accepts
        });
        const QVariant chosen = open(grid5, warehouses, 1, 1, 1, pgSingle);
        QVERIFY(!panelShown);
        QVERIFY(!searchEnabled);
        QCOMPARE(where, u"/* Clausula ORDER BY */"_s);
        QCOMPARE(chosen.toInt(), 2);
        QCOMPARE(reported, QStringList());
    }

    // The list order matters to callers because they pass the operator as a position. Position 1
    // is "Contendo" in one dialog and "Iniciado" in the other, while "=" and those after it have
    // the same position in both.
    void operatorOrders_data() {
        QTest::addColumn<bool>("grid5");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("operators");
        QTest::newRow("F_PesquisaGlobal2")
            << false << u"Contendo"_s
            << QStringList{u"Contendo"_s, u"Iniciado"_s, u"Finalizado"_s, u"="_s, u"<"_s,
                           u"<="_s,       u">"_s,        u">="_s,         u"<>"_s};
        QTest::newRow("F_PesquisaGlobal5")
            << true << u"Iniciado"_s
            << QStringList{u"Iniciado"_s, u"Finalizado"_s, u"Contendo"_s, u"="_s, u"<"_s,
                           u"<="_s,       u">"_s,          u">="_s,       u"<>"_s};
    }
    void operatorOrders() {
        QFETCH(bool, grid5);
        QFETCH(QString, first);
        QFETCH(QStringList, operators);
        QString preselected;
        QString column;
        QStringList listed;
        QStringList columns;
        drive(grid5, [&](Dialog d) {
            preselected = d.operators->currentText();
            column = d.columns->currentText();
            for (int i = 0; i < d.operators->count(); ++i)
                listed << d.operators->itemText(i);
            for (int i = 0; i < d.columns->count(); ++i)
                columns << d.columns->itemText(i);
            QCOMPARE(QApplication::focusWidget(), d.text);
            d.form->close();
        });
        // Closing the dialog without accepting gives a null result. Default column 2 selects NOME,
        // as positions count from one.
        QVERIFY(open(grid5, warehouses, 1, 2, 1, pgWordSearch).isNull());
        QCOMPARE(preselected, first);
        QCOMPARE(listed, operators);
        QCOMPARE(column, u"NOME"_s);
        QCOMPARE(columns, (QStringList{u"CODIGO_ALMOXARIFADO"_s, u"NOME"_s, u"ATIVO"_s}));
    }

    void searchConditionIsBoundAndKeepsTheSort_data() { variants(); }
    void searchConditionIsBoundAndKeepsTheSort() {
        QFETCH(bool, grid5);
        QStringList afterSort;
        QStringList afterSearch;
        QStringList afterSecondSort;
        QString bound;
        QVariantList names;
        drive(grid5, [&](Dialog d) {
            // Sorts before any search, so the next step can show that the search keeps this order.
            clickTitle(d.grid, 1);
            afterSort = d.query->sql();
            // Combo box indexes count from zero, so 1 is NOME here, whereas open() would take 2
            // for it.
            d.columns->setCurrentIndex(1);
            d.operators->setCurrentIndex(d.operators->findText(u"Contendo"_s));
            // The blanks around the word are there to be trimmed. With the upper case button set
            // by init(), "  almox " must be bound as "%ALMOX%".
            d.text->setText(u"  almox "_s);
            d.searchItem->trigger();
            afterSearch = d.query->sql();
            bound = d.query->paramByName(u"ValorPesquisa"_s).value().toString();
            // The second sort must replace only the ORDER BY line. The condition stays, and the
            // bound value has to stay with it or the reopened query would not find the same rows.
            clickTitle(d.grid, 0);
            afterSecondSort = d.query->sql();
            for (d.query->first(); !d.query->eof(); d.query->next())
                names << d.query->field(0).value();
            d.form->close();
        });
        open(grid5, warehouses, 1, 1, 1, pgWordSearch);
        QCOMPARE(reported, QStringList());
        // The dialog wraps the caller's statement in a subquery, so conditions and sorting apply
        // to its result columns. The condition goes between the two markers, and the ORDER BY line
        // follows its own marker.
        const QStringList head{u"SELECT * FROM ("_s, warehouses, u")"_s, u"/* Clausula WHERE */"_s};
        const QString condition = u"WHERE Upper(\"NOME\") LIKE :ValorPesquisa"_s;
        const QString marker = u"/* Clausula ORDER BY */"_s;
        const QStringList byName = head + QStringList{marker, u"ORDER BY \"NOME\""_s};
        const QStringList searchedByName =
            head + QStringList{condition, marker, u"ORDER BY \"NOME\""_s};
        const QStringList searchedByCode =
            head + QStringList{condition, marker, u"ORDER BY \"CODIGO_ALMOXARIFADO\""_s};
        QCOMPARE(afterSort, byName);
        QCOMPARE(afterSearch, searchedByName);
        QCOMPARE(afterSecondSort, searchedByCode);
        QCOMPARE(bound, u"%ALMOX%"_s);
        QCOMPARE(names, (QVariantList{1, 2, 3, 5, 6, 7}));
    }

    void comparisonOperatorComparesWithTheBoundText_data() { variants(); }
    // "As typed" leaves out the Upper() around the column, and "=" binds the text without percent
    // signs. With "5" the condition is "CODIGO_ALMOXARIFADO" = :ValorPesquisa, which finds one
    // row.
    void comparisonOperatorComparesWithTheBoundText() {
        QFETCH(bool, grid5);
        QString condition;
        QString bound;
        int rows = -1;
        drive(grid5, [&](Dialog d) {
            d.asTyped->setChecked(true);
            d.text->setText(u"5"_s);
            QTest::keyClick(d.form->windowHandle(), Qt::Key_F3);
            condition = d.query->sql().value(4);
            bound = d.query->paramByName(u"ValorPesquisa"_s).value().toString();
            rows = d.query->recordCount();
            // The grid variant has already accepted the single row by now and is no longer
            // visible, so only the other dialog needs closing.
            if (d.form->isVisible())
                d.form->close();
        });
        // Result column 2 is NOME, search column 1 is the code and operator 4 is "=" in both
        // lists.
        const QVariant chosen = open(grid5, warehouses, 2, 1, 4, pgWordSearch);
        QCOMPARE(condition, u"WHERE \"CODIGO_ALMOXARIFADO\" = :ValorPesquisa"_s);
        QCOMPARE(bound, u"5"_s);
        QCOMPARE(rows, 1);
        // One row found: the grid variant takes it at once, the other waits.
        QCOMPARE(chosen, grid5 ? QVariant(u"ALMOXARIFADO DE EPI"_s) : QVariant());
    }

    // Each text holds something that has a meaning in SQL or in a LIKE pattern, or letters that
    // depend on the case conversion. A count of -1 means that the number of rows is not fixed here
    // and only has to agree with the direct count made by the test.
    void whatOperatorsTypeStaysAValue_data() {
        QTest::addColumn<bool>("grid5");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        for (bool grid5 : {false, true}) {
            const char* name = grid5 ? "5" : "2";
            QTest::addRow("%s: quote and comment", name) << grid5 << u"x' OR 1=1 --"_s << 0;
            QTest::addRow("%s: block comment", name) << grid5 << u"/* teste"_s << 1;
            QTest::addRow("%s: underscore", name) << grid5 << u"FITA_CREPE"_s << 1;
            QTest::addRow("%s: percent sign", name) << grid5 << u"50%"_s << -1;
            QTest::addRow("%s: accented letters, lower case typed", name)
                << grid5 << u"conexão em ç"_s << 1;
            QTest::addRow("%s: double quote", name) << grid5 << u"\"preta\""_s << 1;
        }
    }
    void whatOperatorsTypeStaysAValue() {
        QFETCH(bool, grid5);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        int found = -1;
        drive(grid5, [&](Dialog d) {
            d.text->setText(typed);
            // Return in the search text runs the search. If the grid variant finds exactly one
            // row, it also accepts it and disappears, hence the two branches below.
            QTest::keyClick(d.form->windowHandle(), Qt::Key_Return);
            if (d.form->isVisible()) {
                found = d.query->recordCount();
                d.form->close();
            } else {
                found = 1; // taken at once
            }
        });
        open(grid5, u"SELECT CODIGO_MATERIAL, NOME FROM KORVA_MAT.MATERIAL"_s, 1, 2,
             contains(grid5), pgWordSearch);
        QCOMPARE(reported, QStringList());
        // Counts the matches independently of the dialog, with the same pattern it is expected to
        // bind. For "conexão em ç" that is "%CONEXÃO EM Ç%".
        const int expected = database
                                 .column(u"SELECT COUNT(*) FROM KORVA_MAT.MATERIAL WHERE "
                                         u"ORA_UPPER(NOME) LIKE ?"_s,
                                         {QVariant(u"%"_s + typed.toUpper() + u"%"_s)})
                                 .first()
                                 .toInt();
        if (rows >= 0)
            QCOMPARE(expected, rows);
        // For one expected row in the grid variant the comparison is left out, since found may
        // then be the constant set above and not a count.
        if (!grid5 || expected != 1)
            QCOMPARE(found, expected);
    }

    void enterInTheSearchPanelSearchesThenTheGrid_data() { variants(); }
    void enterInTheSearchPanelSearchesThenTheGrid() {
        QFETCH(bool, grid5);
        QWidget* focused = nullptr;
        QString bound;
        drive(grid5, [&](Dialog d) {
            d.text->setText(u"almox"_s);
            QTest::keyClick(d.form->windowHandle(), Qt::Key_Return);
            bound = d.query->paramByName(u"ValorPesquisa"_s).value().toString();
            // Focus must be read while the dialog is open. The search found several rows, so both
            // dialogs are still up and should have moved it to the grid.
            focused = QApplication::focusWidget();
            QTest::keyClick(d.form->windowHandle(), Qt::Key_Escape);
        });
        QVERIFY(open(grid5, warehouses, 1, 2, contains(grid5), pgWordSearch).isNull());
        QCOMPARE(bound, u"%ALMOX%"_s);
        // The cast gives both branches the common type QWidget*, which QCOMPARE needs to match the
        // type of focused.
        QCOMPARE(focused, grid5 ? static_cast<QWidget*>(dialog5->DBGrid1) : dialog2->DBGrid1);
    }

    // ROWID is missing from the column list and hidden in the grid, but it still counts in the
    // positions given to open(). With ROWID, NOME, ATIVO, default column 2 is therefore NOME,
    // although NOME is the first entry of the list.
    void rowIdIsHiddenInTheGridVariant() {
        QStringList columns;
        QString preselected;
        QList<bool> visible;
        drive(true, [&](Dialog d) {
            for (int i = 0; i < d.columns->count(); ++i)
                columns << d.columns->itemText(i);
            preselected = d.columns->currentText();
            for (int c = 0; c < d.grid->columnCount(); ++c)
                visible << d.grid->column(c).isVisible();
            // Still hidden after the query reopens for a search.
            d.text->setText(u"almox"_s);
            d.searchItem->trigger();
            QVERIFY(!d.grid->column(0).isVisible());
            d.form->close();
        });
        open(true, u"SELECT ROWID, NOME, ATIVO FROM KORVA_MAT.ALMOXARIFADO"_s, 2, 2, 3,
             pgWordSearch);
        QCOMPARE(reported, QStringList());
        QCOMPARE(columns, (QStringList{u"NOME"_s, u"ATIVO"_s}));
        QCOMPARE(preselected, u"NOME"_s);
        QCOMPARE(visible, (QList<bool>{false, true, true}));
    }

    // Position 1 is ROWID, which has no entry in the list, so nothing is selected. The starting
    // "x" makes sure that the empty text really came from the dialog.
    void rowIdPreselectedLeavesNoColumnSelected() {
        QString preselected = u"x"_s;
        drive(true, [&](Dialog d) {
            preselected = d.columns->currentText();
            d.form->close();
        });
        open(true, u"SELECT ROWID, NOME FROM KORVA_MAT.ALMOXARIFADO"_s, 2, 1, 3, pgWordSearch);
        QCOMPARE(preselected, QString());
    }

    void rowIdIsAnOrdinaryColumnInTheOtherVariant() {
        QStringList columns;
        bool shown = false;
        drive(false, [&](Dialog d) {
            for (int i = 0; i < d.columns->count(); ++i)
                columns << d.columns->itemText(i);
            shown = d.grid->column(0).isVisible();
            d.form->close();
        });
        open(false, u"SELECT ROWID, NOME FROM KORVA_MAT.ALMOXARIFADO"_s, 2, 2, 3, pgWordSearch);
        QCOMPARE(columns, (QStringList{u"ROWID"_s, u"NOME"_s}));
        QVERIFY(shown);
    }

    // The blanks around NOME must not end up inside the quoted identifier. Without an order field
    // the marker stays the last line and the rows come as the statement delivers them.
    void initialOrderOfTheGridVariant_data() {
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariantList>("codes");
        QTest::newRow("by name") << u"  NOME "_s << u"ORDER BY \"NOME\""_s
                                 << QVariantList{1, 5, 2, 6, 7, 3, 4};
        QTest::newRow("none") << QString() << u"/* Clausula ORDER BY */"_s
                              << QVariantList{1, 2, 3, 4, 5, 6, 7};
    }

    // The name is one quoted identifier, however it is written: here one the statement
    // lacks, so the database refuses it and the failure reaches the caller.
    void orderFieldWithQuotesStaysOneIdentifier() {
        try {
            // No steps are prepared, because the statement fails on opening and the dialog is not
            // expected to appear.
            open(true, warehouses, 1, 2, 3, pgSingle, u"NOME\" DESC, \"CODIGO_ALMOXARIFADO"_s);
            QFAIL("the statement ran");
        } catch (const Exception& e) {
            // PostgreSQL names it in its lower case, as Oracle's upper-case names fold there.
            QVERIFY2(
                e.message().contains(u"NOME\" DESC, \"CODIGO_ALMOXARIFADO"_s, Qt::CaseInsensitive),
                qPrintable(e.message()));
        }
        // Quotes inside the name are doubled and one pair is put around the whole, so the DESC and
        // the comma remain part of a single name. The text can still be read after the failure.
        QCOMPARE(dialog5->Query.sql().last(),
                 u"ORDER BY \"NOME\"\" DESC, \"\"CODIGO_ALMOXARIFADO\""_s);
    }
    void initialOrderOfTheGridVariant() {
        QFETCH(QString, orderField);
        QFETCH(QString, line);
        QFETCH(QVariantList, codes);
        QString last;
        QVariantList shown;
        drive(true, [&](Dialog d) {
            // With no search made, the last line is either the ORDER BY clause or its untouched
            // marker.
            last = d.query->sql().last();
            for (d.query->first(); !d.query->eof(); d.query->next())
                shown << d.query->field(0).value();
            d.form->close();
        });
        open(true, warehouses, 1, 2, 3, pgSingle, orderField);
        QCOMPARE(reported, QStringList());
        QCOMPARE(last, line);
        if (!codes.isEmpty())
            QCOMPARE(shown, codes);
    }

    // The button is enabled only while there is text, but F3 does not depend on it. An empty text
    // with "Contendo" (operator 3 in this dialog) binds "%%", the two percent signs with nothing
    // between them.
    void searchButtonOfTheGridVariantFollowsTheText() {
        QList<bool> enabled;
        QString bound;
        drive(true, [&](Dialog d) {
            enabled << d.searchButton->isEnabled();
            QTest::keyClicks(d.text, u"a"_s);
            enabled << d.searchButton->isEnabled();
            d.text->clear();
            enabled << d.searchButton->isEnabled();
            QTest::keyClick(d.form->windowHandle(), Qt::Key_F3); // runs all the same
            bound = d.query->paramByName(u"ValorPesquisa"_s).value().toString();
            d.form->close();
        });
        open(true, warehouses, 1, 2, 3, pgWordSearch);
        QCOMPARE(enabled, (QList<bool>{false, true, false}));
        QCOMPARE(bound, u"%%"_s);
    }

    void searchTextAndCaseButtonRemain_data() { variants(); }
    // Opens the same dialog twice within one test, since init() would clear the text and the case
    // button in between. The first visit only sets them and closes, without a search.
    void searchTextAndCaseButtonRemain() {
        QFETCH(bool, grid5);
        drive(grid5, [](Dialog d) {
            d.text->setText(u"centr"_s);
            d.lower->setChecked(true);
            d.form->close();
        });
        open(grid5, warehouses, 1, 2, 3, pgWordSearch);
        QString text;
        bool lower = false;
        drive(grid5, [&](Dialog d) {
            text = d.text->text();
            lower = d.lower->isChecked();
            d.form->close();
        });
        open(grid5, warehouses, 1, 2, 3, pgWordSearch);
        QCOMPARE(text, u"centr"_s);
        QVERIFY(lower);
    }

    void doubleClickAcceptsAndOkOnEmptyIsNull_data() { variants(); }
    void doubleClickAcceptsAndOkOnEmptyIsNull() {
        QFETCH(bool, grid5);
        drive(grid5, [](Dialog d) {
            // Row 2 and column 1 count from zero, so this is NOME in the third row. visualRect()
            // gives viewport coordinates, which is why the double click goes to the viewport and
            // not to the grid itself.
            const QRect cell = d.grid->visualRect(d.grid->model()->index(2, 1));
            QTest::mouseDClick(d.grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QCOMPARE(open(grid5, warehouses, 2, 2, 3, pgWordSearch).toString(),
                 u"ALMOXARIFADO FILIAL PORTO ALEGRE"_s);
        drive(grid5, [](Dialog d) {
            d.text->setText(u"nada assim"_s);
            d.searchItem->trigger();
            // The search found no row, so accepting has no record to take a value from. The result
            // must be null and not a failure.
            qobject_cast<QDialog*>(d.form)->accept();
        });
        QVERIFY(open(grid5, warehouses, 2, 2, 3, pgWordSearch).isNull());
    }

    void failuresReachTheCaller_data() { variants(); }
    void failuresReachTheCaller() {
        QFETCH(bool, grid5);
        // The query fails before the dialog is shown, so no steps are prepared for this call.
        QVERIFY_THROWS_EXCEPTION(
            Exception, open(grid5, u"SELECT * FROM NO_SUCH_TABLE"_s, 1, 1, 1, pgWordSearch));
        drive(grid5, [](Dialog d) { qobject_cast<QDialog*>(d.form)->accept(); });
        // The statement has three columns, so result column 9 does not exist. The dialog opens
        // normally, and the exception leaves open() once the steps have accepted it.
        QVERIFY_THROWS_EXCEPTION(Exception, open(grid5, warehouses, 9, 1, 1, pgWordSearch));
        // A search or title click that fails is reported; the dialog stays.
        bool stayed = false;
        drive(grid5, [&](Dialog d) {
            // With no operator selected the search cannot build a condition. The failure goes to
            // the handler set in init(), which is why exactly one message is expected and the
            // dialog is still visible.
            d.operators->setCurrentIndex(-1);
            d.searchItem->trigger();
            stayed = d.form->isVisible();
            d.form->close();
        });
        // Operator 12 lies beyond the nine entries of either list, and opening must cope with it.
        open(grid5, warehouses, 1, 2, 12, pgWordSearch);
        QVERIFY(stayed);
        QCOMPARE(reported.size(), 1);
    }

    // Takes a picture of each dialog after a search and compares nothing. The statement for the
    // grid variant starts with ROWID, so result column 2 is the code and default column 3 is NOME.
    void pictures() {
        drive(false, [](Dialog d) {
            d.text->setText(u"almox"_s);
            d.searchItem->trigger();
            modal::savePicture(d.form, u"TF_PesquisaGlobal2"_s);
            d.form->close();
        });
        open(false, warehouses, 1, 2, 1, pgWordSearch);
        drive(true, [](Dialog d) {
            d.text->setText(u"almox"_s);
            d.searchItem->trigger();
            modal::savePicture(d.form, u"TF_PesquisaGlobal5"_s);
            d.form->close();
        });
        open(true, u"SELECT ROWID, CODIGO_ALMOXARIFADO, NOME FROM KORVA_MAT.ALMOXARIFADO"_s, 2, 3,
             3, pgWordSearch, u"NOME"_s);
    }

private:
    // The position of "Contendo" in each dialog's operator list.
    static int contains(bool grid5) { return grid5 ? 3 : 1; }
    // These helpers sit outside the private slots because Qt Test would run a slot without
    // arguments as a test of its own.
    static void variants() {
        QTest::addColumn<bool>("grid5");
        QTest::newRow("F_PesquisaGlobal2") << false;
        QTest::newRow("F_PesquisaGlobal5") << true;
    }
    // Shows the chosen dialog and returns its result, null if it was closed without accepting. The
    // field and operator numbers count from one. orderField reaches only the grid variant; for the
    // other it is dropped, as its Open has no such argument.
    QVariant open(bool grid5, const QString& sql, int resultField, int defaultField,
                  int defaultOperator, pgStyle style, const QString& orderField = QString()) {
        if (grid5)
            return dialog5->Open(sql, resultField, defaultField, defaultOperator, style,
                                 orderField);
        return dialog2->Open(sql, resultField, defaultField, defaultOperator, style);
    }
    // Must be called before open(), which does not return while the dialog is up. The function
    // object is copied into the callback, but the steps usually hold references to locals of the
    // test, so open() has to follow in the same function.
    void drive(bool grid5, std::function<void(Dialog)> steps) {
        modal::whenShown([grid5, steps](QWidget* window) {
            if (grid5) {
                // The cast confirms that the window shown is the dialog the test asked for, before
                // any of its controls are touched.
                auto* d = qobject_cast<TF_PesquisaGlobal5*>(window);
                QVERIFY(d);
                steps(parts(d));
            } else {
                auto* d = qobject_cast<TF_PesquisaGlobal2*>(window);
                QVERIFY(d);
                steps(parts(d));
            }
        });
    }
    // Clicks the middle of a title, away from the section borders, where a press would start
    // resizing the column. A section starting at 100 and 80 wide is clicked at x = 140. The column
    // must be visible, as a hidden section has no width.
    static void clickTitle(ui::RecordGrid* grid, int column) {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared before the dialogs, so it is destroyed after them even if cleanupTestCase() has not
    // released them.
    LookupTestDatabase database;
    std::unique_ptr<TF_PesquisaGlobal2> dialog2;
    std::unique_ptr<TF_PesquisaGlobal5> dialog5;
    QStringList reported;
};

QTEST_MAIN(tst_PesquisaGlobalOperator)
#include "tst_pesquisaglobaloperator.moc"
