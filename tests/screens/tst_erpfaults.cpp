// The ERP's files failing under the consultation screen: each file locked by another
// writer, deleted, truncated, damaged or read-only, before the session opens it and while
// the screen is open. A fault that reaches the screen gives a message naming the file,
// never a crash or a hang, and once the fault is gone the same consultation, with its
// totals and its listing, runs again.

#include "ConsultaMateriaisNotaEntrada.h"
#include "DateEdit.h"
#include "DemoDatabaseBuilder.h"
#include "ErpConnection.h"
#include "ErpFileFault.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "ModalDriver.h"
#include "Preview.h"
#include "ScreenTestSession.h"
#include "SpeedButton.h"

#include <QDialog>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ErpFileFault::Kind)

class tst_ErpFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString failure = session.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The whole demo period, so that the consultation reads every file it needs.
        first = ErpTestDatabase::referenceDay().addYears(-3);
        last = ErpTestDatabase::referenceDay();
        openScreen();
        QVERIFY(consult().isEmpty());
        expectedRows = screen->Q_Consulta_Material.recordCount();
        QVERIFY(expectedRows > 0);
        screen.reset();
    }
    void cleanupTestCase() {
        screen.reset();
        session.stop();
    }
    void cleanup() {
        screen.reset();
        session.dataModule->Database1.setHandle(&session.host);
        if (fresh.isValid()) {
            fresh.close();
            fresh = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"fresh"_s);
        }
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        session.reported.clear();
    }

    void faultNamedAndScreenUsableAgain_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ErpFileFault::Kind>("fault");
        QTest::addColumn<bool>("beforeOpening");
        for (const bool before : {true, false}) {
            for (const QString& file : ErpFileFault::files()) {
                for (const auto fault :
                     {ErpFileFault::Locked, ErpFileFault::Deleted, ErpFileFault::Truncated,
                      ErpFileFault::Damaged, ErpFileFault::ReadOnly}) {
                    QTest::addRow("%s %s %s", qPrintable(file),
                                  qPrintable(ErpFileFault::name(fault)),
                                  before ? "before opening" : "while open")
                        << file << fault << before;
                }
            }
        }
    }
    void faultNamedAndScreenUsableAgain() {
        QFETCH(QString, file);
        QFETCH(ErpFileFault::Kind, fault);
        QFETCH(bool, beforeOpening);
        if (fault == ErpFileFault::ReadOnly && !ErpFileFault::permissionsApply())
            QSKIP("read-only files do not stop this user");
        const modal::Guard unexpectedWindows;
        ErpFileFault injected(session.database.directory(), file, fault);
        QString message;
        if (beforeOpening) {
            QVERIFY2(injected.apply(), qPrintable(injected.failure()));
            message = connectFresh();
            if (message.isEmpty()) {
                openScreen();
                message = consult();
            }
        } else {
            openScreen();
            QVERIFY2(injected.apply(), qPrintable(injected.failure()));
            message = consult();
        }
        // An open file deleted or locked after the reads it served may not be read again;
        // whatever is reported names the file.
        const bool mustReport = beforeOpening && ErpFileFault::foundOnOpening(fault);
        QVERIFY2(!mustReport || !message.isEmpty(), "the fault went unreported");
        QVERIFY2(message.isEmpty() || message.contains(injected.path()), qPrintable(message));
        QVERIFY2(injected.restore(), qPrintable(injected.failure()));
        if (!fresh.isOpen()) {
            QCOMPARE(connectFresh(), QString());
            openScreen();
        }
        QCOMPARE(consult(), QString());
        QCOMPARE(screen->Q_Consulta_Material.recordCount(), expectedRows);
    }

    // No printer installed: printing the listing from its preview names where it could not
    // print, and the screen runs its consultation again.
    void missingPrinterNamedAndScreenUsableAgain() {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed");
        const modal::Guard unexpectedWindows;
        openScreen();
        QCOMPARE(consult(), QString());
        QString printDialog;
        QStringList reportedInPreview;
        modal::whenShown([&](QWidget* preview) {
            modal::whenShown([&](QWidget* dialog) {
                printDialog = QString::fromLatin1(dialog->metaObject()->className());
                modal::savePicture(dialog, u"print-dialog-without-printer"_s);
                static_cast<QDialog*>(dialog)->accept();
            });
            static_cast<TF_Preview*>(preview)->B_Imprime->click();
            reportedInPreview = session.reported;
            preview->close();
        });
        screen->b_imprime->click();
        QCOMPARE(printDialog, u"QPrintDialog"_s);
        // Without a printer the dialog offers only a PDF file, in a folder until one is named.
        QCOMPARE(reportedInPreview.size(), 1);
        QVERIFY2(reportedInPreview.first().startsWith(u"Não foi possível imprimir no arquivo "_s),
                 qPrintable(reportedInPreview.first()));
        QCOMPARE(consult(), QString());
        QCOMPARE(screen->Q_Consulta_Material.recordCount(), expectedRows);
    }

private:
    // Opens the session as the host does, on a connection of its own, and has the plug-in
    // adopt it; what failed, or an empty text.
    QString connectFresh() {
        screen.reset();
        if (!fresh.isValid())
            fresh = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fresh"_s);
        try {
            erp::openErpDatabase(fresh, session.database.directory(), ErpTestDatabase::userName());
            erp::mapErpFilesIntoMemory(fresh);
        } catch (const Exception& e) {
            return e.message();
        }
        session.dataModule->Database1.setHandle(&fresh);
        return QString();
    }

    void openScreen() {
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    // Runs the consultation over the whole period and writes its listing; the messages that
    // reached the operator, joined, or an empty text.
    QString consult() {
        session.reported.clear();
        if (!screen)
            return u"no screen"_s;
        screen->TarvikDateTimeEdit1->setDate(first);
        screen->TarvikDateTimeEdit2->setDate(last);
        screen->SpeedButton3->click();
        if (!QTest::qWaitFor([this] { return !screen->Q_Totais.isPending(); }, 30000))
            return u"the totals never came"_s;
        QStringList messages = session.reported;
        const QString listing = screen->writePdf(u"listing"_s, session.folder.filePath(u"l.pdf"_s));
        if (!listing.isEmpty())
            messages << listing;
        return messages.join(u" | "_s);
    }

    ScreenTestSession session{erp::DemoDatabaseBuilder::minimumScale()};
    QSqlDatabase fresh;
    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen;
    QDate first;
    QDate last;
    int expectedRows = 0;
};

QTEST_MAIN(tst_ErpFaults)
#include "tst_erpfaults.moc"
