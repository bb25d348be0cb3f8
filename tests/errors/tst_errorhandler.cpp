#include "DataModuleLibrary.h"
#include "ErpTestDatabase.h"
#include "ErrorDialog.h"
#include "GuardedBinding.h"
#include "Library.h"
#include "ModalDriver.h"
#include "Query.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// The error dialog as the library's exception handler: created at load, installed by DBSync,
// released by LibExit; whatever escapes an event handler of the library reaches it.
class tst_ErrorHandler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
    }
    void init() { library = std::make_unique<Library>(); }
    void cleanup() {
        library.reset();
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
    }

    void errorDialogIsCreatedAtLoadBeforeTheDataModule() {
        QVERIFY(F_Erro);
        QVERIFY(!F_Erro->isVisible());
        const std::vector<QObject*> owned = library->application().ownedObjects();
        const auto dialog = std::find(owned.begin(), owned.end(), F_Erro);
        const auto dataModule = std::find(owned.begin(), owned.end(), DataModule_Library);
        QVERIFY(dialog != owned.end());
        QCOMPARE(std::next(dialog), dataModule);
    }

    // Which window reports an exception escaping an event handler, before and after DBSync.
    void escapedExceptionsReachTheInstalledHandler_data() {
        QTest::addColumn<bool>("synchronised");
        QTest::addColumn<QString>("reportedBy");
        QTest::newRow("before DBSync: a plain message box") << false << u"QMessageBox"_qs;
        QTest::newRow("after DBSync: the error dialog") << true << u"TF_Erro"_qs;
    }
    void escapedExceptionsReachTheInstalledHandler() {
        QFETCH(bool, synchronised);
        QFETCH(QString, reportedBy);
        if (synchronised)
            library->DBSync(&host);
        else
            DataModule_Library->Database1.setHandle(&host);
        QString shownBy;
        QString shownText;
        int served = 0;
        const modal::Guard guard;
        modal::whenShown(
            [&](QWidget* window) {
                ++served;
                shownBy = QString::fromLatin1(window->metaObject()->className());
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    shownText = box->text();
                    box->close();
                } else if (window == F_Erro) {
                    shownText = F_Erro->Memo1->toPlainText();
                    F_Erro->SpeedButton1Click(nullptr);
                }
            },
            10000);
        // A click handler of some screen whose statement the server refuses.
        QTimer::singleShot(0, this, ui::guarded([] {
                               db::Query query(u"Data_Base"_qs);
                               query.setSql({u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE."
                                             u"CONTABILIZA_NOTA_ENTRADA(404) from dual"_qs});
                               query.open();
                           }));
        QTRY_COMPARE_WITH_TIMEOUT(served, 1, 10000);
        QCOMPARE(shownBy, reportedBy);
        QVERIFY2(shownText.contains(u"Nota de entrada não encontrada (chave 404)."_qs),
                 qPrintable(shownText));
        // Only the error dialog asks the server for the operator's wording.
        QCOMPARE(shownText.startsWith(u"ORA-20101"_qs), !synchronised);
    }

    void silentAbortReachesNoHandler() {
        library->DBSync(&host);
        const modal::Guard guard;
        // Reporting is synchronous: a window shown for it would be handled before this returns.
        ui::handleException(std::make_exception_ptr(EAbort()));
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
    }

    void libExitReleasesTheDialogAndItsHandler() {
        library->DBSync(&host);
        const QPointer<TF_Erro> dialog = F_Erro;
        library->LibExit();
        QVERIFY(!F_Erro);
        QVERIFY(dialog.isNull());
        // A late failure finds the plain message box again, not a freed dialog.
        const modal::Guard guard;
        QString shownBy;
        modal::whenShown([&](QWidget* window) {
            shownBy = QString::fromLatin1(window->metaObject()->className());
            window->close();
        });
        ui::handleException(std::make_exception_ptr(Exception(u"Falha tardia"_qs)));
        QCOMPARE(shownBy, u"QMessageBox"_qs);
    }

private:
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    std::unique_ptr<Library> library;
};

QTEST_MAIN(tst_ErrorHandler)
#include "tst_errorhandler.moc"
