// The basic lookup dialog F_PesquisaGlobal on a demo ERP database: the calling contract of
// Open, the WordSearch pattern rules and the match mode that carries over, keys and clicks,
// what operators type, title-click sorting, and the failures the dialog lets through.

#include "GuardedBinding.h"
#include "LookupTestDatabase.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PesquisaGlobal.h"
#include "PopupMenu.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives one dialog object, kept for the whole run, through repeated modal showings. A test first
// queues its steps with drive and then calls Open, which blocks while the steps run and returns
// once one of them has closed the dialog; captured locals carry what was seen out to the checks,
// many of which ask the same database for the expected rows. The dialog keeps its match mode and
// statement between showings, so init sets both again. Exceptions that reach the ui handler are
// gathered in reported.
class tst_PesquisaGlobal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(database.isValid(), qPrintable(database.failure()));
        dialog = std::make_unique<TF_PesquisaGlobal>();
    }
    void cleanupTestCase() { dialog.reset(); }
    void init() {
        reported.clear();
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
        // The match mode carries over from one showing to the next, so without this a test would
        // bind its pattern in the mode the previous one left ticked.
        dialog->RadioButton1->setChecked(true);
        materialLookup();
    }
    void cleanup() {
        ui::setExceptionHandler({});
        // The driver keeps its own list of failures, such as a modal window that never appeared.
        // Without this comparison a test whose steps did not run could still pass.
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    void materialLookupReturnsTheChosenRow() {
        QVariant code;
        QString name;
        // Queued before Open, because Open does not return until the dialog has closed, and by
        // then code and name must have been filled in.
        drive([&](TF_PesquisaGlobal* d) {
            QCOMPARE(d->windowTitle(), u"Pesquisa "_s);
            QVERIFY(d->Panel1->isVisible());
            QCOMPARE(QApplication::focusWidget(), d->Word_Search);
            type(d, u"parafuso"_s);
            d->B_Pesquisa->click();
            QVERIFY(d->Query.recordCount() > 1);
            // Row 1 is the second record, which is why more than one hit is required just above.
            // Its values are read before OK is clicked, since the query is closed by the time Open
            // returns.
            clickRow(d, 1);
            code = d->Query.field(0).value();
            name = d->Query.field(1).asString();
            d->B_OK->click();
        });
        const QVariant result = dialog->Open();
        QCOMPARE(reported, QStringList());
        QVERIFY(!code.isNull());
        QCOMPARE(result, code);
        QVERIFY2(name.startsWith(u"PARAFUSO"_s), qPrintable(name));
        // GetResults counts columns from 1 while Query.field counts from 0, so GetResults(1) is
        // field(0). The statement selects two columns, and asking for a third throws.
        QCOMPARE(dialog->GetResults(1), code);
        QCOMPARE(dialog->GetResults(2).toString(), name);
        QVERIFY_THROWS_EXCEPTION(Exception, dialog->GetResults(3));
        QVERIFY(!dialog->Query.isActive());
        // The statement and the bound pattern stay for the next caller to replace.
        QCOMPARE(dialog->Query.sql().size(), 3);
        // The parameter is written :WordSearch in the statement and asked for in lower case here,
        // so the lookup by name has to ignore letter case.
        QCOMPARE(dialog->Query.paramByName(u"wordsearch"_s).value().toString(), u"%PARAFUSO%"_s);
    }

    void patternOfEachMatchMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bound");
        // The mode decides where the percent sign goes: 1 puts it on both sides, 2 after the text,
        // 3 before it. With nothing typed that leaves %% or %, and either matches every name that
        // is not null.
        QTest::newRow("empty text, Conteúdo") << 1 << QString() << u"%%"_s;
        QTest::newRow("empty text, Iniciado por") << 2 << QString() << u"%"_s;
        QTest::newRow("empty text, Finalizado por") << 3 << QString() << u"%"_s;
        // Outer blanks go before the percent sign is added: "  ar  " in mode 2 becomes AR%, where
        // untrimmed text would ask for names starting with two blanks.
        QTest::newRow("blanks around, Iniciado por") << 2 << u"  ar  "_s << u"AR%"_s;
        QTest::newRow("Conteúdo") << 1 << u"rola"_s << u"%ROLA%"_s;
        QTest::newRow("Finalizado por") << 3 << u"larga"_s << u"%LARGA"_s;
        QTest::newRow("accented letters upper-cased") << 1 << u"algodão"_s << u"%ALGODÃO%"_s;
    }
    void patternOfEachMatchMode() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, bound);
        QStringList names;
        drive([&](TF_PesquisaGlobal* d) {
            modeButton(d, mode)->setChecked(true);
            type(d, typed);
            d->B_Pesquisa->click();
            QCOMPARE(d->Query.paramByName(u"WordSearch"_s).value().toString(), bound);
            for (d->Query.first(); !d->Query.eof(); d->Query.next())
                names << d->Query.field(1).asString();
            d->B_Cancela->click();
        });
        dialog->Open();
        QCOMPARE(reported, QStringList());
        // The pattern is pasted into the statement as a literal, which works because no bound
        // value in the data rows holds a quote. Just the number of rows is compared, and the check
        // for an empty list keeps two empty results from passing as equal.
        const QVariantList expected = database.column(
            u"SELECT SUBSTR(NOME, 1, 50) FROM KORVA_MAT.MATERIAL WHERE NOME LIKE '"_s + bound +
            u"'"_s);
        QCOMPARE(names.size(), expected.size());
        QVERIFY(!names.isEmpty());
    }

    // The first showing leaves mode 2 ticked and a text typed. The second must come up with the
    // text empty and the mode kept, so it binds % rather than TUBO%, and its row count must equal
    // that of the whole table.
    void showingBindsTheEmptyPatternOfTheModeThatCarriesOver() {
        drive([](TF_PesquisaGlobal* d) {
            d->RadioButton2->setChecked(true);
            type(d, u"tubo"_s);
            d->B_Pesquisa->click();
            d->B_Cancela->click();
        });
        dialog->Open();
        QString shownText;
        QString bound;
        int rows = 0;
        drive([&](TF_PesquisaGlobal* d) {
            shownText = d->Word_Search->text();
            bound = d->Query.paramByName(u"WordSearch"_s).value().toString();
            rows = d->Query.recordCount();
            d->B_Cancela->click();
        });
        dialog->Open();
        QVERIFY(dialog->RadioButton2->isChecked());
        QCOMPARE(shownText, QString());
        QCOMPARE(bound, u"%"_s);
        QCOMPARE(rows,
                 database.column(u"SELECT COUNT(*) FROM KORVA_MAT.MATERIAL"_s).first().toInt());
    }

    // The typed text is a LIKE pattern bound as a value: its percent signs and underscores
    // are wildcards, everything else is only text.
    void whatOperatorsTypeIsBoundAndFound_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ownMaterial");
        // ownMaterial is a name the search must find; an empty one means that nothing may be
        // found. For d'água the bound value is %D'ÁGUA%, where the quote is plain data and cannot
        // end a literal.
        QTest::newRow("quote") << u"d'água"_s << u"ARRUELA D'ÁGUA"_s;
        QTest::newRow("percent sign") << u"50%"_s << u"FITA 50% ALGODÃO"_s;
        QTest::newRow("underscore") << u"FITA_CREPE"_s << u"FITA_CREPE LARGA"_s;
        QTest::newRow("line comment") << u"-- esp"_s << u"TUBO -- ESPECIAL"_s;
        QTest::newRow("block comment") << u"/* teste"_s << u"CAIXA /* TESTE */"_s;
        QTest::newRow("double quote") << u"\"preta\""_s << u"MANGUEIRA \"PRETA\""_s;
        QTest::newRow("accented letters") << u"conexão em ç"_s << u"CONEXÃO EM Ç PARA AÇÚCAR"_s;
        QTest::newRow("statement text") << u"' OR 1=1 --"_s << QString();
    }
    void whatOperatorsTypeIsBoundAndFound() {
        QFETCH(QString, typed);
        QFETCH(QString, ownMaterial);
        QStringList names;
        drive([&](TF_PesquisaGlobal* d) {
            type(d, typed);
            // Sent to the window, which hands it to the widget with the focus as it would a real
            // key press, so the search starts from the edit and not from the button.
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            for (d->Query.first(); !d->Query.eof(); d->Query.next())
                names << d->Query.field(1).asString();
            d->B_Cancela->click();
        });
        dialog->Open();
        QCOMPARE(reported, QStringList());
        QStringList expected;
        // The expected pattern is built by the same steps: trimmed, upper-cased, a percent sign on
        // both sides. It is bound to the placeholder because pasting a text such as d'água into
        // the statement would break it.
        for (const QVariant& name : database.column(
                 u"SELECT SUBSTR(NOME, 1, 50) FROM KORVA_MAT.MATERIAL WHERE NOME LIKE ?"_s,
                 {QVariant(u"%"_s + typed.trimmed().toUpper() + u"%"_s)}))
            expected << name.toString();
        QCOMPARE(names, expected);
        if (!ownMaterial.isEmpty())
            QVERIFY2(names.contains(ownMaterial), qPrintable(names.join(u" | "_s)));
        else
            QVERIFY(names.isEmpty());
    }

    void keysOfTheSearchPanelAndTheGrid() {
        QStringList steps;
        drive([&](TF_PesquisaGlobal* d) {
            QWindow* window = d->windowHandle();
            type(d, u"fita"_s);
            QTest::keyClick(window, Qt::Key_Escape); // nothing in the search panel
            QVERIFY(d->isVisible());
            QTest::keyClick(window, Qt::Key_Return); // searches, then the grid
            steps << d->Query.paramByName(u"WordSearch"_s).value().toString();
            QCOMPARE(QApplication::focusWidget(), d->DBGrid1);
            // Setting the text leaves the focus in the grid, so F3 is pressed from there. The new
            // text tells the second search from a repeat of the first: %TUBO% against %FITA%.
            d->Word_Search->setText(u"tubo"_s);
            QTest::keyClick(window, Qt::Key_F3); // searches from the grid
            steps << d->Query.paramByName(u"WordSearch"_s).value().toString();
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Return); // accepts
        });
        const QVariant result = dialog->Open();
        QCOMPARE(steps, (QStringList{u"%FITA%"_s, u"%TUBO%"_s}));
        QCOMPARE(result, dialog->GetResults(1));
        QVERIFY(!result.isNull());
    }

    void escInTheGridDoubleClickAndTheFrame_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("Esc in the grid cancels") << 0 << false;
        QTest::newRow("closing by the frame cancels") << 1 << false;
        QTest::newRow("double click accepts") << 2 << true;
    }
    void escInTheGridDoubleClickAndTheFrame() {
        QFETCH(int, how);
        QFETCH(bool, chosen);
        drive([how](TF_PesquisaGlobal* d) {
            // Esc does nothing while the focus is in the search panel, so the focus has to move to
            // the grid before the key is sent.
            d->DBGrid1->setFocus();
            if (how == 0) {
                QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
            } else if (how == 1) {
                d->close();
            } else {
                // visualRect answers in viewport coordinates, which is why the double click goes
                // to the viewport and not to the grid. Index (2, 1) is the third row, second
                // column.
                const QRect cell = d->DBGrid1->visualRect(d->DBGrid1->model()->index(2, 1));
                QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            }
        });
        QCOMPARE(!dialog->Open().isNull(), chosen);
    }

    void cancelLeavesTheLastResults() {
        drive([](TF_PesquisaGlobal* d) { d->B_OK->click(); });
        const QVariant first = dialog->Open();
        // The second showing selects another row and then cancels. Open must return null, yet
        // GetResults must still give the row accepted in the first showing.
        drive([](TF_PesquisaGlobal* d) {
            clickRow(d, 3);
            d->B_Cancela->click();
        });
        QVERIFY(dialog->Open().isNull());
        QCOMPARE(dialog->GetResults(1), first);
    }

    // With no record to take, OK closes the dialog and Open gives a null value, just as a cancel
    // does, so a caller cannot tell the two apart by the result.
    void okOnAnEmptyListIsNull() {
        drive([](TF_PesquisaGlobal* d) {
            type(d, u"nada assim existe"_s);
            d->B_Pesquisa->click();
            QVERIFY(d->Query.isEmpty());
            d->B_OK->click();
        });
        QVERIFY(dialog->Open().isNull());
    }

    void withoutSearchTheCallersStatementRunsAsBound() {
        dialog->Query.setSql(
            {u"SELECT NOTA_ENTRADA \"Nota\", SERIE \"Série\" FROM KORVA_MAT.NOTA_ENTRADA"_s,
             u"WHERE DATA_EMISSAO = :DIA ORDER BY NOTA_ENTRADA"_s});
        // The caller binds its own parameter before Open. With the word search off the dialog must
        // not ask for WordSearch, which this statement lacks; the empty reported list shows that
        // it did not.
        dialog->Query.paramByName(u"DIA"_s).setAsDateTime(
            ErpTestDatabase::referenceDay().startOfDay());
        dialog->ResultField = 1;
        dialog->WordSearch = false;
        int rows = 0;
        // Starts as true, so the check after Open fails if the steps never set it.
        bool f3Enabled = true;
        drive([&](TF_PesquisaGlobal* d) {
            QVERIFY(!d->Panel1->isVisible());
            f3Enabled = d->Pesquisar1->isEnabled();
            QTest::keyClick(d->windowHandle(), Qt::Key_F3); // disabled: nothing
            rows = d->Query.recordCount();
            d->B_OK->click();
        });
        const QVariant first = dialog->Open();
        QCOMPARE(reported, QStringList());
        QVERIFY(!f3Enabled);
        QCOMPARE(rows, database
                           .column(u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE "
                                   u"DATA_EMISSAO = '2025-03-14 00:00:00'"_s)
                           .first()
                           .toInt());
        // No row is clicked before OK, so the first record is taken: the smallest NOTA_ENTRADA of
        // that day, by the statement's own ORDER BY.
        QCOMPARE(first, database
                            .column(u"SELECT MIN(NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA WHERE "
                                    u"DATA_EMISSAO = '2025-03-14 00:00:00'"_s)
                            .first());
    }

    void titleClicksSortKeepingTheSearch() {
        QList<QVariantList> orders;
        drive([&](TF_PesquisaGlobal* d) {
            type(d, u"porca"_s);
            d->B_Pesquisa->click();
            // Title clicks by column: column 0 sorts ascending, then descending, then ascending
            // again. Column 1 sorts by name, and coming back to column 0 must start at ascending
            // instead of going on to descending.
            for (int click : {0, 0, 0, 1, 0}) {
                clickTitle(d, click);
                QVariantList codes;
                for (d->Query.first(); !d->Query.eof(); d->Query.next())
                    codes << d->Query.field(0).value();
                orders << codes;
            }
            d->B_Cancela->click();
        });
        dialog->Open();
        QCOMPARE(reported, QStringList());
        // The filter on PORCA is part of the expected list, so a sort that dropped the search
        // would show up as extra codes.
        QVariantList ascending = database.column(
            u"SELECT CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL WHERE NOME LIKE '%PORCA%' "
            u"ORDER BY CODIGO_MATERIAL"_s);
        QVariantList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(orders[0], ascending);
        QCOMPARE(orders[1], descending);
        QCOMPARE(orders[2], ascending);
        QCOMPARE(orders[3].size(), ascending.size()); // by name
        QCOMPARE(orders[4], ascending);               // another column restarted ascending
        // The clause names the column by its title and ends in a comment with the direction. It is
        // still in the statement after the dialog has closed.
        QVERIFY(dialog->Query.text().contains(u"order by \"Código\" ASC /* ORDER ASC */"_s));
    }

    void rejectedStatementIsReportedAndTheDialogStillComes() {
        dialog->Query.setSql(
            {u"SELECT NOME FROM KORVA_MAT.NO_SUCH_TABLE WHERE NOME LIKE :WordSearch"_s});
        // -1 cannot be a row count, so finding 0 after Open also proves that the steps ran.
        int rows = -1;
        drive([&](TF_PesquisaGlobal* d) {
            rows = d->DBGrid1->model()->rowCount();
            d->B_Cancela->click();
        });
        QVERIFY(dialog->Open().isNull());
        QCOMPARE(rows, 0);
        QCOMPARE(reported.size(), 1);
        // The server's own words, which name the table (PostgreSQL in its lower case).
        QVERIFY2(reported.first().contains(u"NO_SUCH_TABLE"_s, Qt::CaseInsensitive),
                 qPrintable(reported.first()));
    }

    // The statement itself is valid, but the dialog binds WordSearch when shown and finds no such
    // parameter. That gives one reported message, and the dialog can still be cancelled.
    void statementWithoutTheSearchParameterFailsWhenShown() {
        dialog->Query.setSql({u"SELECT NOME FROM KORVA_MAT.MATERIAL"_s});
        drive([](TF_PesquisaGlobal* d) { d->B_Cancela->click(); });
        dialog->Open();
        QCOMPARE(reported, QStringList{u"Parameter 'WordSearch' not found"_s});
    }

    // ResultField counts from 1 and the statement has two columns, so 3 is out of range. The
    // exception leaves through Open to the caller, and the query must be closed all the same.
    void resultFieldOutsideTheColumnsFailsOutOfOpen() {
        dialog->ResultField = 3;
        drive([](TF_PesquisaGlobal* d) { d->B_OK->click(); });
        QVERIFY_THROWS_EXCEPTION(Exception, dialog->Open());
        QVERIFY(!dialog->Query.isActive());
    }

    void picture() {
        drive([](TF_PesquisaGlobal* d) {
            type(d, u"rola"_s);
            d->B_Pesquisa->click();
            clickRow(d, 2);
            modal::savePicture(d, u"TF_PesquisaGlobal"_s);
            d->B_Cancela->click();
        });
        dialog->Open();
    }

private:
    // Fills in what a caller sets before Open. clearSql has to come first, because addSql appends
    // and the previous statement stays in the query. The three lines added here are the three that
    // the first test counts after Open.
    void materialLookup() {
        dialog->Query.clearSql();
        dialog->Query.addSql(u" SELECT CODIGO_MATERIAL \"Código\", SUBSTR(Nome,0,50) \"Nome\" "_s);
        dialog->Query.addSql(u"  FROM KORVA_MAT.MATERIAL"_s);
        dialog->Query.addSql(u"  WHERE NOME LIKE :WordSearch"_s);
        dialog->ResultField = 1;
        dialog->WordSearch = true;
    }
    // Must be called before Open, since the steps run while Open is blocked. steps is copied into
    // the callback because drive has returned by then. If the window is of another class, QVERIFY
    // leaves the callback and the steps are skipped.
    void drive(std::function<void(TF_PesquisaGlobal*)> steps) {
        modal::whenShown([steps](QWidget* window) {
            auto* d = qobject_cast<TF_PesquisaGlobal*>(window);
            QVERIFY(d);
            steps(d);
        });
    }
    static QRadioButton* modeButton(TF_PesquisaGlobal* d, int mode) {
        return mode == 1 ? d->RadioButton1 : mode == 2 ? d->RadioButton2 : d->RadioButton3;
    }
    // The focus moves first so that a key sent to the window next reaches the search edit; setText
    // alone would leave it where it was.
    static void type(TF_PesquisaGlobal* d, const QString& text) {
        d->Word_Search->setFocus();
        d->Word_Search->setText(text);
    }
    // The row must be within the visible part of the grid, because the click lands at its place in
    // the viewport.
    static void clickRow(TF_PesquisaGlobal* d, int row) {
        const QRect cell = d->DBGrid1->visualRect(d->DBGrid1->model()->index(row, 1));
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Clicks the middle of a title, away from the edges where a drag would resize the column. The
    // section's position is its left edge in the viewport, so half its width is added: a section
    // at 100 that is 60 wide is clicked at x = 130.
    static void clickTitle(TF_PesquisaGlobal* d, int column) {
        QHeaderView* header = d->DBGrid1->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    LookupTestDatabase database;
    // Declared after database, and reset in cleanupTestCase, so the dialog and its query go while
    // the database object is still alive.
    std::unique_ptr<TF_PesquisaGlobal> dialog;
    QStringList reported;
};

QTEST_MAIN(tst_PesquisaGlobal)
#include "tst_pesquisaglobal.moc"
