/*
 * Drives the consultation form through its own widgets against a demo ERP database and checks its
 * rows, totals panel, lookups, exports and the clock check made when it opens. init() gives each
 * test a fresh form; run() sets the filters, clicks the run button and waits for the totals that
 * arrive in the background, and the tests then compare the form with figures counted by
 * expectedTotals() on a second session. Dialogs are answered by callbacks that must be registered
 * with modal::whenShown before the action that opens them, because that action does not return
 * until the dialog closes. Exceptions that reach the ui handler collect in `reported`, and
 * cleanup() fails a test that leaves one there.
 */
#include "Application.h"
#include "ConsultaMateriaisNotaEntrada.h"
#include "ConsultationEntry.h"
#include "ConsultationStatements.h"
#include "ConsultationTotals.h"
#include "CurrencyEdit.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "GridColumn.h"
#include "GridCsvExport.h"
#include "GridXlsxExport.h"
#include "GuardedBinding.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PesquisaGlobal.h"
#include "PesquisaGlobal5Report.h"
#include "PopupMenu.h"
#include "ProgressWatcher.h"
#include "RecordGrid.h"
#include "SpeedButton.h"
#include "TableView.h"
#include "XlsxReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The consultation screen and its export's clock check, on a demo ERP database.
class tst_Consultation : public QObject {
    Q_OBJECT

private slots:
    // The two sessions open first, because the data module and the checker's wrapper are handed
    // the addresses of these members. The two lookup dialogs are globals created once for the
    // whole run, so a test that opens one finds it as the previous test left it.
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        // The test's own checks run on a session of their own, never between the screen's
        // fetches.
        checker = erpDatabase.connect(u"checker"_qs);
        QVERIFY2(checker.isOpen(), qPrintable(erpDatabase.failure()));
        // Registers the checking session under the name "Checker", which is how
        // compareWithTheSingleStatement() reaches it when it builds a db::Query with that name.
        checkerDatabase = std::make_unique<db::Database>(u"Checker"_qs);
        checkerDatabase->setHandle(&checker);
        dataModule = std::make_unique<TDataModule_Library>(emptyFolder.path());
        dataModule->Database1.setHandle(&host);
        F_PesquisaGlobal = new TF_PesquisaGlobal;
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
        // Messages are recorded rather than shown, so a test can compare the exact words and
        // cleanup() can spot one that was not expected.
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    // Runs after the last cleanup(), so the form under test is already gone. The dialogs go before
    // the data module, and the globals are nulled so that no dangling pointer is left behind.
    void cleanupTestCase() {
        delete F_PesquisaGlobal;
        delete F_PesquisaGlobal5Report;
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5Report = nullptr;
        dataModule.reset();
        checkerDatabase.reset();
    }
    // Waiting for the window to become active matters to the tests that send keys or read the
    // focus: in an inactive window the focus checks would not hold.
    void init() {
        reported.clear();
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    // The form is destroyed before the checks so that a failure or exception raised while it
    // closes is counted too. A test that expects an exception has to clear `reported` itself, as
    // the failing totals test does.
    void cleanup() {
        screen.reset();
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(reported, QStringList());
    }

    void opensOnTodayWithEveryWarehouseAndMaterial() {
        QCOMPARE(screen->TarvikDateTimeEdit1->date(), QDate::currentDate());
        QCOMPARE(screen->TarvikDateTimeEdit2->date(), QDate::currentDate());
        QCOMPARE(screen->Label8->text(), u"< Todos >"_qs);
        QCOMPARE(screen->Label7->text(), QString());
        QVERIFY(screen->Q_Consulta_Material.isActive());
        QCOMPARE(screen->focusWidget(), screen->Edit2);
        QCOMPARE(screen->windowTitle(), u"Consulta Materiais Nota Entrada"_qs);
        modal::savePicture(screen.get(), u"consultation"_qs);
    }

    // daysBack and days describe a period with both ends included. With 30 and 31 the first day is
    // the reference day minus 30 and the last is 30 days later, the reference day itself; 0 and 1
    // give that single day.
    void filtersByPeriodWarehouseAndMaterial_data() {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("warehouse");
        QTest::addColumn<double>("material");
        QTest::newRow("the reference day, everything") << 0 << 1 << 0.0 << 0.0;
        QTest::newRow("a month, everything") << 30 << 31 << 0.0 << 0.0;
        QTest::newRow("a month, warehouse 2") << 30 << 31 << 2.0 << 0.0;
        QTest::newRow("a month, material 10") << 30 << 31 << 0.0 << 10.0;
        QTest::newRow("a year, warehouse 1 and material 9") << 365 << 366 << 1.0 << 9.0;
        // Codes 2 and 10 are used as real filters in the rows above, so a form that dropped the
        // sign would list fewer lines here than the expected count, which treats zero and below as
        // no filter.
        QTest::newRow("negative codes mean all") << 30 << 31 << -2.0 << -10.0;
        QTest::newRow("a code that does not exist") << 30 << 31 << 0.0 << 987654.0;
    }
    void filtersByPeriodWarehouseAndMaterial() {
        QFETCH(int, daysBack);
        QFETCH(int, days);
        QFETCH(double, warehouse);
        QFETCH(double, material);
        const QDate first = ErpTestDatabase::referenceDay().addDays(-daysBack);
        const QDate last = first.addDays(days - 1);
        run(first, last, warehouse, material);
        const Expected expected = expectedTotals(first, last, warehouse, material);
        // The same number of lines is asked of three sources: the rows the form fetched, the
        // form's totals statement and the independent count.
        db::Query& result = screen->Q_Consulta_Material;
        QCOMPARE(result.recordCount(), expected.lines);
        QVERIFY(screen->totals().has_value());
        const ConsultationTotals& totals = *screen->totals();
        QCOMPARE(totals.lines, expected.lines);
        compareWithTheSingleStatement(first, last, warehouse, material);
        // With no lines the panel must be blank rather than show zeros. The comparison with the
        // single statement has already run at this point, so an empty result is checked against it
        // as well.
        if (expected.lines == 0) {
            QCOMPARE(screen->DBText1->text(), QString());
            QCOMPARE(screen->DBText2->text(), QString());
            QCOMPARE(screen->DBText3->text(), QString());
            return;
        }
        // Each invoice counts once, however many of its lines are listed.
        QCOMPARE(totals.invoices, expected.invoices);
        // The sums are floating-point and come from two different statements, so they may differ
        // in the last bits; half a hundredth is the accepted difference.
        QVERIFY(qAbs(totals.itemsTotal - expected.itemsTotal) < 0.005);
        QVERIFY(qAbs(totals.invoicesTotal - expected.invoicesTotal) < 0.005);
        // The texts are built from the form's own totals, already checked above, and not from the
        // expected sums. A rounding difference at the third decimal then cannot fail the text
        // comparison.
        QCOMPARE(screen->DBText1->text(), format(totals.itemsTotal, 3));
        QCOMPARE(screen->DBText2->text(), QString::number(expected.invoices));
        QCOMPARE(screen->DBText3->text(), format(totals.invoicesTotal, 3));
        // Newest issue date first.
        result.first();
        QDateTime previous = result.fieldByName(u"DATA_EMISSAO"_qs).asDateTime();
        for (; !result.eof(); result.next()) {
            const QDateTime issued = result.fieldByName(u"DATA_EMISSAO"_qs).asDateTime();
            QVERIFY(issued <= previous);
            previous = issued;
        }
    }

    // Besides the formats, checks the supplier text, which starts with a space and the code padded
    // with zeros. Twelve characters are compared: one space, seven zeros, a one-digit code and " -
    // ". Code 3 gives " 00000003 - ". The first row listed therefore needs a supplier whose code
    // has one digit.
    void displayFormatsOfTheValues() {
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        db::Query& result = screen->Q_Consulta_Material;
        QVERIFY(!result.isEmpty());
        QCOMPARE(result.fieldByName(u"VALOR_TOTAL"_qs).displayFormat(), u"##,###,###0.000"_qs);
        QCOMPARE(result.fieldByName(u"TOTAL_ITEM"_qs).displayFormat(), u"##,###,###0.00"_qs);
        QCOMPARE(result.fieldByName(u"FORNECEDOR"_qs).asString().left(12),
                 u" 0000000"_qs + result.fieldByName(u"CODIGO_FORNECEDOR"_qs).asString() +
                     u" - "_qs);
    }

    // Each line of an invoice shows the invoice's own total, not that total once per line.
    void invoiceWithTwoLinesShowsItsOwnTotalOnEach() {
        // The period must contain the invoice picked below, which is chosen without looking at its
        // date. If it lay outside, no row would match and the final count of 2 would fail.
        const QDate day = ErpTestDatabase::referenceDay().addDays(-400);
        const QDate last = ErpTestDatabase::referenceDay();
        // Grouping by the invoice key alone while selecting another column of NE is accepted by
        // PostgreSQL when that key is the table's primary key.
        QSqlQuery q(host);
        QVERIFY(q.prepare(u"select NE.SEQUENCIAL_NOTA_ENTRADA, NE.VALOR_TOTAL"
                          "  from KORVA_MAT.NOTA_ENTRADA NE join KORVA_MAT.ITEM_ENTRADA IE"
                          "    on IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"
                          " where IE.CODIGO_ALMOXARIFADO > 0"
                          " group by NE.SEQUENCIAL_NOTA_ENTRADA having count(*) = 2 limit 1"_qs));
        QVERIFY_SQL(q, q.exec());
        QVERIFY2(q.next(), "the demo data has an invoice with two item lines");
        const qint64 key = q.value(0).toLongLong();
        const double invoiceTotal = q.value(1).toDouble();

        run(day, last, 0, 0);
        db::Query& result = screen->Q_Consulta_Material;
        int lines = 0;
        for (result.first(); !result.eof(); result.next()) {
            // A row without an invoice number cannot be traced back by isInvoice(), which searches
            // by number and supplier.
            if (result.fieldByName(u"NOTA_ENTRADA"_qs).isNull())
                continue;
            if (!isInvoice(result, key))
                continue;
            ++lines;
            QCOMPARE(result.fieldByName(u"VALOR_TOTAL"_qs).asFloat(), invoiceTotal);
        }
        // Without this count the loop would also pass when no row matched at all.
        QCOMPARE(lines, 2);
    }

    // The rows come before their totals: until the totals are in, the panel says they are
    // being computed and never shows a figure of the previous run.
    void totalsPanelWhileTheTotalsArePending() {
        // A complete run over a month comes first so that the panel holds figures that could
        // wrongly remain during the next run.
        run(ErpTestDatabase::referenceDay().addDays(-30), ErpTestDatabase::referenceDay(), 0, 0);
        QVERIFY(!screen->DBText2->text().isEmpty());
        screen->TarvikDateTimeEdit1->setDate(ErpTestDatabase::referenceDay());
        // Clicked directly and not through run(), which would wait for the totals and so miss the
        // pending state checked here. The rows are already there while the totals are still to
        // come.
        screen->SpeedButton3->click();
        QVERIFY(screen->Q_Consulta_Material.isActive());
        QVERIFY(screen->Q_Totais.isPending());
        QVERIFY(!screen->totals().has_value());
        for (const QLabel* text : {screen->DBText1, screen->DBText2, screen->DBText3})
            QCOMPARE(text->text(), u"calculando..."_qs);
        modal::savePicture(screen.get(), u"consultation-totals-pending"_qs);
        waitForTotals();
        const Expected expected =
            expectedTotals(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        QCOMPARE(screen->DBText2->text(), QString::number(expected.invoices));
    }

    // A run started while the previous run's totals are pending shows the new run's totals
    // only, however the two finish.
    void aNewRunWhileTotalsArePendingShowsOnlyItsOwn() {
        const QDate day = ErpTestDatabase::referenceDay();
        // The first run covers 366 days and the second a single day, so figures left over from the
        // first would stand out in the panel.
        screen->TarvikDateTimeEdit1->setDate(day.addDays(-365));
        screen->TarvikDateTimeEdit2->setDate(day);
        screen->SpeedButton3->click();
        QVERIFY(screen->Q_Totais.isPending());
        int told = 0;
        // Connected once the first run's totals are under way, so it counts the notifications of
        // both runs. Only the second may tell that it finished; the run it replaced must stay
        // silent.
        connect(&screen->Q_Totais, &db::BackgroundQuery::finished, this, [&] { ++told; });
        screen->TarvikDateTimeEdit1->setDate(day);
        screen->SpeedButton3->click();
        waitForTotals();
        QCoreApplication::processEvents(); // anything still queued for the first run
        QCOMPARE(told, 1);
        const Expected expected = expectedTotals(day, day, 0, 0);
        QCOMPARE(screen->totals()->lines, expected.lines);
        QCOMPARE(screen->DBText2->text(), QString::number(expected.invoices));
    }

    // A failing totals statement goes to the error dialog with the database's words; the
    // rows stay usable and the panel shows no figure.
    void aFailingTotalsStatementLeavesTheRowsUsable() {
        // Spoils the statement by swapping COUNT(1) in its first string for an unknown column. The
        // database then rejects the totals while the rows, which have their own statement, are not
        // affected. If that text moved elsewhere the replacement would do nothing and the check
        // for the error would fail.
        QStringList broken = ConsultationTotals::statement();
        broken.first().replace(u"COUNT(1)"_qs, u"COUNT(NO_SUCH_COLUMN)"_qs);
        screen->Q_Totais.setSql(broken);
        const QDate day = ErpTestDatabase::referenceDay();
        screen->TarvikDateTimeEdit1->setDate(day);
        screen->TarvikDateTimeEdit2->setDate(day);
        screen->SpeedButton3->click();
        waitForTotals();
        // The two databases word the error differently, and PostgreSQL folds an unquoted name to
        // lower case.
        QCOMPARE(reported, QStringList{ErpTestDatabase::onPostgres()
                                           ? u"column \"no_such_column\" does not exist"_qs
                                           : u"no such column: NO_SUCH_COLUMN"_qs});
        // The expected message is taken out here, otherwise cleanup() would report it as a
        // failure.
        reported.clear();
        QVERIFY(!screen->totals().has_value());
        QCOMPARE(screen->DBText2->text(), QString());
        db::Query& result = screen->Q_Consulta_Material;
        QVERIFY(result.isActive());
        QCOMPARE(result.recordCount(), expectedTotals(day, day, 0, 0).lines);
        screen->DBGrid1->setFocus();
        // Record numbers start at 1, so Down from the first row must give 2. This proves that the
        // rows can still be browsed, and needs at least two lines on the reference day.
        QTest::keyClick(screen->DBGrid1, Qt::Key_Down);
        QCOMPARE(result.recNo(), 2);
    }

    // The invoice with the most lines, alone on its day.
    void sameResultForAnInvoiceWithManyLines() {
        // Both expressions give the day as yyyy-MM-dd, which QDate reads with Qt::ISODate. On
        // SQLite the date is held as text, so its first ten characters are enough.
        QSqlQuery q(host);
        const QString day = ErpTestDatabase::onPostgres()
                                ? u"to_char(NE.DATA_EMISSAO, 'YYYY-MM-DD')"_qs
                                : u"substr(NE.DATA_EMISSAO, 1, 10)"_qs;
        QVERIFY_SQL(q, q.exec(u"select "_qs + day +
                              u", count(*)"
                              "  from KORVA_MAT.NOTA_ENTRADA NE join KORVA_MAT.ITEM_ENTRADA IE"
                              "    on IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"
                              " group by NE.SEQUENCIAL_NOTA_ENTRADA order by 2 desc limit 1"_qs));
        QVERIFY(q.next());
        // An invoice of many lines is where the statements differ most. For a total T on 5 lines
        // the single statement sums to 5T, and dividing by the 5 lines must bring back the T that
        // the form shows.
        QVERIFY2(q.value(1).toInt() >= 5, "the generated data has an invoice of many lines");
        const QDate issued = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        run(issued, issued, 0, 0);
        compareWithTheSingleStatement(issued, issued, 0, 0);
    }

    // The period's end has to reach the end of the last day. A bound of midnight would leave out
    // an invoice issued at 14:35:10 when both dates are the same day.
    void equalDatesListTheDayEvenWithATimeOfDay() {
        // Invoice 3 of the demo data was issued on the reference day at 14:35:10.
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        db::Query& result = screen->Q_Consulta_Material;
        bool afternoon = false;
        for (result.first(); !result.eof(); result.next())
            afternoon |=
                result.fieldByName(u"DATA_EMISSAO"_qs).asDateTime().time() == QTime(14, 35, 10);
        QVERIFY(afternoon);
    }

    // The form refuses a first date after the last one with a message and must not touch the open
    // result. The last date is set one day before the first, the smallest reversal.
    void reversedDatesKeepThePreviousResult() {
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        const int before = screen->Q_Consulta_Material.recordCount();
        screen->TarvikDateTimeEdit1->setDate(ErpTestDatabase::referenceDay());
        screen->TarvikDateTimeEdit2->setDate(ErpTestDatabase::referenceDay().addDays(-1));
        QString shown;
        // Must be set before the click, which returns only when the message box is closed. If no
        // box appears `shown` stays empty and the comparison below fails.
        modal::whenShown([&](QWidget* window) {
            shown = modal::messageText(window);
            qobject_cast<QMessageBox*>(window)->button(QMessageBox::Ok)->click();
        });
        screen->SpeedButton3->click();
        QCOMPARE(shown, u"A data inicial é maior que a final"_qs);
        QVERIFY(screen->Q_Consulta_Material.isActive());
        QCOMPARE(screen->Q_Consulta_Material.recordCount(), before);
    }

    // A date edit still holding what the operator typed when ▶ (or F5), "Imprime" or
    // "Imprime Conf." is used: text that is no date is told as typed and nothing runs, rather
    // than the last valid date being used while the field shows another.
    void dateTypedAndNotLeftIsToldAndNothingRuns_data() {
        // Only digits are typed; the field supplies the separators. 31092025 reads 31/09/2025,
        // which is impossible because September has 30 days, and 1511 reads 15/11/ with the year
        // still missing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("told");
        const QString impossible = u"31/09/2025 não é uma data válida."_qs;
        const QString halfTyped = u"15/11/ não é uma data válida."_qs;
        // Three of the names are object names, found later with findChild; F5 is the exception and
        // is sent as a key. Each way of starting is paired with both bad texts, giving eight rows.
        for (const QString& trigger :
             {u"SpeedButton3"_qs, u"F5"_qs, u"b_imprime"_qs, u"SpeedButton4"_qs}) {
            QTest::addRow("impossible, %s", qPrintable(trigger))
                << u"31092025"_qs << trigger << impossible;
            QTest::addRow("half-typed, %s", qPrintable(trigger))
                << u"1511"_qs << trigger << halfTyped;
        }
    }
    void dateTypedAndNotLeftIsToldAndNothingRuns() {
        QFETCH(QString, typed);
        QFETCH(QString, trigger);
        QFETCH(QString, told);
        // A valid run first gives the query a known bound date, which must still be there after
        // the refused attempt.
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        const QVariant boundLast =
            screen->Q_Consulta_Material.paramByName(u"DATA_FINAL"_qs).value();
        QLineEdit* editor = screen->TarvikDateTimeEdit2->editor();
        typeInto(editor, typed);
        const modal::Guard guard; // a preview opened anyway is closed and reported
        QStringList messages;
        modal::whenShown([&](QWidget* window) {
            messages << modal::messageText(window);
            window->close();
        });
        if (trigger == u"F5")
            QTest::keyClick(screen->windowHandle(), Qt::Key_F5);
        else
            screen->findChild<ui::SpeedButton*>(trigger)->click();
        // Lets events run until the callback has been used, in case the message comes after the
        // key or click has returned.
        QTRY_VERIFY(!modal::hasPendingActions());
        QCOMPARE(messages, QStringList{told});
        QCOMPARE(screen->Q_Consulta_Material.paramByName(u"DATA_FINAL"_qs).value(), boundLast);
        // The focus must be back in the faulty field so the operator can correct it at once.
        QCOMPARE(screen->focusWidget(), editor);
    }

    // A date typed and not left is the date that runs.
    void typedDateRunsWithoutLeavingTheEdit() {
        // The first date stays at the reference day minus three, so the typed 13 March 2025 must
        // not lie before it, or the form would refuse the period as reversed.
        run(ErpTestDatabase::referenceDay().addDays(-3), ErpTestDatabase::referenceDay(), 0, 0);
        typeInto(screen->TarvikDateTimeEdit2->editor(), u"13032025"_qs);
        screen->SpeedButton3->click();
        // The bound value carries the last second of the typed day, which keeps invoices issued
        // later on that day in the result.
        QCOMPARE(screen->Q_Consulta_Material.paramByName(u"DATA_FINAL"_qs).value().toDateTime(),
                 QDateTime(QDate(2025, 3, 13), QTime(23, 59, 59)));
        QCOMPARE(screen->TarvikDateTimeEdit2->date(), QDate(2025, 3, 13));
        waitForTotals();
    }

    // The keyboard alone: F5 runs the query (and ▶ says so), F6 goes to the grid, whose rows
    // the arrows select, and back to the filter it came from.
    void keyboardRunsTheQueryAndReachesTheGrid() {
        QVERIFY(screen->SpeedButton3->toolTip().contains(u"F5"_qs));
        screen->TarvikDateTimeEdit1->setDate(ErpTestDatabase::referenceDay().addDays(-30));
        screen->TarvikDateTimeEdit2->setDate(ErpTestDatabase::referenceDay());
        screen->Edit1->setFocus();
        // The focus change has to be complete before the key is sent, because F6 later returns to
        // the field that had the focus.
        QApplication::processEvents();
        QTest::keyClick(screen->windowHandle(), Qt::Key_F5);
        QCOMPARE(screen->Q_Consulta_Material.paramByName(u"DATA_INICIAL"_qs).value().toDate(),
                 ErpTestDatabase::referenceDay().addDays(-30));
        QVERIFY(screen->Q_Consulta_Material.recordCount() > 1);
        QCOMPARE(screen->focusWidget(), screen->Edit1);
        // A run makes the first row current without selecting it, so nothing is selected until an
        // arrow key is used.
        QCOMPARE(screen->DBGrid1->selectedRows(), QList<int>());
        waitForTotals();

        QTest::keyClick(screen->windowHandle(), Qt::Key_F6);
        QCOMPARE(screen->focusWidget(), screen->DBGrid1);
        // The grid's current row is the result's first: Down selects the second.
        QTest::keyClick(screen->windowHandle(), Qt::Key_Down);
        // Selected rows are counted from 0, so index 1 is the second row.
        QCOMPARE(screen->DBGrid1->selectedRows(), QList<int>{1});
        QTest::keyClick(screen->windowHandle(), Qt::Key_F6);
        QCOMPARE(screen->focusWidget(), screen->Edit1);
        // With click focus only, the grid stays out of the Tab order. That keeps Tab inside the
        // filters, and F6 is the way in from the keyboard.
        QCOMPARE(screen->DBGrid1->focusPolicy(), Qt::ClickFocus);
    }

    // Code 0 reads as all for the warehouse but blank for the material, while unknown and negative
    // codes give a blank name. The names of real codes are read from the database, so the rows
    // don't depend on the demo texts.
    void codeNamesFollowTheEdits_data() {
        QTest::addColumn<bool>("material");
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("warehouse 0") << false << 0.0 << u"< Todos >"_qs;
        QTest::newRow("warehouse 1") << false << 1.0 << nameOf("ALMOXARIFADO", 1);
        QTest::newRow("unknown warehouse") << false << 999.0 << QString();
        QTest::newRow("material 0") << true << 0.0 << QString();
        QTest::newRow("material 10") << true << 10.0 << nameOf("MATERIAL", 10);
        QTest::newRow("negative material") << true << -10.0 << QString();
    }
    void codeNamesFollowTheEdits() {
        QFETCH(bool, material);
        QFETCH(double, code);
        QFETCH(QString, expected);
        ui::CurrencyEdit* edit = material ? screen->Edit1 : screen->Edit2;
        // The edit needs the focus before the value is set: the name is looked up when the focus
        // leaves, and without having it there would be nothing to leave.
        edit->setFocus();
        edit->setValue(code);
        screen->TarvikDateTimeEdit1->editor()->setFocus(); // leaving runs the exit handler
        QApplication::processEvents();
        QCOMPARE((material ? screen->Label7 : screen->Label8)->text(), expected);
    }

    // Return in a date field only moves the focus. The unchanged record count of the opening
    // result and the untouched first date show that no run took place.
    void enterInTheLastDateMovesOnWithoutRunningTheQuery() {
        screen->TarvikDateTimeEdit2->setDate(ErpTestDatabase::referenceDay());
        screen->TarvikDateTimeEdit2->editor()->setFocus();
        QApplication::processEvents();
        const int before = screen->Q_Consulta_Material.recordCount();
        // Keys reach the window first, as typed keys do.
        QTest::keyClick(screen->windowHandle(), Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != screen->TarvikDateTimeEdit2->editor());
        QCOMPARE(screen->Q_Consulta_Material.recordCount(), before);
        QCOMPARE(screen->TarvikDateTimeEdit1->date(), QDate::currentDate());
    }

    // Enter and Tab run through the filters in their tab order and wrap to the warehouse.
    void focusRunsThroughTheFiltersAndWraps_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void focusRunsThroughTheFiltersAndWraps() {
        QFETCH(int, key);
        screen->Edit2->setFocus();
        QApplication::processEvents();
        // Starting from the warehouse, four presses go once round the filters and back to it. The
        // fifth lands on the material again, which shows that the round continues after wrapping.
        const QList<QWidget*> expected{screen->Edit1, screen->TarvikDateTimeEdit1->editor(),
                                       screen->TarvikDateTimeEdit2->editor(), screen->Edit2,
                                       screen->Edit1};
        QList<QWidget*> visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(screen->windowHandle(), Qt::Key(key));
            QApplication::processEvents();
            visited << screen->focusWidget();
        }
        QCOMPARE(visited, expected);
    }

    void f3OpensTheLookupAndCancelLeavesTheEditAlone() {
        screen->Edit1->setFocus();
        screen->Edit1->setValue(10);
        // Calls the exit handler directly to fill in the name while the focus stays in the edit,
        // where F3 is about to be pressed.
        screen->Edit1Exit(screen->Edit1);
        const QString name = screen->Label7->text();
        bool opened = false;
        // The cast gives null for any other kind of window, so `opened` also proves that the
        // material lookup, and not another dialog, answered F3.
        modal::whenShown([&](QWidget* window) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal*>(window);
            opened = lookup != nullptr;
            if (lookup)
                lookup->B_Cancela->click();
        });
        QTest::keyClick(screen->Edit1, Qt::Key_F3);
        QVERIFY(opened);
        QCOMPARE(screen->Edit1->value(), 10.0);
        QCOMPARE(screen->Label7->text(), name);
    }

    // Does not fix which material is chosen: the search must give at least one, and whatever code
    // comes back has to carry the name stored for it. Only a code above 0 counts as a choice.
    void lookupChoiceFillsTheCodeAndItsName() {
        modal::whenShown([&](QWidget* window) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal*>(window);
            QVERIFY(lookup);
            lookup->Word_Search->setText(u"%"_qs);
            lookup->B_Pesquisa->click();
            lookup->B_OK->click();
        });
        screen->SpeedButton1->click();
        QVERIFY(screen->Edit1->value() > 0);
        QCOMPARE(screen->Label7->text(), nameOf("MATERIAL", int(screen->Edit1->value())));
    }

    // Operators type without accents and in any case: the material lookup finds the names
    // that read the same once case and accents are set aside, the text still bound.
    void materialLookupIgnoresCaseAndAccents_data() {
        // `typed` is what goes into the search box and `plain` the same words in upper case
        // without accents, the form in which the expected names are searched.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plain");
        QTest::newRow("lower case, no accent") << u"oleo"_qs << u"OLEO"_qs;
        QTest::newRow("upper case, accent") << u"ÓLEO"_qs << u"OLEO"_qs;
        QTest::newRow("mixed") << u"Óleo hidraulico"_qs << u"OLEO HIDRAULICO"_qs;
        QTest::newRow("a quote is a letter") << u"d'a"_qs << u"D'A"_qs;
    }
    void materialLookupIgnoresCaseAndAccents() {
        QFETCH(QString, typed);
        QFETCH(QString, plain);
        // The expected names are worked out here from the whole table, so the check does not rely
        // on the way the database itself ignores case and accents.
        QStringList expected;
        QSqlQuery all(checker);
        QVERIFY2(all.exec(u"select NOME from KORVA_MAT.MATERIAL"_qs),
                 qPrintable(all.lastError().text()));
        while (all.next()) {
            // The match is made on the full name and only then is the name cut to 50 characters,
            // the length compared with the lookup's names. Cutting first would lose names whose
            // match lies further on.
            if (withoutAccents(all.value(0).toString()).contains(plain))
                expected << all.value(0).toString().left(50);
        }
        QStringList found;
        modal::whenShown([&](QWidget* window) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal*>(window);
            QVERIFY(lookup);
            lookup->Word_Search->setText(typed);
            lookup->B_Pesquisa->click();
            // The found names are read inside the callback, while the dialog is still open with
            // its result.
            for (lookup->Query.first(); !lookup->Query.eof(); lookup->Query.next())
                found << lookup->Query.fieldByName(u"Nome"_qs).asString();
            lookup->B_Cancela->click();
        });
        screen->SpeedButton1->click();
        QTRY_VERIFY(!modal::hasPendingActions());
        // The order of the lookup's rows is not part of this check, so both lists are sorted
        // before they are compared.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
        // Two empty lists would be equal too. For this word the demo data must give more than one
        // name, which shows that the search really found something.
        if (plain == u"OLEO")
            QVERIFY(found.size() > 1);
    }

    // The warehouse lookup opens on the code already in the field, and the arrows move its
    // grid's row while the focus stays in the search box.
    void warehouseLookupOpensOnTheCodeAndArrowsMoveItsRow() {
        screen->Edit2->setValue(2);
        QString openedOn;
        QList<int> rows; // the grid's focused row: opened, after Down, after Up twice
        bool searchKeptTheFocus = false;
        modal::whenShown([&](QWidget* window) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal5Report*>(window);
            QVERIFY(lookup);
            // Read before any key is sent, so it is the code of the row on which the lookup
            // opened.
            openedOn = lookup->Query.field(0).asString();
            rows << lookup->cxGrid1DBTableView1->focusedRow();
            QTest::keyClick(lookup->Word_Search, Qt::Key_Down);
            rows << lookup->cxGrid1DBTableView1->focusedRow();
            QTest::keyClick(lookup->Word_Search, Qt::Key_Up);
            QTest::keyClick(lookup->Word_Search, Qt::Key_Up);
            rows << lookup->cxGrid1DBTableView1->focusedRow();
            searchKeptTheFocus = QApplication::focusWidget() == lookup->Word_Search;
            lookup->B_Cancela->click();
        });
        screen->SpeedButton2->click();
        QTRY_VERIFY(!modal::hasPendingActions());
        QCOMPARE(openedOn, u"2"_qs);
        QCOMPARE(rows.size(), 3);
        // The row must not be the first, or the second Up would have nowhere to go. Opening on row
        // 1, Down gives 2 and two presses of Up give 0, one below and one above the start.
        QVERIFY(rows[0] > 0);
        QCOMPARE(rows[1], rows[0] + 1);
        QCOMPARE(rows[2], rows[0] - 1);
        QVERIFY(searchKeptTheFocus);
        QCOMPARE(screen->Edit2->value(), 2.0);
    }

    void titleClicksSortAndTheOrderStaysForLaterRuns() {
        const QDate first = ErpTestDatabase::referenceDay().addDays(-30);
        run(first, ErpTestDatabase::referenceDay(), 0, 0);
        // Column 2 of the grid is also section 2 of its header, which is why the same number
        // appears in the sort indicator check.
        const ui::GridColumn nota = screen->DBGrid1->column(2);
        QCOMPARE(nota.fieldName(), u"NOTA_ENTRADA"_qs);
        QHeaderView* titles = screen->DBGrid1->horizontalHeader();
        QVERIFY(!titles->isSortIndicatorShown());
        // The title handler is called directly. The first call sorts ascending, the next on the
        // same title turns the order round, and a run afterwards must keep the last order chosen.
        screen->DBGrid1TitleClick(nota);
        QVERIFY(isSortedBy(u"NOTA_ENTRADA"_qs, true));
        QVERIFY(titles->isSortIndicatorShown());
        QCOMPARE(titles->sortIndicatorSection(), 2);
        QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
        screen->DBGrid1TitleClick(nota);
        QVERIFY(isSortedBy(u"NOTA_ENTRADA"_qs, false));
        QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
        screen->SpeedButton3->click();
        QVERIFY(isSortedBy(u"NOTA_ENTRADA"_qs, false));
        QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
        // The quoted column name in the statement's text shows that the order is asked of the
        // database and is not just a rearrangement of the rows in the grid.
        QVERIFY(screen->Q_Consulta_Material.text().contains(u"\"NOTA_ENTRADA\""_qs));
    }

    // A larger window (a drag of its border, a window manager's maximise) gives the grid the
    // space between the filters and the totals, which stay at the bottom.
    void gridAndTotalsFollowTheWindowSize() {
        const QRect grid = screen->DBGrid1->geometry();
        const int totalsHeight = screen->Panel2->height();
        screen->resize(screen->width() + 300, screen->height() + 200);
        // The layout follows the resize once events are processed, so the first comparison is
        // retried. When it holds the layout is done and the others can be checked at once.
        QTRY_COMPARE(screen->DBGrid1->height(), grid.height() + 200);
        QCOMPARE(screen->DBGrid1->width(), grid.width() + 300);
        QCOMPARE(screen->DBGrid1->y(), grid.y());
        // QRect counts its bottom edge inside the rectangle, as top plus height minus 1. A panel
        // that ends at the foot of a window 600 high has its bottom at 599.
        QCOMPARE(screen->Panel2->geometry().bottom(), screen->height() - 1);
        QCOMPARE(screen->Panel2->height(), totalsHeight);
        QCOMPARE(screen->Panel2->width(), screen->width());
    }

    // Once the totals count the rows, the grid spans the whole result, Ctrl+End reaches the
    // last row with one press, and a title click or a new run keeps it so.
    void gridSpansTheWholeResultAndCtrlEndReachesItsLastRow() {
        const QDate first = ErpTestDatabase::referenceDay().addDays(-30);
        run(first, ErpTestDatabase::referenceDay(), 0, 0);
        const int lines = int(expectedTotals(first, ErpTestDatabase::referenceDay(), 0, 0).lines);
        db::Query& result = screen->Q_Consulta_Material;
        ui::RecordGrid* grid = screen->DBGrid1;
        // Part of the result must still be unread, otherwise the grid would span all rows anyway
        // and the test would show nothing. The length below can then come only from the totals.
        QVERIFY2(result.fetchedCount() < lines, qPrintable(QString::number(lines)));
        QCOMPARE(grid->model()->rowCount(), lines);
        const QScrollBar* bar = grid->verticalScrollBar();
        // The view lays its scroll bar out after the totals told the count.
        QTRY_COMPARE_WITH_TIMEOUT(bar->maximum() + bar->pageStep(), lines, 10000);

        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // The record number starts at 1, so on the last row it equals the number of lines, while
        // the grid's own index there is one less.
        QCOMPARE(result.recNo(), lines);
        modal::savePicture(screen.get(), u"consultation-last-row"_qs);
        // The last row as the same statement run on its own gives it.
        const std::unique_ptr<db::Query> alone = sameStatement(result);
        alone->last();
        QCOMPARE(alone->recNo(), lines);
        compareRow(*alone, lines - 1);

        const ui::GridColumn nota = grid->column(2);
        // One click on this title sorts ascending, so the last row must hold the largest number.
        // The loop compares each row with it and allows equal numbers, since one invoice can have
        // several lines.
        screen->DBGrid1TitleClick(nota);
        QCOMPARE(grid->model()->rowCount(), lines);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(result.recNo(), lines);
        const db::Field& notaField = result.fieldByName(u"NOTA_ENTRADA"_qs);
        const double lastNota = notaField.asFloat();
        for (int row = 0; row < lines; ++row)
            QVERIFY(result.valueAt(row, notaField.index()).toDouble() <= lastNota);

        // A shorter result must bring its own length: the grid may not keep the row count of the
        // month shown before.
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        const int dayLines = int(
            expectedTotals(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0)
                .lines);
        QCOMPARE(grid->model()->rowCount(), dayLines);
        QCOMPARE(grid->expectedRowCount(), dayLines);
    }

    // Ctrl+End over rows not read yet tells how many it read of the whole and can be
    // cancelled: the grid stays on its row with the rows read so far, the rows after them
    // come as they are shown, and a second Ctrl+End goes all the way.
    void ctrlEndTellsItsProgressAndCancelKeepsTheRowsRead() {
        // A period of ten years gives enough rows for the reading to report progress and be
        // cancelled before it ends.
        const QDate first = ErpTestDatabase::referenceDay().addDays(-3650);
        run(first, ErpTestDatabase::referenceDay(), 0, 0);
        const int lines = int(expectedTotals(first, ErpTestDatabase::referenceDay(), 0, 0).lines);
        db::Query& result = screen->Q_Consulta_Material;
        ui::RecordGrid* grid = screen->DBGrid1;
        QCOMPARE(grid->model()->rowCount(), lines);
        grid->setFocus();
        {
            // The watcher lives only in this block, so the second Ctrl+End further down is not
            // cancelled and can reach the end.
            ProgressWatcher watcher;
            watcher.cancelWhen(
                [](const QString& text) { return text.startsWith(u"Linhas lidas"); });
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(watcher.cancelled());
            QCOMPARE(watcher.titles(), QStringList{u"Ir para a última linha"_qs});
            // The count read so far may carry dots as thousands separators, as in 1.000, so digits
            // and dots are accepted. The total must be the exact number of lines.
            const QRegularExpression told(u"^Linhas lidas: [\\d.]+ de "_qs + thousands(lines) +
                                          u'$');
            QVERIFY2(told.match(watcher.texts().value(0)).hasMatch(),
                     qPrintable(watcher.texts().join(u" | "_qs)));
        }
        const int read = result.fetchedCount();
        QVERIFY2(read < lines, qPrintable(u"%1 of %2"_qs.arg(read).arg(lines)));
        QCOMPARE(result.recNo(), 1);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->model()->rowCount(), lines);
        const std::unique_ptr<db::Query> alone = sameStatement(result);
        // Record read + 1 is the first one not yet fetched when the reading stopped. With 600 rows
        // read it is record 601, which the grid holds at index 600. Showing it must bring it in
        // correctly.
        alone->setRecNo(read + 1);
        compareRow(*alone, read);

        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(result.recNo(), lines);
        QCOMPARE(grid->currentIndex().row(), lines - 1);
        alone->last();
        compareRow(*alone, lines - 1);
    }

    void gridExportTellsItsProgressAndCancelLeavesNoFile_data() {
        QTest::addColumn<bool>("excel"); // else CSV
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<QString>("cancelAt"); // the start of the text; empty: not cancelled
        QTest::newRow("csv cancelled while the rows are read")
            << false << false << u"Linhas lidas"_qs;
        // The space and "de" after the 1 keep this text from matching 10 or 1.000, so the cancel
        // comes at the first row written.
        QTest::newRow("csv cancelled while written, over an earlier file")
            << false << true << u"Linhas gravadas: 1 de"_qs;
        QTest::newRow("csv: every stage told, over an earlier file") << false << true << QString();
        QTest::newRow("excel cancelled while the rows are read, over an earlier file")
            << true << true << u"Linhas lidas"_qs;
        QTest::newRow("excel cancelled while written")
            << true << false << u"Linhas gravadas: 1 de"_qs;
        QTest::newRow("excel cancelled while the file is assembled, over an earlier file")
            << true << true << u"Compactando a planilha"_qs;
        QTest::newRow("excel: every stage told, over an earlier file") << true << true << QString();
    }
    // The grid's exports of a month's rows, with a watcher that clicks Cancelar at a given
    // text: the stages and counts are told, and a cancelled export leaves no file (nor a
    // temporary one) and an earlier file as it was.
    void gridExportTellsItsProgressAndCancelLeavesNoFile() {
        QFETCH(bool, excel);
        QFETCH(bool, earlierFile);
        QFETCH(QString, cancelAt);
        const QDate first = ErpTestDatabase::referenceDay().addDays(-30);
        run(first, ErpTestDatabase::referenceDay(), 0, 0);
        const int lines = int(expectedTotals(first, ErpTestDatabase::referenceDay(), 0, 0).lines);
        // Rows must be left to read, or the reading stage, which several cases cancel, would have
        // nothing to tell.
        QVERIFY(screen->Q_Consulta_Material.fetchedCount() < lines);
        // A folder of its own for each case, so the listing at the end shows only what the export
        // and the earlier file left there.
        const QTemporaryDir folder;
        const QString path = folder.filePath(excel ? u"consulta.xlsx"_qs : u"consulta.csv"_qs);
        const QByteArray earlier = "anterior";
        if (earlierFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(earlier);
        }
        ProgressWatcher watcher;
        if (!cancelAt.isEmpty())
            watcher.cancelWhen([&](const QString& text) { return text.startsWith(cancelAt); });
        bool cancelled = false;
        // A cancelled export leaves by throwing EAbort, which is turned into a flag. Any other
        // exception passes through and fails the test.
        try {
            if (excel)
                ui::exportGridToXlsx(*screen->DBGrid1, path);
            else
                ui::exportGridToCsv(*screen->DBGrid1, path);
        } catch (const EAbort&) {
            cancelled = true;
        }
        QCOMPARE(cancelled, !cancelAt.isEmpty());
        QCOMPARE(watcher.cancelled(), cancelled);
        QCOMPARE(watcher.titles(),
                 QStringList{excel ? u"Exportar para Excel"_qs : u"Exportar para CSV"_qs});
        const QStringList& texts = watcher.texts();
        // value(0) gives an empty text when nothing was told, so that case fails with a message
        // instead of reading outside the list.
        QVERIFY2(texts.value(0).startsWith(u"Linhas lidas: "_qs) &&
                     texts.value(0).endsWith(u" de "_qs + thousands(lines)),
                 qPrintable(texts.join(u" | "_qs)));
        // Hidden files are listed as well, so a temporary file left under a hidden name is
        // noticed.
        const auto entries = [&] {
            return QDir(folder.path(), {}, QDir::Name, QDir::Files | QDir::Hidden).entryList();
        };
        if (cancelled) {
            QFile old(path);
            if (earlierFile) {
                QVERIFY(old.open(QIODevice::ReadOnly));
                QCOMPARE(old.readAll(), earlier);
            }
            // A workbook cancelled while assembled is removed by its worker once the library
            // lets go of it; the screen answered before that.
            QTRY_COMPARE_WITH_TIMEOUT(
                entries(), earlierFile ? QStringList{QFileInfo(path).fileName()} : QStringList(),
                60000);
            return;
        }
        // Both places take the same number: the last count told must be the whole, such as "Linhas
        // gravadas: 1.234 de 1.234".
        const QString written = u"Linhas gravadas: %1 de %1"_qs.arg(thousands(lines));
        QVERIFY2(texts.contains(written), qPrintable(texts.join(u" | "_qs)));
        if (excel) {
            QCOMPARE(texts.last(), u"Compactando a planilha"_qs);
            const XlsxReader book(path);
            QVERIFY2(book.failure().isEmpty(), qPrintable(book.failure()));
            // One row more than the lines, for the titles. The totals row is not written when the
            // export function is called directly; through the form's menu the sheet ends at the
            // number of rows plus 2.
            QCOMPARE(book.lastRow(), lines + 1);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll().count("\r\n"), lines + 1);
        }
        QCOMPARE(entries(), QStringList{QFileInfo(path).fileName()});
    }

    void exportsTheResultAsCsvFromTheGridMenu() {
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        const QString path = emptyFolder.filePath(u"consulta.csv"_qs);
        // The export's file dialog is open while the trigger below is still running, so the
        // callback types the name and accepts from inside it.
        modal::whenShown([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog);
            // The name is typed into the focused name field, which selectFile() leaves alone.
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(name);
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, through QDialog
        });
        screen->ExportarCSV1->trigger();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        // The file starts with the three bytes of the UTF-8 byte order mark, which are skipped
        // before the text is decoded.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_qs);
        db::Query& result = screen->Q_Consulta_Material;
        // Titles, rows, the totals as the workbook's last row has them, the final line break.
        QCOMPARE(lines.size(), result.recordCount() + 3);
        QCOMPARE(lines.first(), u"Data Emissão;Data Entrada;Nota;Categoria;Fornecedor;"
                                "Almox.;Qtde;Und;Custo Item;Unitário;Valor Total Item;"
                                "Valor Total Nota"_qs);
        result.first();
        QVERIFY2(lines.at(1).endsWith(u';' + result.fieldByName(u"VALOR_TOTAL"_qs).displayText()),
                 qPrintable(lines.at(1)));
        // The text after the final line break is an empty piece at the end of the list, so the
        // totals are the piece before it. Two rows give five pieces: titles, two rows, totals and
        // the empty one.
        const QStringList totals = lines.at(lines.size() - 2).split(u';');
        QCOMPARE(totals.size(), 12);
        QCOMPARE(totals.at(0), u"Totais"_qs);
        QCOMPARE(totals.at(2), u"Notas: "_qs + screen->DBText2->text());
        // Fields are counted from 0, so 10 and 11 are the item value and the invoice value, each
        // total standing under the column it sums.
        QCOMPARE(totals.at(10), screen->DBText1->text());
        QCOMPARE(totals.at(11), screen->DBText3->text());
    }

    void exportsTheResultAsExcelFromTheGridMenu_data() {
        QTest::addColumn<int>("daysAfter");
        QTest::newRow("the reference day") << 0;
        QTest::newRow("a day without invoices: the titles only") << 7300;
    }
    void exportsTheResultAsExcelFromTheGridMenu() {
        QFETCH(int, daysAfter);
        const QDate day = ErpTestDatabase::referenceDay().addDays(daysAfter);
        run(day, day, 0, 0);
        // Each case uses a different name, so the second cannot read the workbook written by the
        // first.
        const QString typed = emptyFolder.filePath(u"consulta-%1"_qs.arg(daysAfter));
        modal::whenShown([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog);
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(name);
            name->setText(typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        screen->ExportarExcel1->trigger();
        // The dialog adds the extension to a name typed without one.
        const XlsxReader book(typed + u".xlsx"_qs);
        QVERIFY2(book.failure().isEmpty(), qPrintable(book.failure()));
        // The scrolling part starts at A2, which keeps the title row in view.
        QCOMPARE(book.frozenTopLeft(), u"A2"_qs);
        QStringList titles;
        for (const QChar column : u"ABCDEFGHIJKL"_qs)
            titles << book.cell(column + u"1"_qs).value;
        QCOMPARE(titles.join(u';'), u"Data Emissão;Data Entrada;Nota;Categoria;Fornecedor;"
                                    "Almox.;Qtde;Und;Custo Item;Unitário;Valor Total Item;"
                                    "Valor Total Nota"_qs);
        QVERIFY(book.cell(u"A1"_qs).bold);

        db::Query& result = screen->Q_Consulta_Material;
        const int rows = result.recordCount();
        // With rows the sheet holds one title row, the rows and the totals. An empty result gives
        // the titles alone, without a totals row.
        QCOMPARE(book.lastRow(), rows == 0 ? 1 : rows + 2);
        if (rows == 0)
            return;
        result.first();
        const XlsxReader::Cell issued = book.cell(u"A2"_qs);
        const QDateTime issuedOn = result.fieldByName(u"DATA_EMISSAO"_qs).asDateTime();
        // The date must be stored as a number with a date format and not as text, so that a
        // spreadsheet can sort and calculate with it. The format leaves out the time when the
        // invoice was issued at midnight.
        QVERIFY(!issued.text);
        QCOMPARE(issued.value.toDouble(), XlsxReader::dateSerial(issuedOn));
        QCOMPARE(issued.numberFormat,
                 issuedOn.time() == QTime(0, 0) ? u"dd/mm/yyyy"_qs : u"dd/mm/yyyy hh:mm:ss"_qs);
        const XlsxReader::Cell invoice = book.cell(u"C2"_qs);
        QVERIFY(!invoice.text);
        QCOMPARE(invoice.value.toDouble(), result.fieldByName(u"NOTA_ENTRADA"_qs).asFloat());
        const XlsxReader::Cell supplier = book.cell(u"E2"_qs);
        QVERIFY(supplier.text);
        QCOMPARE(supplier.value, result.fieldByName(u"FORNECEDOR"_qs).asString());
        // The decimals follow the fields' display formats: two for the value of an item and three
        // for the invoice's total. The totals row below uses three in both columns, as the panel
        // does.
        QCOMPARE(book.cell(u"K2"_qs).numberFormat, u"#,##0.00"_qs);
        const XlsxReader::Cell invoiceTotal = book.cell(u"L2"_qs);
        QCOMPARE(invoiceTotal.value.toDouble(), result.fieldByName(u"VALOR_TOTAL"_qs).asFloat());
        QCOMPARE(invoiceTotal.numberFormat, u"#,##0.000"_qs);

        // The totals panel's figures close the sheet, each under the column it sums up.
        const QString totals = QString::number(rows + 2);
        QCOMPARE(book.cell(u"A"_qs + totals).value, u"Totais"_qs);
        const XlsxReader::Cell invoices = book.cell(u"C"_qs + totals);
        const ConsultationTotals& figures = *screen->totals();
        QCOMPARE(invoices.value.toLongLong(), figures.invoices);
        // The label is part of the number format, so the cell itself still holds a plain number.
        QCOMPARE(invoices.numberFormat, u"\"Notas: \"#,##0"_qs);
        QVERIFY(invoices.bold);
        const XlsxReader::Cell items = book.cell(u"K"_qs + totals);
        QCOMPARE(items.value.toDouble(), figures.itemsTotal);
        QCOMPARE(items.numberFormat, u"#,##0.000"_qs);
        const XlsxReader::Cell all = book.cell(u"L"_qs + totals);
        QCOMPARE(all.value.toDouble(), figures.invoicesTotal);
        QCOMPARE(all.numberFormat, u"#,##0.000"_qs);
    }

    // The menu's short-cut works from the grid; cancelling the dialog writes nothing.
    void excelExportShortCutAndCancel() {
        run(ErpTestDatabase::referenceDay(), ErpTestDatabase::referenceDay(), 0, 0);
        // popup() returns at once, unlike exec(), so the menu can be photographed and closed from
        // here.
        screen->PopupMenuGrid->popup(screen->DBGrid1->mapToGlobal(QPoint(200, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(screen->PopupMenuGrid));
        modal::savePicture(screen->PopupMenuGrid, u"consultation-grid-menu"_qs);
        screen->PopupMenuGrid->close();
        // The form must be the active window again, otherwise the short-cut sent below would not
        // reach its menu action.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));

        // The folder is shared with the other export tests and may already hold their files, so
        // the listing is compared with the one before and not with an empty one.
        const QStringList before = QDir(emptyFolder.path()).entryList(QDir::Files);
        QString caption;
        modal::whenShown([&](QWidget* window) {
            caption = window->windowTitle();
            static_cast<QDialog*>(window)->reject();
        });
        screen->DBGrid1->setFocus();
        QTest::keyClick(screen->windowHandle(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(caption, u"Exportar para Excel"_qs);
        QCOMPARE(QDir(emptyFolder.path()).entryList(QDir::Files), before);
    }

    // An eighth of a day is three hours. The limit itself still agrees in both directions, and
    // 0.000001 of a day more, about 86 milliseconds, does not.
    void clockToleranceIsAnEighthOfADayBothWays_data() {
        QTest::addColumn<double>("difference");
        QTest::addColumn<bool>("agree");
        QTest::newRow("same time") << 0.0 << true;
        QTest::newRow("server exactly 0.125 ahead") << 0.125 << true;
        QTest::newRow("server exactly 0.125 behind") << -0.125 << true;
        QTest::newRow("server just over 0.125 ahead") << 0.125001 << false;
        QTest::newRow("server just over 0.125 behind") << -0.125001 << false;
    }
    void clockToleranceIsAnEighthOfADayBothWays() {
        QFETCH(double, difference);
        QFETCH(bool, agree);
        // Halves and eighths are exact in binary, so 46000.5 plus 0.125 is 46000.625 without
        // rounding and the limit is tested exactly.
        const double local = 46000.5;
        QCOMPARE(clocksAgree(local + difference, local), agree);
    }

    // The limit lies at 0.125 of a day: two hours are about 0.083 and pass, while four hours are
    // about 0.167 and are refused, ahead or behind.
    void modalOpeningChecksTheServerClock_data() {
        QTest::addColumn<double>("serverAheadDays");
        QTest::addColumn<bool>("opens");
        QTest::newRow("two hours ahead") << 2.0 / 24 << true;
        QTest::newRow("four hours ahead") << 4.0 / 24 << false;
        QTest::newRow("four hours behind") << -4.0 / 24 << false;
    }
    void modalOpeningChecksTheServerClock() {
        if (ErpTestDatabase::onPostgres())
            QSKIP(serverClockIsTheServers);
        QFETCH(double, serverAheadDays);
        QFETCH(bool, opens);
        // The form made by init() goes first, so that the form shown below can only be the one
        // being opened. SQLite also refuses to replace a function while a statement of the same
        // connection is active, and a partly read result could be one.
        screen.reset();
        skewServerClock(serverAheadDays);
        ui::Application application;
        QString shown;
        bool screenShown = false;
        // One callback serves both outcomes, because the window that appears is either the refusal
        // message or the form. Either must be closed here, or the modal opening would not return.
        modal::whenShown([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            } else {
                screenShown = window->objectName() == u"F_Consulta_Materiais_Nota_Entrada"_qs;
                window->close();
            }
        });
        openConsultation(application, true);
        // The clock is put right before the checks, since a failed check leaves the test at once
        // and would pass the moved clock on to the tests after it.
        skewServerClock(0);
        QCOMPARE(screenShown, opens);
        QCOMPARE(shown, opens ? QString()
                              : u"Data/hora do servidor é muito diferente do computador local."_qs);
        // After a modal opening the application must own nothing, whether the form was shown and
        // closed or never opened.
        QVERIFY(application.ownedObjects().empty());
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
    }

    // The clock is moved by half a day, far past the limit that stops a modal opening, yet both
    // screens must open. Each keeps its own filters, and leaving one does not close the other.
    void modelessScreensIgnoreTheClockAndStayIndependent() {
        if (ErpTestDatabase::onPostgres())
            QSKIP(serverClockIsTheServers);
        screen.reset();
        skewServerClock(0.5);
        ui::Application application;
        openConsultation(application, false);
        openConsultation(application, false);
        skewServerClock(0);
        const std::vector<QObject*> screens = application.ownedObjects();
        QCOMPARE(screens.size(), size_t(2));
        auto* first = qobject_cast<TF_Consulta_Materiais_Nota_Entrada*>(screens[0]);
        auto* second = qobject_cast<TF_Consulta_Materiais_Nota_Entrada*>(screens[1]);
        QVERIFY(first && second && first->isVisible() && second->isVisible());
        first->Edit2->setValue(1);
        first->SpeedButton3->click();
        QCOMPARE(second->Edit2->value(), 0.0);
        first->B_Sair->click();
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        // Leaving hides the screen, but the application still owns it, so the count stays at 2.
        QCOMPARE(application.ownedObjects().size(), size_t(2));
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
    }

private:
    // A count as the progress window shows it.
    static QString thousands(int value) {
        // Brazilian grouping puts a dot between thousands: 1234 becomes "1.234".
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value);
    }

    // The screen's statement with its parameters as bound, run on its own.
    static std::unique_ptr<db::Query> sameStatement(db::Query& result) {
        // Uses the same database name as the screen's query and copies each parameter by name. The
        // display formats are copied after opening because compareRow() compares displayed texts,
        // and an unformatted number would differ from the one in the grid.
        auto alone = std::make_unique<db::Query>(result.databaseName());
        alone->setSql(result.sql());
        for (qsizetype i = 0; i < result.params().count(); ++i)
            alone->paramByName(result.params()[i].name()).setValue(result.params()[i].value());
        alone->open();
        for (int f = 0; f < alone->fieldCount(); ++f)
            alone->field(f).setDisplayFormat(result.field(f).displayFormat());
        return alone;
    }

    // The grid's row `row` (0-based) shows what `alone` has at its current row.
    void compareRow(db::Query& alone, int row) {
        // The caller must first put `alone` on record row + 1, since records count from 1 and grid
        // rows from 0. Four columns stand for the row: issue date, invoice number, supplier and
        // item value. Asking the model for the data also exercises the reading of a row that was
        // not fetched before.
        ui::RecordGrid* grid = screen->DBGrid1;
        for (int column : {0, 2, 4, 10}) {
            const QString field = grid->column(column).fieldName();
            QCOMPARE(grid->model()->index(row, column).data().toString(),
                     alone.fieldByName(field).displayText());
        }
    }

    // Sets all four filters, so nothing of an earlier run remains: the warehouse goes to Edit2 and
    // the material to Edit1. On return the totals are no longer pending, which the callers rely on
    // when they read them. Tests of the pending state click the button themselves.
    void run(const QDate& first, const QDate& last, double warehouse, double material) {
        screen->TarvikDateTimeEdit1->setDate(first);
        screen->TarvikDateTimeEdit2->setDate(last);
        screen->Edit2->setValue(warehouse);
        screen->Edit1->setValue(material);
        screen->SpeedButton3->click();
        QVERIFY(screen->Q_Consulta_Material.isActive());
        waitForTotals();
    }

    // Replaces an edit's text with keys typed, the focus left in it.
    static void typeInto(QLineEdit* editor, const QString& keys) {
        // The focus change is completed before the text is selected and erased. The cursor then
        // goes to the start, so that the typed digits fill the date from its first position.
        // Leaving the focus here matters, because the tests are about text that was not confirmed
        // by moving on.
        editor->setFocus();
        QApplication::processEvents();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->home(false);
        QTest::keyClicks(editor, keys);
    }

    void waitForTotals() {
        // The totals come from a background query, and waiting this way keeps events running so
        // that its result can be delivered. The wait fails after 30 seconds.
        QVERIFY(QTest::qWaitFor([this] { return !screen->Q_Totais.isPending(); }, 30000));
    }

    // expectedTotals() fills this by position, so the order of the fields must match the order of
    // the columns it selects.
    struct Expected {
        qint64 lines = 0;
        qint64 invoices = 0;
        double itemsTotal = 0;
        double invoicesTotal = 0;
    };

    // The totals counted straight from the tables: the lines, their distinct invoices, the
    // lines' values and each invoice's own total once.
    Expected expectedTotals(const QDate& first, const QDate& last, double warehouse,
                            double material) {
        // LISTED holds one row for each item line, and invoice totals are summed over the invoices
        // found in it, each once. An invoice of 100 with lines of 60 and 40 gives 2 lines, 1
        // invoice, 100 for the items and 100 for the invoices, where summing line by line would
        // give 200.
        QSqlQuery q(checker);
        q.prepare(
            u"with LISTED as (select IE.SEQUENCIAL_NOTA_ENTRADA SEQ, IE.VALOR_TOTAL"
            "  from KORVA_MAT.ITEM_ENTRADA IE"
            "  join KORVA_MAT.NOTA_ENTRADA NE"
            "    on NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA"
            "  join KORVA_MAT.ALMOXARIFADO A on A.CODIGO_ALMOXARIFADO = IE.CODIGO_ALMOXARIFADO"
            "  join KORVA_MAT.MATERIAL M on M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"
            "  join KORVA_MAT.FORNECEDOR F on F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"
            "  join KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"
            "    on C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA"
            " where NE.DATA_EMISSAO >= ? and NE.DATA_EMISSAO < ?"
            "   and (? <= 0 or IE.CODIGO_ALMOXARIFADO = ?)"
            "   and (? <= 0 or IE.CODIGO_MATERIAL = ?))"
            " select count(*), count(distinct SEQ), coalesce(sum(VALOR_TOTAL), 0),"
            "        (select coalesce(sum(N.VALOR_TOTAL), 0) from KORVA_MAT.NOTA_ENTRADA N"
            "          where N.SEQUENCIAL_NOTA_ENTRADA in (select SEQ from LISTED))"
            "   from LISTED"_qs);
        // The period runs from midnight of the first day up to, but not including, midnight after
        // the last. For a single day this takes in an invoice issued at 14:35 and leaves out one
        // issued at the next midnight.
        q.addBindValue(first.toString(u"yyyy-MM-dd 00:00:00"));
        q.addBindValue(last.addDays(1).toString(u"yyyy-MM-dd 00:00:00"));
        // The placeholders are filled in order and each code has two: one tests whether it is zero
        // or below, which switches the filter off, and the other is compared with the column.
        q.addBindValue(warehouse);
        q.addBindValue(warehouse);
        q.addBindValue(material);
        q.addBindValue(material);
        // Ends the whole run, since without these figures no comparison means anything. QVERIFY
        // cannot be used in a function that returns a value.
        if (!q.exec() || !q.next())
            qFatal("expected totals not counted: %s", qPrintable(q.lastError().text()));
        return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                q.value(3).toDouble()};
    }

    // The consultation's statement as it was, with the totals on every row.
    static QStringList singleStatement() {
        // Built from the screen's current statement, so a change there is followed here as long as
        // the replaced texts remain. The sums inserted first contain NE.VALOR_TOTAL followed by a
        // bracket and not a comma, so the second replacement passes over them and touches only the
        // selected column.
        QStringList lines = consultation::rowsStatement();
        lines.first().replace(u"SELECT "_qs,
                              u"SELECT COUNT(1) OVER() QUANTIDADE_NOTAS,"
                              "       SUM(NE.VALOR_TOTAL) OVER() VALOR_TOTAL_NOTAS,"
                              "       SUM(IE.VALOR_TOTAL) OVER() VALOR_TOTAL_ITENS,"_qs);
        for (QString& line : lines)
            line.replace(u"NE.VALOR_TOTAL,"_qs,
                         u"SUM(NE.VALOR_TOTAL) OVER(PARTITION BY NE.SEQUENCIAL_NOTA_ENTRADA)"
                         " VALOR_TOTAL,"_qs);
        return lines;
    }

    // The rows are those of the single statement that computed the totals on every row, in
    // its order (newest issue date first; lines of one date in any order), with the invoice's
    // own total in place of that total once per listed line, and the totals its figures gave.
    void compareWithTheSingleStatement(const QDate& first, const QDate& last, double warehouse,
                                       double material) {
        // To be called after run(), because it reads totals(), which must hold a value. It uses
        // the checking session, so the screen's own partly read result is not disturbed.
        db::Query single(u"Checker"_qs);
        single.setSql(singleStatement());
        db::Query& result = screen->Q_Consulta_Material;
        for (const QString& name : result.params().names()) // bound as the screen bound them
            single.paramByName(name).setValue(result.paramByName(name).value());
        single.open();
        QCOMPARE(result.recordCount(), single.recordCount());
        QCOMPARE(screen->totals()->lines, qint64(single.recordCount()));
        if (single.isEmpty())
            return;

        // Rows as texts, with the invoice's total and the number of its lines beside it.
        const auto rowsOf = [&](db::Query& query, bool totalPerLine) {
            // Two passes are needed, because the number of lines of an invoice is known only after
            // all rows were seen. The single statement gives T times the number of lines, so its
            // figure is divided back: 300 on an invoice of 3 lines becomes 100, as the screen
            // shows it.
            QHash<QString, int> linesOfInvoice;
            for (query.first(); !query.eof(); query.next())
                ++linesOfInvoice[invoiceKey(query)];
            QStringList rows;
            for (query.first(); !query.eof(); query.next()) {
                QStringList cells;
                // The names are taken from the screen's query, which leaves out the totals columns
                // that only the single statement has.
                for (const QString& name : result.fieldNames()) {
                    if (name != u"VALOR_TOTAL") {
                        cells << query.fieldByName(name).asString();
                        continue;
                    }
                    double total = query.fieldByName(name).asFloat();
                    if (totalPerLine)
                        total /= linesOfInvoice[invoiceKey(query)];
                    cells << QString::number(total, 'f', 2);
                }
                rows << cells.join(u'|');
            }
            return rows;
        };
        const QStringList rows = rowsOf(result, false);
        const QStringList singleRows = rowsOf(single, true);
        // The second cell is the issue date, and it must agree position by position. Lines of one
        // date may come in another order, so the complete rows are compared only after sorting.
        for (qsizetype i = 0; i < rows.size(); ++i) // the same issue date at each position
            QCOMPARE(rows[i].section(u'|', 1, 1), singleRows[i].section(u'|', 1, 1));
        QStringList sorted = rows;
        QStringList singleSorted = singleRows;
        sorted.sort();
        singleSorted.sort();
        QCOMPARE(sorted, singleSorted);

        const ConsultationTotals& totals = *screen->totals();
        // The query stands past its end after the rows were collected, so it is moved back. The
        // totals are the same on every row, and the first is enough.
        single.first();
        QCOMPARE(qint64(single.fieldByName(u"QUANTIDADE_NOTAS"_qs).asInteger()), totals.lines);
        QVERIFY(qAbs(single.fieldByName(u"VALOR_TOTAL_ITENS"_qs).asFloat() - totals.itemsTotal) <
                0.005);
        // The single statement's sum of invoice totals counts an invoice once for each of its
        // lines, so these two figures are compared with the independent count instead.
        const Expected expected = expectedTotals(first, last, warehouse, material);
        QCOMPARE(totals.invoices, expected.invoices);
        QVERIFY(qAbs(totals.invoicesTotal - expected.invoicesTotal) < 0.005);
    }

    // The supplier is part of the key, so the same invoice number from two suppliers is kept
    // apart.
    static QString invoiceKey(db::Query& query) {
        return query.fieldByName(u"CODIGO_FORNECEDOR"_qs).asString() + u'/' +
               query.fieldByName(u"NOTA_ENTRADA"_qs).asString();
    }

    // Finds the invoice's internal key from the number and supplier in the current row. It runs on
    // the checking session, so the loop over the screen's rows can call it between two steps. A
    // failed or empty search counts as no match.
    bool isInvoice(db::Query& result, qint64 key) {
        QSqlQuery q(checker);
        q.prepare(u"select SEQUENCIAL_NOTA_ENTRADA from KORVA_MAT.NOTA_ENTRADA"
                  " where NOTA_ENTRADA = ? and CODIGO_FORNECEDOR = ?"_qs);
        q.addBindValue(result.fieldByName(u"NOTA_ENTRADA"_qs).asFloat());
        q.addBindValue(result.fieldByName(u"CODIGO_FORNECEDOR"_qs).asFloat());
        return q.exec() && q.next() && q.value(0).toLongLong() == key;
    }

    // Compares each value with the one before it and accepts equal neighbours: 5, 5, 7 counts as
    // ascending. The values are read as numbers, so it suits only numeric fields. The cursor is
    // left where the comparison ended.
    bool isSortedBy(const QString& field, bool ascending) {
        db::Query& result = screen->Q_Consulta_Material;
        result.first();
        double previous = result.fieldByName(field).asFloat();
        for (result.next(); !result.eof(); result.next()) {
            const double value = result.fieldByName(field).asFloat();
            if (ascending ? value < previous : value > previous)
                return false;
            previous = value;
        }
        return true;
    }

    // Upper-cased, with the marks of accented letters dropped.
    static QString withoutAccents(const QString& text) {
        QString plain;
        // Decomposition splits an accented letter into the plain letter and a separate mark, and
        // the mark is skipped. "Óleo" becomes "Oleo" and then "OLEO".
        for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        }
        return plain.toUpper();
    }

    // Writes a number as the totals panel shows it, with a comma before the decimals: 1234.5 with
    // three decimals is "1.234,500".
    static QString format(double value, int decimals) {
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', decimals);
    }

    static QString nameOf(const char* table, int code) {
        // The table name also makes the code column's name, so MATERIAL is searched by
        // CODIGO_MATERIAL. Names of tables and columns cannot be bound, which is why they are put
        // into the text while the code is bound. A failed search gives "(none)", which keeps it
        // apart from the blank name the form shows.
        QSqlQuery q(QSqlDatabase::database(u"host"_qs, false));
        q.prepare(
            u"select NOME from KORVA_MAT.%1 where CODIGO_%1 = ?"_qs.arg(QLatin1String(table)));
        q.addBindValue(code);
        return q.exec() && q.next() ? q.value(0).toString() : u"(none)"_qs;
    }

    static constexpr const char* serverClockIsTheServers =
        "the server clock is moved through a function of the SQLite connection; on "
        "PostgreSQL SYSDATE reads the server's own clock";

    // Replaces the server clock on the test connection: SYSDATE reads the local time moved
    // by `days`.
    void skewServerClock(double days) {
        // The driver's handle is a variant that holds the sqlite3 pointer, so constData() points
        // to that pointer and is dereferenced once more. This holds for SQLite only, and the
        // callers skip the test on PostgreSQL before they get here.
        sqlite3* handle = *static_cast<sqlite3* const*>(host.driver()->handle().constData());
        // Static because SQLite takes a plain function pointer, so the lambda cannot capture
        // anything. Each call sets the new offset; passing 0 goes back to the local time.
        static double skew = 0;
        skew = days;
        sqlite3_create_function_v2(
            handle, "ORA_SYSDATE", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* context, int, sqlite3_value**) {
                // The offset in days is turned into milliseconds: 0.5 becomes 43,200,000, which is
                // twelve hours.
                const QDateTime now =
                    QDateTime::currentDateTime().addMSecs(qint64(skew * 86400000.0));
                const QByteArray text = now.toString(u"yyyy-MM-dd HH:mm:ss").toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because the
                // byte array ends with this function.
                sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, nullptr);
    }

    // Members are destroyed in the reverse of this order, so the form, the data module and the
    // wrapper go before the connections they use, and the database goes last.
    ErpTestDatabase erpDatabase{20000};
    QSqlDatabase host;
    QSqlDatabase checker;
    std::unique_ptr<db::Database> checkerDatabase;
    QTemporaryDir emptyFolder;
    std::unique_ptr<TDataModule_Library> dataModule;
    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen;
    // Messages of the exceptions given to the ui handler during the current test, emptied by
    // init().
    QStringList reported;
};

// The generated moc code is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(tst_Consultation)
#include "tst_consultation.moc"
