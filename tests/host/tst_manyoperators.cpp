// Many operators at once on one ERP database: eight demo hosts, each with its own session,
// hand over their parameters, run the consultation and post an invoice through the online
// accounting. The hosts are lined up at two steps (after every one has handed over, after
// every one has posted and recorded its inconsistencies), so that what one session sees while
// the others' rows are there is checked every time, not only when the timing happens to
// overlap.

#include "DemoDatabaseBuilder.h"
#include "DemoScenarios.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"
#include "PostgresDatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
namespace scenario = erp::demo::scenario;

namespace {

constexpr int hosts = 8;
constexpr int waitMs = 240000;

// One operator: the invoice it posts and the inconsistency rows the refusal lists (-1:
// the posting is accepted).
struct Operator {
    qint64 invoice;
    int inconsistencies;
};

} // namespace

class tst_ManyOperators : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome.isValid());
        QVERIFY(steps.isValid());
        erp::DemoOptions options;
        options.scale = erp::DemoDatabaseBuilder::minimumScale();
        zone = qEnvironmentVariable("TZ");
        options.userName = ErpTestDatabase::userName();
        options.rolePassword = ErpTestDatabase::rolePassword();
        if (ErpTestDatabase::onPostgres()) {
            erpDatabase = std::make_unique<ErpTestDatabase>(
                options.scale, 7, ErpTestDatabase::Backend::Postgres, false);
            QVERIFY2(erpDatabase->isValid(), qPrintable(erpDatabase->failure()));
            zone = scalar(u"SHOW TimeZone"_s);
            QVERIFY(!zone.isEmpty());
            options.referenceDay = today();
            try {
                erp::PostgresDatabaseBuilder::build(erpDatabase->adminConninfo(), options, false);
            } catch (const Exception& failure) {
                QFAIL(qPrintable(failure.message()));
            }
            database = u"postgres:"_s + erpDatabase->adminConninfo();
        } else {
            erpDatabase = std::make_unique<ErpTestDatabase>(
                options.scale, 7, ErpTestDatabase::Backend::Sqlite, false);
            options.directory = erpDatabase->directory();
            options.referenceDay = today();
            try {
                erp::DemoDatabaseBuilder::build(options);
            } catch (const Exception& failure) {
                QFAIL(qPrintable(failure.message()));
            }
            database = u"sqlite:"_s + erpDatabase->directory();
        }
    }

    void eightHostsAtOnce() {
        // Three of every four postings are refused: each operator must list and clear its own
        // inconsistencies while the others' are in the database.
        const std::vector<Operator> operators{{scenario::warehouseZeroAndTaxes, 2},
                                              {scenario::withoutItems, 1},
                                              {scenario::unbalancedCosts, 2},
                                              {scenario::todaysPurchase, -1}};
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < hosts; ++i) {
            const Operator& who = operators[size_t(i) % operators.size()];
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"KORVA_ROLE_PASSWORD"_s, ErpTestDatabase::rolePassword());
            environment.insert(u"XDG_CONFIG_HOME"_s, configHome.path());
            environment.insert(u"XDG_DATA_HOME"_s, configHome.path());
            // The operators' desktops keep the server's time, as in an installation: the screen
            // compares the two clocks before it opens.
            if (!zone.isEmpty())
                environment.insert(u"TZ"_s, zone);
            process->setProcessEnvironment(environment);
            process->start(QStringLiteral(KORVA_HOST),
                           {u"--db"_s, database, u"--language"_s, QString::number(1 + i % 3),
                            u"--screenshot"_s, steps.filePath(u"tela-%1.png"_s.arg(i)),
                            u"--post-invoice"_s, QString::number(who.invoice), u"--barrier"_s,
                            steps.path()});
            processes.push_back(std::move(process));
        }
        const auto finished = [&] {
            return std::all_of(processes.begin(), processes.end(),
                               [](const auto& p) { return p->state() == QProcess::NotRunning; });
        };
        // A host that ends before the others are lined up has failed: no use waiting.
        const auto anyEnded = [&] {
            return std::any_of(processes.begin(), processes.end(),
                               [](const auto& p) { return p->state() == QProcess::NotRunning; });
        };
        QStringList said(hosts); // each host's messages
        const auto output = [&](int i) {
            said[i] += QString::fromUtf8(processes[size_t(i)]->readAllStandardError());
            return said[i];
        };
        // What every host said so far, for a failure's message.
        const auto everything = [&] {
            QString text;
            for (int i = 0; i < hosts; ++i)
                text += u"host %1: %2\n"_s.arg(i).arg(output(i));
            return text;
        };
        const auto stop = qScopeGuard([&] {
            for (const auto& p : processes) {
                p->kill();
                p->waitForFinished(5000);
            }
        });

        // Every session's hand-off rows are in the database at once before any plug-in reads.
        QVERIFY(
            QTest::qWaitFor([&] { return arrived(u"hand-off"_s) == hosts || anyEnded(); }, waitMs));
        QVERIFY2(arrived(u"hand-off"_s) == hosts, qPrintable(everything()));
        QCOMPARE(sessionsHoldingHandOff(), hosts);
        release(u"hand-off"_s);

        QVERIFY(
            QTest::qWaitFor([&] { return arrived(u"posting"_s) == hosts || anyEnded(); }, waitMs));
        QVERIFY2(arrived(u"posting"_s) == hosts, qPrintable(everything()));
        // Every refused posting's inconsistencies are in the database at once before any
        // operator lists them.
        QCOMPARE(sessionsHoldingInconsistencies(), refusedHosts(operators));
        release(u"posting"_s);

        QVERIFY(QTest::qWaitFor(finished, waitMs));
        const int handedOver = ErpTestDatabase::onPostgres() ? 3 : 4; // SQLite names its extension
        for (int i = 0; i < hosts; ++i) {
            const Operator& who = operators[size_t(i) % operators.size()];
            const QString words = output(i);
            QVERIFY2(processes[size_t(i)]->exitStatus() == QProcess::NormalExit &&
                         processes[size_t(i)]->exitCode() == 0,
                     qPrintable(u"host %1: %2"_s.arg(i).arg(words)));
            QVERIFY2(words.contains(u"hand-off rows this session sees: %1\n"_s.arg(handedOver)),
                     qPrintable(words));
            QVERIFY2(words.contains(u"hand-off rows left after DBSync: 0\n"_s), qPrintable(words));
            QVERIFY2(words.contains(u"saved the screen"_s), qPrintable(words));
            const QString posted =
                who.inconsistencies < 0
                    ? u"invoice %1 posted"_s.arg(who.invoice)
                    : u"invoice %1 refused by the online accounting: %2 inconsistencies listed, "
                      u"of invoices [%1]"_s.arg(who.invoice)
                          .arg(who.inconsistencies);
            QVERIFY2(words.contains(posted),
                     qPrintable(u"expected \"%1\": %2"_s.arg(posted, words)));
            QVERIFY(QFile::exists(steps.filePath(u"tela-%1.png"_s.arg(i))));
        }
        // Each plug-in consumed its own hand-off and each road cleared its own record.
        QCOMPARE(rowsLeft(u"KORVA.KORVA_SESSION_DADOS"_s), 0);
        QCOMPARE(rowsLeft(u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS"_s), 0);
    }

private:
    // Today in the hosts' zone: the screen opens on it.
    QDate today() const {
        if (zone.isEmpty())
            return QDate::currentDate();
        return QDateTime::currentDateTime().toTimeZone(QTimeZone(zone.toUtf8())).date();
    }

    int arrived(const QString& step) const {
        return int(QDir(steps.path()).entryList({u"*."_s + step}, QDir::Files).size());
    }
    void release(const QString& step) {
        QFile go(steps.filePath(u"go."_s + step));
        QVERIFY(go.open(QIODevice::WriteOnly));
    }

    // Read past the sessions' privacy: the administrator on the server, the files on SQLite.
    QString scalar(const QString& sql) {
        if (ErpTestDatabase::onPostgres()) {
            return QString::fromStdString(
                erp::PgConnection(erpDatabase->adminConninfo()).queryText(sql.toStdString()));
        }
        QString value;
        {
            QSqlDatabase files = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"files"_s);
            files.setDatabaseName(erpDatabase->directory() + u"/korva.db"_s);
            QSqlQuery query(files);
            if (files.open() &&
                query.exec(u"ATTACH '%1/korva_base.db' AS KORVA"_s.arg(erpDatabase->directory())) &&
                query.exec(
                    u"ATTACH '%1/korva_fis.db' AS KORVA_FIS"_s.arg(erpDatabase->directory())) &&
                query.exec(sql) && query.next())
                value = query.value(0).toString();
            else
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(u"files"_s);
        return value;
    }
    int sessionsHoldingHandOff() {
        return scalar(u"SELECT COUNT(DISTINCT SESSION_ID) FROM KORVA.KORVA_SESSION_DADOS"_s)
            .toInt();
    }
    int sessionsHoldingInconsistencies() {
        return scalar(u"SELECT COUNT(DISTINCT SESSION_ID) FROM "
                      u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS"_s)
            .toInt();
    }
    static int refusedHosts(const std::vector<Operator>& operators) {
        int refused = 0;
        for (int i = 0; i < hosts; ++i)
            refused += operators[size_t(i) % operators.size()].inconsistencies > 0;
        return refused;
    }
    int rowsLeft(const QString& table) {
        return scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    QTemporaryDir configHome;
    QTemporaryDir steps;
    std::unique_ptr<ErpTestDatabase> erpDatabase;
    QString database; // the hosts' --db
    QString zone;     // the hosts' TZ
};

QTEST_MAIN(tst_ManyOperators)
#include "tst_manyoperators.moc"
