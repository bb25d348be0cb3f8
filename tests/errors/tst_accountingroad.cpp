/*
 * Drives the error dialog's Translate and checks which server statements ran, which windows
 * appeared and what was left behind. A typical test gets its refusal from refusePosting, may have
 * the probe refuse a later step, queues with modal::whenShown the code that answers the window,
 * and only then calls Translate, which blocks until that window closes. The tests share one
 * connection, probe and dialog: init puts them in a known state, and cleanup lifts the refusals
 * before it empties the table. A listing is released by deferred deletion, so its end shows only
 * after those events are sent.
 */
#include "Application.h"
#include "DataModuleLibrary.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "ErrorDialog.h"
#include "GuardedBinding.h"
#include "InconsistencyListing.h"
#include "ModalDriver.h"
#include "Query.h"
#include "ServerProbe.h"
#include "SpeedButton.h"
#include "TableView.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The steps of the road, printed whole when they differ.
#define QCOMPARE_STEPS(expected)                                                                   \
    QVERIFY2(probe->steps() == (expected), qPrintable(probe->steps().join(u", "_qs)))

// The error dialog's accounting road against a demo ERP database: postings refused by the
// online accounting are recorded, listed and cleared, also when one of the steps fails.
class tst_AccountingRoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        dataModule = std::make_unique<TDataModule_Library>(emptyFolder.path());
        dataModule->Database1.setHandle(&host);
        // The probe works through this session, so it is made only once the connection is known to
        // be open.
        probe = std::make_unique<ServerProbe>(host, erpDatabase);
        F_Erro = application.adopt(new TF_Erro);
        // As DBSync installs it.
        ui::setExceptionHandler([](const Exception& E) { F_Erro->Translate(nullptr, E); });
    }
    void cleanupTestCase() {
        // The handler dereferences F_Erro, so it is removed before the dialog is deleted.
        ui::setExceptionHandler({});
        delete F_Erro;
        F_Erro = nullptr;
        // Destroys the probe, where probe->reset() elsewhere only undoes its settings. It goes
        // while the connection is still open, because its destruction has to undo them on the
        // server.
        probe.reset();
        dataModule.reset();
    }
    void init() {
        dataModule->SetEmpresa(1);
        // A marker: the ordinary road overwrites this text, so a test that finds it unchanged
        // knows that road was not taken.
        F_Erro->sMensagemTecnica = u"mensagem anterior"_qs;
        // The previous cleanup clears the table and the server's record after its own probe reset,
        // and those statements must not count as steps of the next test.
        probe->reset();
    }
    void cleanup() {
        // Must come first: failingClearingLeavesAfterTheRelease leaves a trigger that refuses
        // DELETE, and the next statement would run into it.
        probe->reset();
        execute(u"DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs);
        execute(u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()"_qs);
        // Destroys listings that a test left waiting for deletion, so that aliveListings starts
        // the next test at 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
    }

    // The rows column is the number of inconsistencies the invoice leaves. With 0 the road still
    // runs all its steps, but no window may open.
    void refusedPostingIsRecordedListedAndCleared_data() {
        QTest::addColumn<int>("invoice");
        QTest::addColumn<int>("rows");
        QTest::newRow("items without cost rows: two") << 4 << 2;
        QTest::newRow("invoice without items: one") << 5 << 1;
        QTest::newRow("unbalanced costs: two") << 12 << 2;
        QTest::newRow("closed period: none, nothing shown") << 11 << 0;
    }
    void refusedPostingIsRecordedListedAndCleared() {
        QFETCH(int, invoice);
        QFETCH(int, rows);
        // Invoice 4, for example, should give two recorded rows, two listed rows and the footer
        // "Total:2".
        const Exception refused = refusePosting(invoice);
        QVERIFY2(refused.message().contains(u"CTB_ONLINE"_qs), qPrintable(refused.message()));

        int listedRows = -1;
        int storedRows = -1;
        QString footer;
        QPointer<QWidget> listing;
        int shown = 0;
        const modal::Guard guard; // with no rows no window may come
        if (rows > 0) {
            // Queued before Translate, which does not return until the window is closed from in
            // here.
            modal::whenShown([&](QWidget* window) {
                ++shown;
                auto* screen = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(window);
                QVERIFY2(screen, window->metaObject()->className());
                listing = screen;
                listedRows = screen->Q_Inconsistencia.recordCount();
                // Counted while the listing is open: the road empties the table once it closes, so
                // a count after Translate would give 0.
                storedRows = inconsistencyCount();
                footer = screen->cxGrid1DBTableView1->footerText(0);
                QTest::mouseClick(screen->B_Sair, Qt::LeftButton);
            });
        }
        F_Erro->Translate(nullptr, refused);

        QCOMPARE(shown, rows > 0 ? 1 : 0);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        if (rows > 0) {
            QCOMPARE(listedRows, rows);
            QCOMPARE(storedRows, rows);
            QCOMPARE(footer, u"Total:"_qs + QString::number(rows));
        }
        // The listing's query runs twice, once as the screen is created and once as it is
        // reopened. The sequence is the same when there are no rows.
        QCOMPARE_STEPS((
            QStringList{u"recording"_qs, u"listing"_qs, u"listing"_qs, u"reset"_qs, u"delete"_qs}));
        QCOMPARE(inconsistencyCount(), 0);
        QVERIFY(!F_Erro->isVisible());
        QCOMPARE(F_Erro->sMensagemTecnica, u"mensagem anterior"_qs);
        // Released: gone once the event loop runs again.
        QCOMPARE(aliveListings(), 1);
        // Deferred deletions need the event loop or this explicit call; nothing else in the test
        // delivers them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(aliveListings(), 0);
        // The server's record was reset too: recording again finds nothing.
        execute(u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"_qs);
        QCOMPARE(inconsistencyCount(), 0);
    }

    void markerIsCaseSensitive() {
        const modal::Guard guard;
        QString shown;
        modal::whenShown([&](QWidget* window) {
            shown = QString::fromLatin1(window->metaObject()->className());
            F_Erro->SpeedButton1Click(nullptr);
        });
        // The same letters as the marker CTB_ONLINE but in lower case, so the text must go to the
        // ordinary dialog and no accounting step may start.
        F_Erro->Translate(nullptr, Exception(u"Falha ctb_online em minúsculas"_qs));
        QCOMPARE(shown, u"TF_Erro"_qs);
        QVERIFY(probe->steps().isEmpty());
        QCOMPARE(F_Erro->sMensagemTecnica, u"Falha ctb_online em minúsculas"_qs);
    }

    void failingRecordingStopsTheRoad() {
        const Exception refused = refusePosting(4);
        // Set after the posting, so that the refusal meets the recording. The recording still
        // counts as a step, because it started before the trigger refused its row.
        probe->refuseWriting(u"INSERT"_qs, u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs,
                             u"gravação recusada pelo servidor"_qs);
        const modal::Guard guard;
        const QString failure = translateFailure(refused);
        QVERIFY2(failure.contains(u"gravação recusada pelo servidor"_qs), qPrintable(failure));
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE_STEPS(QStringList{u"recording"_qs});
        QCOMPARE(aliveListings(), 0);
        // No reset ran: the refused posting is still there to record.
        probe->reset();
        execute(u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"_qs);
        // Invoice 4 gives two inconsistencies, so both were kept for a second recording.
        QCOMPARE(inconsistencyCount(), 2);
    }

    void failingListingStillClears() {
        const Exception refused = refusePosting(4);
        // The refusal stops the listing's query before it starts, so "listing" is missing from the
        // steps while the reset and the delete still run.
        probe->refuseReading(u"INCONSISTENCIA_CONTABILIZACAO"_qs, u"DESCRICAO_ERRO"_qs);
        const modal::Guard guard;
        const QString failure = translateFailure(refused);
        QVERIFY2(refusedReading(failure), qPrintable(failure));
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        // The listing's query never started: its creation failed.
        QCOMPARE_STEPS((QStringList{u"recording"_qs, u"reset"_qs, u"delete"_qs}));
        // COUNT(*) names no column, so this works while reading DESCRICAO_ERRO is still refused.
        QCOMPARE(inconsistencyCount(), 0);
        QCOMPARE(aliveListings(), 0);
    }

    // The listing was made (its create handler's failure reported on the ordinary road, the
    // creation going on), then its reopening fails: released and cleared all the same.
    void failingReopenReleasesTheListingAndClears() {
        const Exception refused = refusePosting(5);
        dataModule->SetEmpresa(5e9); // a company code the library cannot read
        QString reported;
        int served = 0;
        const modal::Guard guard;
        // Answers the dialog that reports the create handler's failure. The refusal is set only
        // here, after the first run of the listing's query, so that it hits the reopening; this is
        // why "listing" appears once in the steps. The second failure is not shown but leaves
        // Translate as an exception.
        modal::whenShown([&](QWidget* window) {
            ++served;
            QVERIFY(window == F_Erro);
            reported = F_Erro->Memo1->toPlainText();
            probe->refuseReading(u"INCONSISTENCIA_CONTABILIZACAO"_qs, u"DESCRICAO_ERRO"_qs);
            F_Erro->SpeedButton1Click(nullptr);
        });
        const QString failure = translateFailure(refused);
        QCOMPARE(served, 1);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QVERIFY2(!reported.isEmpty(), "the create handler's failure was not reported");
        QVERIFY2(refusedReading(failure), qPrintable(failure));
        QCOMPARE_STEPS((QStringList{u"recording"_qs, u"listing"_qs, u"reset"_qs, u"delete"_qs}));
        QCOMPARE(inconsistencyCount(), 0);
        // Still alive but already due for deletion: the failed reopening did not keep the screen
        // from being released.
        QCOMPARE(aliveListings(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(aliveListings(), 0);
    }

    void failingClearingLeavesAfterTheRelease() {
        const Exception refused = refusePosting(12);
        // The trigger refuses the rows, not the statement, so "delete" is still among the steps
        // although nothing is removed.
        probe->refuseWriting(u"DELETE"_qs, u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs,
                             u"limpeza recusada pelo servidor"_qs);
        int served = 0;
        const modal::Guard guard;
        modal::whenShown([&](QWidget* window) {
            ++served;
            QTest::mouseClick(
                static_cast<TF_ProcessarContabilizacaoInconsistencia*>(window)->B_Sair,
                Qt::LeftButton);
        });
        const QString failure = translateFailure(refused);
        QVERIFY2(failure.contains(u"limpeza recusada pelo servidor"_qs), qPrintable(failure));
        QCOMPARE(served, 1);
        QCOMPARE_STEPS((
            QStringList{u"recording"_qs, u"listing"_qs, u"listing"_qs, u"reset"_qs, u"delete"_qs}));
        // The block is all or nothing: the rows stay.
        QCOMPARE(inconsistencyCount(), 2);
        // The failure leaves Translate only after the listing was released, so just its deferred
        // deletion is pending.
        QCOMPARE(aliveListings(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(aliveListings(), 0);
    }

    // Through the guarded binding, as a screen's click handler raises it.
    void escapedRefusalTakesTheAccountingRoad() {
        bool listed = false;
        int served = 0;
        const modal::Guard guard;
        modal::whenShown(
            [&](QWidget* window) {
                ++served;
                auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(window);
                listed = listing != nullptr;
                if (listing)
                    QTest::mouseClick(listing->B_Sair, Qt::LeftButton);
            },
            10000);
        // A zero timer runs the posting from the event loop, with no test code around it to catch
        // the refusal. The guarded wrapper passes it to the handler set in initTestCase, which
        // calls Translate.
        QTimer::singleShot(0, this, ui::guarded([] {
                               db::Query posting(u"Data_Base"_qs);
                               posting.setSql({u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE."
                                               u"CONTABILIZA_NOTA_ENTRADA(4) from dual"_qs});
                               posting.open();
                           }));
        // This wait runs the event loop, and the posting, the listing and the clearing all happen
        // inside it. The count of 0 below is therefore read after the road has ended, although
        // served is raised before the listing closes.
        QTRY_COMPARE_WITH_TIMEOUT(served, 1, 10000);
        QVERIFY(listed);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(inconsistencyCount(), 0);
    }

private:
    // Asks the online accounting to post an invoice and returns its refusal.
    Exception refusePosting(int invoice) {
        // The caught error is returned by value as a plain Exception, so only its base part
        // survives, which is what Translate takes. If the posting is accepted, the text returned
        // lacks CTB_ONLINE and fails the marker check in refusedPostingIsRecordedListedAndCleared.
        try {
            db::Query posting(u"Data_Base"_qs);
            posting.setSql({u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE."
                            u"CONTABILIZA_NOTA_ENTRADA(:CHAVE) from dual"_qs});
            posting.paramByName(u"CHAVE"_qs).setAsInteger(invoice);
            posting.open();
        } catch (const Exception& e) {
            return e;
        }
        return Exception(u"posting accepted: "_qs + QString::number(invoice));
    }

    // The server's words for the refused column: SQLite names the column, PostgreSQL the
    // session's view whose grant is missing.
    static bool refusedReading(const QString& failure) {
        return failure.contains(ErpTestDatabase::onPostgres()
                                    ? u"permission denied for view inconsistencia_contabilizacao"_qs
                                    : u"DESCRICAO_ERRO"_qs);
    }

    // Runs Translate and returns the message of the failure that left it (empty: none).
    QString translateFailure(const Exception& error) {
        // Catching here lets a test go on to check the clearing and the release after the failure.
        try {
            F_Erro->Translate(nullptr, error);
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    }

    // QFAIL marks the test as failed but returns only from this function, so the caller carries
    // on.
    void execute(const QString& sql) {
        QSqlQuery query(host);
        if (!query.exec(sql))
            QFAIL(qPrintable(query.lastError().text() + u" -- "_qs + sql));
    }

    // Returns -1 when the query fails, which matches none of the counts the tests expect.
    int inconsistencyCount() {
        QSqlQuery query(host);
        if (!query.exec(u"SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs) ||
            !query.next())
            return -1;
        return query.value(0).toInt();
    }

    // Counts the listings the application still owns. One that is released but not yet destroyed
    // counts too, which lets the tests tell a release (1) from the actual end (0).
    int aliveListings() const {
        int alive = 0;
        for (QObject* object : application.ownedObjects())
            alive += qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(object) != nullptr;
        return alive;
    }

    // Members are destroyed in reverse order, so the probe and the data module go before the
    // connection they use, and the database goes last.
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    QTemporaryDir emptyFolder;
    ui::Application application;
    std::unique_ptr<TDataModule_Library> dataModule;
    std::unique_ptr<ServerProbe> probe;
};

// Supplies main with the QApplication that the windows need. The moc include below is required
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_AccountingRoad)
#include "tst_accountingroad.moc"
