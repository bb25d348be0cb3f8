// The database server ending the operator's session under the consultation screen, with
// the plug-in loaded and synchronised as the host does it: the error dialog says the
// connection is lost, nothing crashes, the screen stays open with no totals pending, and
// once the host hands over a new connection (or, on a connection of the plug-in's own, by
// itself) the same consultation runs again with its rows and totals.

#include "ConsultaMateriaisNotaEntrada.h"
#include "CurrencyEdit.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "ErrorDialog.h"
#include "Exception.h"
#include "HandOff.h"
#include "Library.h"
#include "ModalDriver.h"
#include "RecordGrid.h"
#include "ScreenTestSession.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Connection { Adopted, Own };
enum class Action { ScrollToTheEnd, RunAgain };
enum class Ended { HostSession, EverySession };

const QString lost = u"The connection to the database is closed or lost"_s;

} // namespace

Q_DECLARE_METATYPE(Connection)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Ended)

class tst_ServerLost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!ErpTestDatabase::onPostgres())
            QSKIP("a database server's session");
        QVERIFY(configHome.isValid());
        // No settings of the machine's; the role password the plug-in's own session enables.
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        qputenv("KORVA_ROLE_PASSWORD", ErpTestDatabase::rolePassword().toUtf8());
        const QString failure = session.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The plug-in's own start-up makes the data module and the error dialog.
        session.dataModule.reset();
        library = std::make_unique<Library>();
        first = ErpTestDatabase::referenceDay().addYears(-3);
        last = ErpTestDatabase::referenceDay();
    }
    void cleanupTestCase() {
        screen.reset();
        library.reset();
        session.stop();
    }
    void cleanup() {
        screen.reset();
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    void sessionEndsUnderTheScreen_data() {
        QTest::addColumn<Connection>("connection");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Ended>("ended");
        // The window that tells the operator; none when the screen mends it unseen.
        QTest::addColumn<QString>("reportedBy");
        // The plug-in's own session connects again for the dialog's wording; the host's
        // session is the host's to mend, and the plain message box tells the engine's words.
        QTest::newRow("host's connection, scrolling to the end")
            << Connection::Adopted << Action::ScrollToTheEnd << Ended::HostSession
            << u"QMessageBox"_s;
        QTest::newRow("host's connection, running the query again")
            << Connection::Adopted << Action::RunAgain << Ended::HostSession << u"QMessageBox"_s;
        QTest::newRow("host's connection, every session of the operator ended")
            << Connection::Adopted << Action::RunAgain << Ended::EverySession << u"QMessageBox"_s;
        QTest::newRow("own connection, scrolling to the end")
            << Connection::Own << Action::ScrollToTheEnd << Ended::HostSession << u"TF_Erro"_s;
        // Closing the result lets the broken session go; the run connects again.
        QTest::newRow("own connection, running the query again")
            << Connection::Own << Action::RunAgain << Ended::HostSession << QString();
        QTest::newRow("own connection, every session of the operator ended")
            << Connection::Own << Action::RunAgain << Ended::EverySession << QString();
    }
    void sessionEndsUnderTheScreen() {
        QFETCH(Connection, connection);
        QFETCH(Action, action);
        QFETCH(Ended, ended);
        QFETCH(QString, reportedBy);
        const modal::Guard unexpectedWindows;
        synchronise(connection == Connection::Own);
        openScreen();
        consult();
        db::Query& result = screen->Q_Consulta_Material;
        QVERIFY(screen->totals().has_value());
        const ConsultationTotals before = *screen->totals();
        const QString invoicesShown = screen->DBText2->text();
        // The grid has read the first rows only: the rest is still on the server.
        QVERIFY2(result.fetchedCount() * 2 < before.lines,
                 qPrintable(u"%1 of %2"_s.arg(result.fetchedCount()).arg(before.lines)));

        const QString pid = dataBasePid();
        QVERIFY(!pid.isEmpty());
        endSessions(pid, ended == Ended::EverySession);

        Report report;
        if (!reportedBy.isEmpty())
            expectReport(report);
        if (action == Action::ScrollToTheEnd) {
            // The rows at the end are painted, and fetched to be painted.
            screen->DBGrid1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QTRY_VERIFY_WITH_TIMEOUT(report.served, 15000);
        } else {
            screen->SpeedButton3->click();
            QVERIFY(report.served == !reportedBy.isEmpty());
        }
        QCOMPARE(report.window, reportedBy);
        QCOMPARE(report.text, reportedBy.isEmpty() ? QString() : lost);

        // The screen is still there and takes the operator's keys; nothing waits.
        QVERIFY(screen->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        if (report.served)
            QVERIFY(!screen->Q_Totais.isPending());
        else
            QVERIFY(QTest::qWaitFor([this] { return !screen->Q_Totais.isPending(); }, 30000));
        for (const QLabel* text : {screen->DBText1, screen->DBText2, screen->DBText3})
            QVERIFY(text->text() != u"calculando..."_s);
        screen->Edit1->clear();
        QTest::keyClicks(screen->Edit1, u"7"_s);
        QCOMPARE(screen->Edit1->text(), u"7"_s);
        screen->Edit1->setValue(0);
        // Rows that could not come are not left as blank lines; no figure is shown for a
        // result that is not open.
        if (result.isActive() && report.served) {
            QTRY_COMPARE_WITH_TIMEOUT(screen->DBGrid1->model()->rowCount(), result.fetchedCount(),
                                      10000);
        } else if (!result.isActive()) {
            QCOMPARE(screen->DBGrid1->model()->rowCount(), 0);
            QVERIFY(!screen->totals().has_value());
            for (const QLabel* text : {screen->DBText1, screen->DBText2, screen->DBText3})
                QCOMPARE(text->text(), QString());
        }
        if (action == Action::RunAgain && !reportedBy.isEmpty())
            QVERIFY(!result.isActive());

        if (connection == Connection::Adopted) {
            // The host connects again and hands the new session over.
            try {
                library->DBSync(&connectHost());
            } catch (const Exception& e) {
                QFAIL(qPrintable(u"DBSync on the new connection: "_s + e.message()));
            }
        }
        consult();
        QVERIFY(result.isActive());
        QVERIFY(screen->totals().has_value());
        QCOMPARE(screen->totals()->lines, before.lines);
        QCOMPARE(screen->totals()->invoices, before.invoices);
        QCOMPARE(screen->totals()->itemsTotal, before.itemsTotal);
        QCOMPARE(screen->DBText2->text(), invoicesShown);
        QCOMPARE(screen->DBGrid1->model()->rowCount(), int(before.lines));
        // The totals came from their own session again, beside the rows: the grid still
        // holds only the rows it has painted.
        QVERIFY2(result.fetchedCount() * 2 < before.lines,
                 qPrintable(u"%1 of %2"_s.arg(result.fetchedCount()).arg(before.lines)));
        QVERIFY(dataBasePid() != pid);
    }

private:
    struct Report {
        bool served = false;
        QString window; // the class that showed it
        QString text;
    };

    // Serves the window that reports the failure as the operator does: reads it, presses OK.
    void expectReport(Report& report) {
        modal::whenShown(
            [this, &report](QWidget* window) {
                report.window = QString::fromLatin1(window->metaObject()->className());
                if (window == F_Erro) {
                    report.text = F_Erro->Memo1->toPlainText();
                    if (!pictureSaved)
                        modal::savePicture(window, screen.get(), u"server-lost-error-dialog"_s);
                    pictureSaved = true;
                    F_Erro->SpeedButton1->click();
                } else {
                    report.text = modal::messageText(window);
                    if (!plainPictureSaved)
                        modal::savePicture(window, screen.get(), u"server-lost-message-box"_s);
                    plainPictureSaved = true;
                    window->close();
                }
                report.served = true;
            },
            15000);
    }

    // A new session of the host's, as the database user.
    QSqlDatabase& connectHost() {
        host = session.database.connect(u"host-%1"_s.arg(++connections));
        if (!host.isOpen())
            qFatal("host not connected: %s", qPrintable(session.database.failure()));
        return host;
    }

    // The host connects and synchronises the plug-in; with `own`, the plug-in then works on a
    // connection of its own from the parameters the host handed over.
    void synchronise(bool own) {
        QSqlDatabase& connection = connectHost();
        try {
            if (own)
                writeHandOff(connection, serverHandOff(session.database.adminConninfo(),
                                                       ErpTestDatabase::userName(), 1));
            library->DBSync(&connection);
            if (own)
                DataModule_Library->Database1.setHandle(nullptr);
        } catch (const Exception& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(DataModule_Library->Database1.isAdopted(), !own);
    }

    void openScreen() {
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    // The whole demo period, every warehouse and material; returns once the totals are in.
    void consult() {
        screen->TarvikDateTimeEdit1->setDate(first);
        screen->TarvikDateTimeEdit2->setDate(last);
        screen->SpeedButton3->click();
        QVERIFY(QTest::qWaitFor([this] { return !screen->Q_Totais.isPending(); }, 30000));
    }

    // The server process of the plug-in's session.
    QString dataBasePid() {
        try {
            db::Query pid(u"Data_Base"_s);
            pid.setSql({u"SELECT pg_backend_pid() FROM DUAL"_s});
            pid.open();
            return pid.field(0).asString();
        } catch (const Exception& e) {
            qWarning("no session: %s", qPrintable(e.message()));
            return QString();
        }
    }

    // The server ends that session, or every session of the operator's login (the host's,
    // the plug-in's and the one computing the totals), and waits until they are gone.
    void endSessions(const QString& pid, bool everySession) {
        QSqlQuery end(session.admin);
        QVERIFY(end.prepare(u"SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity"
                            " WHERE datname = current_database()"
                            "   AND (pid = ? OR (? AND usename = ?))"_s));
        end.addBindValue(pid.toInt());
        end.addBindValue(everySession);
        end.addBindValue(ErpTestDatabase::userName().toLower());
        QVERIFY2(end.exec(), qPrintable(end.lastError().text()));
        int ended = 0;
        while (end.next()) {
            QVERIFY(end.value(0).toBool());
            ++ended;
        }
        QVERIFY(everySession ? ended >= 2 : ended == 1);
    }

    QTemporaryDir configHome;
    ScreenTestSession session;
    std::unique_ptr<Library> library;
    QSqlDatabase host;
    int connections = 0;
    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen;
    QDate first;
    QDate last;
    bool pictureSaved = false;
    bool plainPictureSaved = false;
};

QTEST_MAIN(tst_ServerLost)
#include "tst_serverlost.moc"
