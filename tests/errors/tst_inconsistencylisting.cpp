/*
 * Builds one database with five recorded inconsistency rows and runs each test against a freshly
 * created screen over it. The rows are recorded once, before the first test, and the tests only
 * read them, so they can run in any order. What they do share is the current company, set back to
 * 1 before each test, and the exception handler, which sends failures to F_Erro. The screen reads
 * company and period while it is being created, so a test sets the company first. Expected values
 * come from direct queries and literals, while actual ones come from the screen, the laid-out page
 * or the text extracted from the printed PDF.
 */
#include "Application.h"
#include "DataModuleLibrary.h"
#include "Document.h"
#include "ErpTestDatabase.h"
#include "ErrorDialog.h"
#include "GuardedBinding.h"
#include "InconsistencyListing.h"
#include "Label.h"
#include "ModalDriver.h"
#include "Page.h"
#include "SpeedButton.h"
#include "TableView.h"

#include <QDir>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The accounting inconsistency listing on the rows the online accounting recorded for the
// refused postings of the demo ERP: the grid, the company and period lines, and the listing
// printed straight to the printer (a PDF file here).
class tst_InconsistencyListing : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the data module needs the open connection, the handler needs F_Erro, and
    // the refusals must be recorded before the rows are counted. A failed check here makes Qt Test
    // skip all the test functions.
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        dataModule = std::make_unique<TDataModule_Library>(folder.path());
        dataModule->Database1.setHandle(&host);
        F_Erro = application.adopt(new TF_Erro);
        ui::setExceptionHandler([](const Exception& E) { F_Erro->Translate(nullptr, E); });
        // Two refused postings of today and one of four days ago: five rows.
        for (const int invoice : {4, 12, 5})
            recordRefusal(invoice);
        // Reads the descriptions straight from the table, not through the screen, so that the
        // printed text is later compared with what the database holds. Three refusals leave five
        // rows because a posting can be recorded with more than one inconsistency.
        QSqlQuery rows(host);
        QVERIFY(
            rows.exec(u"SELECT DESCRICAO_ERRO FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs));
        while (rows.next())
            descriptions << rows.value(0).toString();
        QCOMPARE(descriptions.size(), 5);
    }
    // Taking the failures also empties the list, so a window that a guard complained about is
    // charged to the test that caused it and not to the next one.
    void cleanup() { QCOMPARE(modal::takeFailures().join(u" | "_qs), QString()); }

    // The handler goes first because it dereferences F_Erro; a failure reported after the delete
    // would otherwise reach a freed dialog. The data module goes before the members it was built
    // on, the connection and the folder.
    void cleanupTestCase() {
        ui::setExceptionHandler({});
        delete F_Erro;
        F_Erro = nullptr;
        dataModule.reset();
    }
    // Runs before each data row too. It undoes the company 0 and the 5e9 that two of the tests
    // leave behind.
    void init() { dataModule->SetEmpresa(1); }

    void screenAndGrid() {
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        QCOMPARE(screen->windowTitle(), u"Inconsistências Contábeis"_qs);
        QCOMPARE(screen->size(), QSize(885, 560));
        QVERIFY(screen->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The tool bar's pieces touch: ToolButton1 starts at 66 and is 8 wide, so B_Imprime starts
        // at 74. Changing one width means moving what follows it.
        QCOMPARE(screen->B_Imprime->geometry(), QRect(74, 0, 65, 26));
        QCOMPARE(screen->B_Imprime->text(), u"&Imprime"_qs);
        QCOMPARE(screen->B_Imprime->toolTip(), u"Imprimir o relatório"_qs);
        QCOMPARE(screen->ToolButton1->geometry(), QRect(66, 0, 8, 26));

        ui::TableView* view = screen->cxGrid1DBTableView1;
        const QStringList fields{u"CODIGO_EMPRESA"_qs, u"DATA"_qs,      u"CHAVE"_qs,
                                 u"ESPECIE"_qs,        u"DOCUMENTO"_qs, u"DESCRICAO"_qs};
        const QStringList captions{u"Empresa"_qs, u"Data"_qs,      u"Chave"_qs,
                                   u"Espécie"_qs, u"Documento"_qs, u"Descrição"_qs};
        // Five widths for six columns: the description's width is left out on purpose of the
        // comparison, and the size check in the loop keeps index 5 from reading past the list.
        const QList<int> widths{76, 74, 69, 126, 146};
        QCOMPARE(view->columnCount(), 6);
        for (int i = 0; i < 6; ++i) {
            const ui::TableColumn column = view->column(i);
            // Column names are the view's name followed by the field, such as
            // cxGrid1DBTableView1DATA for the second column.
            QCOMPARE(column.name(), u"cxGrid1DBTableView1"_qs + fields[i]);
            QCOMPARE(column.fieldName(), fields[i]);
            QCOMPARE(column.caption(), captions[i]);
            QCOMPARE(column.headerAlignment(), Qt::Alignment(Qt::AlignCenter));
            if (i < widths.size())
                QCOMPARE(column.width(), widths[i]);
        }
        QVERIFY(view->isFooterVisible());
        // The footer counts the rows, so it follows the number that initTestCase() checked.
        QCOMPARE(view->footerText(0), u"Total:5"_qs);

        // By date, then kind: the posting of four days ago first.
        QCOMPARE(view->displayText(0, 1), u"10/03/2025"_qs);
        // Columns are counted from 0 here: 1 is the date, 2 the key. The refusals were recorded in
        // the order 4, 12, 5, so finding key 12 in row 0 shows that the rows are sorted and not
        // merely listed as they were inserted.
        QCOMPARE(view->displayText(0, 2), u"12"_qs);
        QCOMPARE(view->displayText(4, 1), u"14/03/2025"_qs);
    }

    // Compares the grid's text with the full field of the same record, walking the screen's own
    // query from first to last.
    void gridShowsTheFirst250Characters() {
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        db::Query& rows = screen->Q_Inconsistencia;
        int longOnes = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString whole = rows.fieldByName(u"DESCRICAO_ERRO"_qs).asString();
            // recNo() counts from 1 and the view's rows from 0, so record 1 is row 0. Column 5 is
            // the description.
            const QString shown = screen->cxGrid1DBTableView1->displayText(rows.recNo() - 1, 5);
            QCOMPARE(shown, whole.left(250));
            longOnes += whole.size() > 250;
        }
        // For a text of 250 characters or fewer, left(250) is the whole text and the comparison
        // proves nothing about cutting. At least two longer ones must exist for the test to mean
        // anything.
        QVERIFY2(longOnes >= 2, "the demo data lost its long descriptions");
    }

    // Company 0 stands for no choice and gives the line for all companies instead of a name looked
    // up.
    void companyAndPeriodLines_data() {
        QTest::addColumn<double>("company");
        QTest::addColumn<QString>("name");
        QTest::newRow("company 1") << 1.0 << u"KORVA INDúSTRIA METALúRGICA LTDA"_qs;
        QTest::newRow("no current company") << 0.0 << u"<Todas>"_qs;
    }
    void companyAndPeriodLines() {
        QFETCH(double, company);
        QFETCH(QString, name);
        // Must come before create(), since the create handler fills both lines and a later change
        // of company would not be seen in them.
        dataModule->SetEmpresa(company);
        // The server's date is read on both sides of the creation. If both reads agree, the screen
        // must have used that same day, and the period starts and ends on it: 14/03/2025 gives
        // "14/03/2025 a 14/03/2025".
        const QString before = serverToday();
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        const QString after = serverToday();
        QCOMPARE(screen->sEmpresaContabil, name);
        if (before == after) // the server's midnight did not pass meanwhile
            QCOMPARE(screen->sPeriodoContabil, before + u" a "_qs + before);
    }

    // Shows how far a failure in the create handler reaches: it is reported once, the company and
    // period lines stay empty, yet the query is open and the grid holds its five rows.
    void failingCreateHandlerIsReportedAndCreationGoesOn() {
        dataModule->SetEmpresa(5e9); // a company code the library cannot read
        QString reported;
        int served = 0;
        const modal::Guard guard;
        // Has to be registered before create(), because the dialog appears while the screen is
        // still being made. The callback also dismisses the dialog, after copying its text.
        // QVERIFY in here leaves only the lambda, so served is counted first and compared outside.
        modal::whenShown([&](QWidget* window) {
            ++served;
            QVERIFY(window == F_Erro);
            reported = F_Erro->Memo1->toPlainText();
            F_Erro->SpeedButton1Click(nullptr);
        });
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        QCOMPARE(served, 1);
        QVERIFY2(reported.contains(u"EMPRESA"_qs), qPrintable(reported));
        QCOMPARE(screen->sEmpresaContabil, QString());
        QCOMPARE(screen->sPeriodoContabil, QString());
        QVERIFY(screen->Q_Inconsistencia.isActive());
        QCOMPARE(screen->cxGrid1DBTableView1->footerText(0), u"Total:5"_qs);
    }

    // Prints twice through the button, reads both files back as text and checks the first one's
    // contents. Needs pdftotext and pdftoppm on the machine's path.
    void printsStraightToThePrinter() {
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        QCOMPARE(screen->RelatorioDeviceType,
                 TF_ProcessarContabilizacaoInconsistencia::DeviceType::Screen);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // Saving a picture does not create missing folders, so the folder has to exist before
        // grab() is saved.
        QVERIFY(QDir().mkpath(u"/tmp/errors-png"_qs));
        QVERIFY(
            screen->grab().save(u"/tmp/errors-png/F_ProcessarContabilizacaoInconsistencia.png"_qs));

        const modal::Guard guard; // no preview, no dialog
        QStringList texts;
        // The second printing shows that the first leaves nothing behind in the report: both texts
        // must be equal. Each round gets its own file name, set before the click because the click
        // prints at once.
        for (int printing = 1; printing <= 2; ++printing) {
            const QString pdf = folder.filePath(u"Relatorio%1.pdf"_qs.arg(printing));
            QPrinter& printer = screen->RelatorioPrinter();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
            QCOMPARE(screen->RelatorioDeviceType,
                     TF_ProcessarContabilizacaoInconsistencia::DeviceType::Printer);
            // QFileInfo gives size 0 for a missing file as well, so this catches both no output
            // and empty output.
            QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
            texts << pdfText(pdf);
        }
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(texts[1], texts[0]);
        QVERIFY(QProcess::execute(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"90"_qs,
                                                   folder.filePath(u"Relatorio1.pdf"_qs),
                                                   u"/tmp/errors-png/Relatorio"_qs}) == 0);

        const QString text = texts[0];
        // simplified() turns each run of spaces and line breaks into one space, so a description
        // wrapped over several lines can be found as one string. The unflattened text is kept for
        // the check by lines further down.
        const QString flat = text.simplified();
        // The period is the server's day, the issue date the printing desktop's.
        const QString period = serverToday() + u" a "_qs + serverToday();
        for (const QString& expected :
             QStringList{u"Relação Inconsistências Contabilização"_qs,
                         u"Empresa: KORVA INDúSTRIA METALúRGICA LTDA"_qs, u"Período: "_qs + period,
                         u"Empresa Data Chave Espécie Documento Descrição"_qs,
                         u"Korva - Sistemas Corporativos - RB"_qs, u"Emissão: "_qs + localToday(),
                         u"Pag.: 1"_qs})
            QVERIFY2(flat.contains(expected), qPrintable(expected + u"\nnot in:\n"_qs + text));
        // Every description whole, wrapped over as many lines as it needs.
        for (const QString& description : std::as_const(descriptions))
            QVERIFY2(flat.contains(description.simplified()),
                     qPrintable(description + u"\nnot in:\n"_qs + text));
        // One detail line per row, starting with company, date and key.
        const QStringList lines = text.split(u'\n');
        // One start for each of the three postings: company, date and key. At least one match is
        // asked for, not exactly one, since a posting may have several rows.
        for (const QString& start :
             {u"2 10/03/2025 12"_qs, u"1 14/03/2025 5"_qs, u"2 14/03/2025 4"_qs}) {
            const auto found = std::count_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.simplified().startsWith(start);
            });
            QVERIFY2(found >= 1, qPrintable(start + u"\nnot in:\n"_qs + text));
        }
    }

    // Where the listing's elements land on its first page, in mm from the paper's corner:
    // the layout's positions plus the margins (left 6.35, top 6.35, bottom 19.05).
    void layoutOnThePage_data() {
        // Worked example: the company caption lies at 0.794 across and 20.638 down in the layout;
        // adding 6.35 to each gives 7.144 and 26.988. The page number ends at 201.348 + 7.144 =
        // 208.492, which is also where the rules end, 6.35 + 202.142.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("expected"); // a width or height of 0 is not compared
        QTest::newRow("title, right-aligned in its box")
            << u"Relação Inconsistências Contabilização"_qs << QRectF(106.098, 17.727, 97.102, 0);
        QTest::newRow("company caption") << u"Empresa:"_qs << QRectF(7.144, 26.988, 0, 0);
        QTest::newRow("company line")
            << u"KORVA INDúSTRIA METALúRGICA LTDA"_qs << QRectF(21.96, 26.988, 113.242, 0);
        QTest::newRow("period caption") << u"Período:"_qs << QRectF(8.467, 31.75, 0, 0);
        QTest::newRow("description caption") << u"Descrição"_qs << QRectF(114.3, 39.688, 0, 0);
        QTest::newRow("first row's document, under the header")
            << u"61200/1"_qs << QRectF(92.869, 44.45, 20.638, 0);
        QTest::newRow("footer text, above the bottom margin")
            << u"Korva - Sistemas Corporativos - RB"_qs << QRectF(6.35, 273.315, 0, 0);
        QTest::newRow("page number, right-aligned at the rules' end")
            << u"1"_qs << QRectF(201.348, 273.315, 7.144, 0);
    }
    // Lays the report out without printing it and looks up one text item on page 1. Pages are
    // counted from 1, items from 0.
    void layoutOnThePage() {
        QFETCH(QString, text);
        QFETCH(QRectF, expected);
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        report::Document document(screen->Relatorio);
        const report::Page* page = document.page(1);
        QVERIFY(page);
        QCOMPARE(document.pageSize(), QSizeF(210.079, 296.863));
        // Of the items with that text (a company code also reads "1"), the one nearest.
        QRectF found;
        // Nearness is measured by the top edge only. For the page number, expected at 273.315, a
        // company code "1" in a row at 44.45 is over 228 mm away and loses to the footer's item.
        for (int i = 0; i < page->count(); ++i) {
            if (page->kind(i) != report::ItemKind::Text || page->text(i) != text)
                continue;
            const QRectF rect = page->rect(i);
            if (found.isNull() ||
                qAbs(rect.top() - expected.top()) < qAbs(found.top() - expected.top()))
                found = rect;
        }
        QVERIFY2(!found.isNull(), qPrintable(page->texts().join(u" | "_qs)));
        // Positions may differ by less than 0.02 mm, which absorbs rounding in the unit
        // conversions.
        const auto near = [](double a, double b) {
            return qAbs(a - b) < 0.02;
        };
        const QString where = u"%1 %2 %3 %4"_qs.arg(found.left())
                                  .arg(found.top())
                                  .arg(found.width())
                                  .arg(found.height());
        QVERIFY2(near(found.left(), expected.left()), qPrintable(where));
        QVERIFY2(near(found.top(), expected.top()), qPrintable(where));
        if (expected.width() > 0)
            QVERIFY2(near(found.width(), expected.width()), qPrintable(where));
    }

    // Page 1 must have exactly four bars, each of the full width: three around the heading and one
    // just above the footer text, whose top is 273.315. Their order in the list is the order of
    // the page's items.
    void rulesOnThePage() {
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> screen(create());
        report::Document document(screen->Relatorio);
        const report::Page* page = document.page(1);
        QVERIFY(page);
        QList<double> tops; // in mm
        for (int i = 0; i < page->count(); ++i) {
            if (page->kind(i) != report::ItemKind::Bar)
                continue;
            QVERIFY2(
                qAbs(page->rect(i).left() - 6.35) < 0.02 &&
                    qAbs(page->rect(i).width() - 202.142) < 0.02,
                qPrintable(
                    u"rule %1 wide at %2"_qs.arg(page->rect(i).width()).arg(page->rect(i).left())));
            // Rounded to hundredths of a millimetre so the tops can be compared with short
            // literals.
            tops << std::round(page->rect(i).top() * 100) / 100;
        }
        QCOMPARE(tops, (QList<double>{24.61, 39.16, 43.66, 272.79}));
    }

private:
    // Goes through the family's factory, which also runs the create handler; a plain new would
    // not. The caller owns the result.
    TF_ProcessarContabilizacaoInconsistencia* create() {
        return TF_Global_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
    }

    // The posting must fail first: the recording call takes no argument and relies on the refusal
    // just raised over the same connection. qFatal() ends the run, because a QVERIFY in a helper
    // would return only from the helper and leave the caller going on with missing rows.
    void recordRefusal(int invoice) {
        QSqlQuery query(host);
        const bool refused = !query.exec(u"SELECT KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__"
                                         u"CONTABILIZA_NOTA_ENTRADA(%1)"_qs.arg(invoice));
        if (!refused)
            qFatal("posting of invoice %d accepted", invoice);
        if (!query.exec(
                u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"_qs))
            qFatal("not recorded: %s", qPrintable(query.lastError().text()));
    }

    // The database server's day, which may differ from localToday() around midnight or with
    // another time zone.
    QString serverToday() const {
        return ErpTestDatabase::serverToday(host).toString(u"dd/MM/yyyy"_qs);
    }
    static QString localToday() { return QDate::currentDate().toString(u"dd/MM/yyyy"_qs); }

    // The "-" sends the text to standard output, and -layout keeps a detail row's columns on one
    // line, which the check of line starts needs. A program that cannot start or takes over 30
    // seconds yields a message in place of the text, which then shows up in the failed comparison.
    static QString pdfText(const QString& pdf) {
        QProcess process;
        process.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
        if (!process.waitForFinished(30000))
            return u"pdftotext did not finish"_qs;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Members are destroyed in reverse order, so the database outlives the connection, and both
    // outlive the data module that was given the connection's address.
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    // Serves as the data module's folder and takes the printed PDFs; it is removed with the test
    // object.
    QTemporaryDir folder;
    ui::Application application;
    std::unique_ptr<TDataModule_Library> dataModule;
    QStringList descriptions;
};

QTEST_MAIN(tst_InconsistencyListing)
#include "tst_inconsistencylisting.moc"
