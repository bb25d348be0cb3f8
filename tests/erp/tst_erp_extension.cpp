/*
 * Calls the ERP's stored units by their flattened names, such as KORVA__PKG_KORVA__GET_EMPRESA,
 * directly through Qt's SQL classes and not through the library. Two sessions on one database, m_a
 * and m_b, stay open for the whole run: what one sets or records is looked for in the other to
 * prove that it is private. Statements go through run() when they may fail and through value() or
 * count() when they must not. As the sessions are shared, tests that leave rows or session state
 * behind clear them at the end.
 */
#include "DemoScenarios.h"
#include "ErpConnection.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

#include <sqlite3.h>

using namespace erp::demo;
using namespace Qt::StringLiterals;

// The ERP's stored program units on a demo database, as the SQLite extension provides them and
// as PL/pgSQL functions on PostgreSQL (the backend chosen by ErpTestDatabase):
// attaching the schemas, the session-private hand-off table, the role, the current company,
// the operator's wording of errors, the refused accounting posting and its session-private
// inconsistencies, and the texts per invoice.
class TestErpExtension : public QObject {
    Q_OBJECT

private:
    // Owns the database and the registration of its connections, so it has to outlive the two
    // handles below.
    std::unique_ptr<ErpTestDatabase> m_erp;
    QSqlDatabase m_a; // two sessions of the same database
    QSqlDatabase m_b;

    // The single value a statement returns, or the error text when it fails.
    struct Outcome {
        // False when preparing or executing failed. A statement that succeeds without returning a
        // row leaves ok true and value null.
        bool ok = false;
        QVariant value;
        QString error;
    };
    static Outcome run(QSqlDatabase db, const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(db);
        Outcome outcome;
        // Preparing can already fail, for instance on an unknown function, so its error is
        // reported in the same way as one raised during execution. unitMessage() strips what
        // PostgreSQL adds, so one expected text serves both backends.
        if (!query.prepare(sql)) {
            outcome.error = ErpTestDatabase::unitMessage(query.lastError());
            return outcome;
        }
        for (const QVariant& value : values)
            query.addBindValue(value);
        outcome.ok = query.exec();
        if (!outcome.ok)
            outcome.error = ErpTestDatabase::unitMessage(query.lastError());
        else if (query.next())
            outcome.value = query.value(0);
        return outcome;
    }

    // For statements that have to succeed: a failure ends the whole test program through qFatal(),
    // naming the statement. Where a failure is the expected result, use run().
    static QVariant value(QSqlDatabase db, const QString& sql, const QVariantList& values = {}) {
        const Outcome outcome = run(db, sql, values);
        if (!outcome.ok)
            qFatal("Statement failed: %s -- %s", qPrintable(outcome.error), qPrintable(sql));
        return outcome.value;
    }

    static qint64 count(QSqlDatabase db, const QString& sql) { return value(db, sql).toLongLong(); }

private slots:
    void initTestCase() {
        m_erp = std::make_unique<ErpTestDatabase>();
        QVERIFY2(m_erp->isValid(), qPrintable(m_erp->failure()));
        m_a = m_erp->connect(QStringLiteral("session a"));
        m_b = m_erp->connect(QStringLiteral("session b"));
        // connect() hands back a closed connection when it fails and leaves the reason in m_erp.
        QVERIFY2(m_a.isOpen() && m_b.isOpen(), qPrintable(m_erp->failure()));
    }

    void cleanupTestCase() {
        // The handles go first. The destructor of m_erp removes the connections, and Qt warns of a
        // connection still in use while a copy of it is held.
        m_a = m_b = QSqlDatabase();
        m_erp.reset();
    }

    // The host maps every file, attached schemas included, not only the main one.
    void memoryMappingReachesEveryAttachedFile() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: maps the ERP files into memory");
        // A connection of its own, so that the mapping limit set here does not change m_a or m_b.
        QSqlDatabase db = m_erp->connect(QStringLiteral("mapped"));
        const qint64 mapped = erp::mapErpFilesIntoMemory(db);
        // The limit has to exceed the size of an attached file; otherwise the end of that file
        // would lie outside the mapping.
        QVERIFY(mapped > QFileInfo(m_erp->directory() + u"/korva_mat.db"_s).size());
        QCOMPARE(count(db, u"PRAGMA KORVA_MAT.mmap_size"_s), mapped);
        QCOMPARE(count(db, u"PRAGMA main.mmap_size"_s), mapped);
    }

    void attachesEverySchema() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: the schemas are attached files");
        QSqlQuery query(m_a);
        QVERIFY_SQL(query, query.exec(QStringLiteral("PRAGMA database_list")));
        QStringList names;
        while (query.next())
            names << query.value(1).toString();
        QCOMPARE(names,
                 (QStringList{u"main"_s, u"KORVA"_s, u"KORVA_FIS"_s, u"KORVA_MAT"_s, u"KORVA_FIN"_s,
                              u"KORVA_GER"_s, u"KORVA_VEN"_s, u"KORVA_RH"_s}));
        QCOMPARE(count(m_a, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")), 4);
    }

    // Loaded by path alone, through the entry point SQLite derives from the file name.
    void loadingAgainKeepsTheSession() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: the units are a loadable extension");
        // The identifier tells the sessions apart: it differs between m_a and m_b, and loading the
        // extension a second time must not replace it.
        const QString before = value(m_a, QStringLiteral("SELECT KORVA_SESSION_ID()")).toString();
        QVERIFY(!before.isEmpty());
        QVERIFY(before != value(m_b, QStringLiteral("SELECT KORVA_SESSION_ID()")).toString());
        const QVariant handle = m_a.driver()->handle();
        // The variant's data is reached through an untyped pointer below, so the type is checked
        // before the cast.
        QCOMPARE(handle.typeName(), "sqlite3*");
        sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
        // Enables loading through the C interface alone; the SQL function load_extension() stays
        // off. It is switched off again right after the call.
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* error = nullptr;
        const int code = sqlite3_load_extension(
            db, QFile::encodeName(erp::erpExtensionPath()).constData(), nullptr, &error);
        // Copied before the buffer is freed. On success error stays null, which sqlite3_free()
        // accepts.
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        QVERIFY2(code == SQLITE_OK, qPrintable(message));
        QCOMPARE(value(m_a, QStringLiteral("SELECT KORVA_SESSION_ID()")).toString(), before);
    }

    void refusesADirectoryWithoutItsSchemaFiles() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: the schemas are files");
        QTemporaryDir incomplete;
        // Only the main file is copied, so attaching fails at the first schema file,
        // korva_base.db, which the message has to name.
        QVERIFY(QFile::copy(QDir(m_erp->directory()).filePath(QStringLiteral("korva.db")),
                            QDir(incomplete.path()).filePath(QStringLiteral("korva.db"))));
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("incomplete"));
        QString message;
        try {
            erp::openErpDatabase(db, incomplete.path(), ErpTestDatabase::userName());
        } catch (const Exception& failure) {
            message = failure.message();
        }
        QVERIFY2(message.contains(QLatin1String("korva_base.db")), qPrintable(message));
        // A failed opening must not leave a half-attached connection open.
        QVERIFY(!db.isOpen());
        // The local handle is emptied first, since removeDatabase() warns while a copy of the
        // connection is still held.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("incomplete"));
    }

    // A damaged main file is named as what failed, not the first schema file attached after it.
    void namesADamagedMainFile() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: the schemas are files");
        QTemporaryDir damaged;
        // The whole layout is copied, so the damage done below is the one thing that can make the
        // opening fail.
        for (const QString& file : QDir(m_erp->directory()).entryList({u"*.db"_s}, QDir::Files))
            QVERIFY(QFile::copy(QDir(m_erp->directory()).filePath(file),
                                QDir(damaged.path()).filePath(file)));
        const QString main = QDir(damaged.path()).filePath(u"korva.db"_s);
        QFile garbage(main);
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // None of these bytes form a SQLite header. SQLite does not read a file when opening it,
        // so the damage shows at the first statement that does. If that were an ATTACH, the schema
        // file named in it would get the blame.
        garbage.write(QByteArray(8192, 'x'));
        garbage.close();
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaged"));
        QString message;
        try {
            erp::openErpDatabase(db, damaged.path(), ErpTestDatabase::userName());
        } catch (const Exception& failure) {
            message = failure.message();
        }
        QVERIFY2(message.contains(u"cannot read the ERP database "_s + main), qPrintable(message));
        QVERIFY2(!message.contains(u"korva_base.db"_s), qPrintable(message));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("damaged"));
    }

    void handOffRowsArePrivateToTheirSession() {
        QSqlQuery insert(m_a);
        QVERIFY_SQL(insert, insert.prepare(QStringLiteral(
                                "insert into korva.korva_session (name, c_value, n_value)"
                                " values (?, ?, ?)")));
        // The third row has *BDE* in the middle of its name. LIKE '*BDE*%' is anchored at the
        // start, and the asterisks are ordinary characters to it, so that row must survive the
        // consuming delete.
        const QList<QVariantList> rows{{u"*BDE*LANGUAGE"_s, u"2"_s, 2},
                                       {u"*BDE*USER NAME"_s, u"COMPRADOR"_s, 1},
                                       {u"OUTRA*BDE*"_s, u"fica"_s, 3}};
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            QVERIFY_SQL(insert, insert.exec());
        }
        QCOMPARE(count(m_b, QStringLiteral("select count(*) from korva.korva_session")), 0);

        // As the library reads them: every column, in n_value order.
        QSqlQuery read(m_a);
        QVERIFY_SQL(read, read.exec(QStringLiteral("select * from korva.korva_session where name "
                                                   "like '*BDE*%' order by n_value")));
        const QSqlRecord record = read.record();
        // A select of all columns must show just these three. A column that marks the owning
        // session would reach the library as an extra field.
        QCOMPARE(record.count(), 3);
        // PostgreSQL reports unquoted names in lower case.
        QCOMPARE(record.fieldName(0).toUpper(), QStringLiteral("NAME"));
        QCOMPARE(record.fieldName(1).toUpper(), QStringLiteral("C_VALUE"));
        QCOMPARE(record.fieldName(2).toUpper(), QStringLiteral("N_VALUE"));
        QStringList lines;
        while (read.next())
            lines << read.value(0).toString() + QLatin1Char('=') + read.value(1).toString();
        QCOMPARE(lines, (QStringList{u"*BDE*USER NAME=COMPRADOR"_s, u"*BDE*LANGUAGE=2"_s}));

        // Another session's delete does not reach them; their own session's does, inside its
        // transaction.
        QSqlQuery other(m_b);
        // No WHERE clause: the delete covers all that m_b can see, which is nothing, and succeeds
        // all the same.
        QVERIFY_SQL(other, other.exec(QStringLiteral("delete from korva.korva_session")));
        QCOMPARE(count(m_a, QStringLiteral("select count(*) from korva.korva_session")), 3);
        // Within the transaction the delete leaves one row of three, and the rollback brings the
        // other two back. The rows therefore take part in the session's transactions like those of
        // an ordinary table.
        QVERIFY(m_a.transaction());
        QSqlQuery remove(m_a);
        const QString consume = u"delete from korva.korva_session where name like '*BDE*%'"_s;
        QVERIFY_SQL(remove, remove.exec(consume));
        QCOMPARE(count(m_a, QStringLiteral("select count(*) from korva.korva_session")), 1);
        QVERIFY(m_a.rollback());
        QCOMPARE(count(m_a, QStringLiteral("select count(*) from korva.korva_session")), 3);
        QVERIFY_SQL(remove, remove.exec(consume));
        QCOMPARE(value(m_a, QStringLiteral("select name from korva.korva_session")).toString(),
                 QStringLiteral("OUTRA*BDE*"));
        // Removes the last row, because later tests use the hand-off table of the same session.
        QVERIFY_SQL(remove, remove.exec(QStringLiteral("delete from korva.korva_session")));
    }

    // Consuming the hand-off as the library does (read, then delete through the view) takes
    // work linear in its rows: four times the rows, about four times the virtual machine's
    // steps, where a scan per deleted row would take sixteen.
    void consumingTheHandOffIsLinear() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: counts the virtual machine steps of SQLite");
        // Writes the given number of rows, deletes them with one statement and returns the virtual
        // machine steps of that delete, or -1 when a checked step fails. It leaves the table
        // empty, so the next call starts from the same state.
        const auto steps = [this](int rows) -> qint64 {
            // One transaction: the rows are written once, not synced one by one.
            if (!m_a.transaction())
                return -1;
            QSqlQuery insert(m_a);
            insert.prepare(QStringLiteral(
                "insert into korva.korva_session (name, c_value, n_value) values (?, ?, ?)"));
            for (int i = 0; i < rows; ++i) {
                insert.bindValue(0, QStringLiteral("*BDE*P%1").arg(i));
                insert.bindValue(1, QStringLiteral("valor %1").arg(i));
                insert.bindValue(2, i);
                if (!insert.exec())
                    return -1;
            }
            // QSqlQuery does not give access to the step counter, so the delete is prepared on the
            // driver's own handle. It runs in the transaction opened above and sees the
            // uncommitted rows.
            sqlite3* db = *static_cast<sqlite3* const*>(m_a.driver()->handle().constData());
            sqlite3_stmt* remove = nullptr;
            sqlite3_prepare_v2(db, "delete from korva.korva_session where name like '*BDE*%'", -1,
                               &remove, nullptr);
            // A delete without returned rows runs to its end in a single step, so SQLITE_DONE
            // means that it is complete. The counter has to be read before the statement is
            // finalized, which frees it.
            const bool done = sqlite3_step(remove) == SQLITE_DONE;
            const qint64 count = sqlite3_stmt_status(remove, SQLITE_STMTSTATUS_VM_STEP, 0);
            sqlite3_finalize(remove);
            return m_a.commit() && done ? count : -1;
        };
        const qint64 small = steps(1000);
        const qint64 large = steps(4000);
        QVERIFY(small > 0 && large > 0);
        QCOMPARE(count(m_a, QStringLiteral("select count(*) from korva.korva_session")), 0);
        // The limit of 6 lies between linear growth, a factor of 4, and quadratic growth, a factor
        // of 16. With 30,000 steps for the small run, 120,000 pass, whereas 480,000 would exceed
        // the limit of 180,000.
        QVERIFY2(large < 6 * small,
                 qPrintable(
                     QStringLiteral("%1 steps for 1000 rows, %2 for 4000").arg(small).arg(large)));
    }

    void setRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<QString>("error"); // empty: enabled
        QTest::newRow("right password")
            << "KORVA_USER" << QVariant(ErpTestDatabase::rolePassword()) << QString();
        QTest::newRow("role in lower case")
            << "korva_user" << QVariant(ErpTestDatabase::rolePassword()) << QString();
        QTest::newRow("wrong password")
            << "KORVA_USER" << QVariant(QStringLiteral("senha-errada"))
            << "ORA-01979: senha inválida ou ausente para a role 'KORVA_USER'";
        QTest::newRow("password in other case")
            << "KORVA_USER" << QVariant(ErpTestDatabase::rolePassword().toLower())
            << "ORA-01979: senha inválida ou ausente para a role 'KORVA_USER'";
        // A typed null, which is bound as NULL and not as an empty string. It must be refused with
        // the same message as a wrong password.
        QTest::newRow("no password") << "KORVA_USER" << QVariant(QMetaType(QMetaType::QString))
                                     << "ORA-01979: senha inválida ou ausente para a role "
                                        "'KORVA_USER'";
        // The password is right for the other role, yet the answer is that the role does not
        // exist, not that the password is wrong.
        QTest::newRow("unknown role") << "KORVA_ADMIN" << QVariant(ErpTestDatabase::rolePassword())
                                      << "ORA-01919: a role 'KORVA_ADMIN' não existe";
    }

    void setRole() {
        QFETCH(QString, role);
        QFETCH(QVariant, password);
        QFETCH(QString, error);
        // The role is enabled in m_b alone, so that m_a can show below that the setting does not
        // spread to other sessions.
        const Outcome outcome = run(m_b, QStringLiteral("SELECT SET_ROLE(?, ?)"), {role, password});
        if (error.isEmpty()) {
            QVERIFY2(outcome.ok, qPrintable(outcome.error));
            QCOMPARE(value(m_b, QStringLiteral("SELECT SESSION_ROLE_ENABLED('KORVA_USER')")), 1);
            QCOMPARE(value(m_a, QStringLiteral("SELECT SESSION_ROLE_ENABLED('KORVA_USER')")), 0);
        } else {
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.error, error);
        }
        // The null case is left out because its text is empty, and contains() is true for an empty
        // string.
        if (!password.isNull())
            QVERIFY(!outcome.error.contains(password.toString()));
    }

    void theRolePasswordIsNotStored() {
        if (ErpTestDatabase::onPostgres()) {
            // The login may not even read the hashes; the owner sees no password among them.
            QVERIFY(!run(m_a, QStringLiteral("SELECT * FROM KORVA.ROLE_BANCO")).ok);
            erp::PgConnection owner(m_erp->adminConninfo());
            const std::string stored =
                owner.queryText("SELECT string_agg(role || algoritmo || iteracoes || hash, '|') "
                                "FROM korva.role_banco");
            // Without this check the search below would also succeed on an empty result and prove
            // nothing.
            QVERIFY(!stored.empty());
            QVERIFY(!QByteArray::fromStdString(stored).contains(
                ErpTestDatabase::rolePassword().toUtf8()));
            return;
        }
        QSqlQuery query(m_a);
        QVERIFY_SQL(query, query.exec(QStringLiteral("SELECT * FROM KORVA.ROLE_BANCO")));
        QVERIFY(query.next());
        const QByteArray password = ErpTestDatabase::rolePassword().toUtf8();
        // Columns are compared as bytes, so the password would be found in a text column and in a
        // binary one alike.
        for (int i = 0; i < query.record().count(); ++i)
            QVERIFY(!query.value(i).toByteArray().contains(password));
    }

    void currentCompanyIsPerSession() {
        // Relies on no earlier test having set a company in m_a; this one sets it back to NULL at
        // its end.
        QVERIFY(value(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__GET_EMPRESA()")).isNull());
        QVERIFY(run(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__SET_EMPRESA(?)"), {2.0}).ok);
        QCOMPARE(value(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__GET_EMPRESA()")), 2);
        QVERIFY(value(m_b, QStringLiteral("SELECT KORVA__PKG_KORVA__GET_EMPRESA()")).isNull());
        // In a WHERE condition, as the logo query uses it.
        QCOMPARE(value(m_a, QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE "
                                           "CODIGO_EMPRESA = KORVA__PKG_KORVA__GET_EMPRESA()"))
                     .toString(),
                 QStringLiteral("Comércio Sul Distribuidora de Peças S.A."));
        // A text that is no number is refused as a conversion error, and the company set before
        // stays: the next read still gives 2.
        const Outcome text =
            run(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__SET_EMPRESA('dois')"));
        QVERIFY(!text.ok);
        QVERIFY2(text.error.startsWith(QLatin1String("ORA-06502")), qPrintable(text.error));
        QCOMPARE(value(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__GET_EMPRESA()")), 2);
        QVERIFY(run(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__SET_EMPRESA(NULL)")).ok);
        QVERIFY(value(m_a, QStringLiteral("SELECT KORVA__PKG_KORVA__GET_EMPRESA()")).isNull());
    }

    // A procedure has no result, but here it is called through a SELECT as functions are, so it
    // has to answer with a null value.
    void setNlsParametersIsAProcedure() {
        const Outcome outcome = run(m_a, QStringLiteral("SELECT KORVA__SET_NLS_PARAMETERS()"));
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(outcome.value.isNull());
    }

    void errorMessage_data() {
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<QVariant>("shown");
        const QString own = QStringLiteral("Nota de entrada não encontrada (chave 5).");
        // The wording is what stands between "ORA-20101: " and the next line: the code in front
        // and the ORA-06512 line behind it both go.
        QTest::newRow("own error as raised")
            << QVariant(QStringLiteral("ORA-20101: %1\nORA-06512: em \"KORVA_FIS.PKG\"").arg(own))
            << QVariant(own);
        // A driver may put text around the server's message, so the code has to be found in the
        // middle too, with the text before and after it dropped.
        QTest::newRow("own error inside a driver's text")
            << QVariant(
                   QStringLiteral("Erro: ORA-20101: %1\nORA-06512: em \"X\" Unable to fetch row")
                       .arg(own))
            << QVariant(own);
        // With no further line to cut at, the spaces at the end are still trimmed.
        QTest::newRow("own error alone") << QVariant(QStringLiteral("ORA-20999: Texto.  "))
                                         << QVariant(QStringLiteral("Texto."));
        // The code lies outside the ORA-20000 to ORA-20999 range for an application's own errors,
        // so the message stays whole, code included.
        const QString role = QStringLiteral("ORA-01979: senha inválida ou ausente para a role 'X'");
        QTest::newRow("server error") << QVariant(role) << QVariant(role);
        const QString sqlite = QStringLiteral("no such table: KORVA_MAT.NADA");
        QTest::newRow("other message") << QVariant(sqlite) << QVariant(sqlite);
        // Begins like an own error but has one digit too few, so it must come back unchanged.
        const QString almost = QStringLiteral("ORA-2010: sem o quinto dígito");
        QTest::newRow("code of four digits") << QVariant(almost) << QVariant(almost);
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString))
                              << QVariant(QMetaType(QMetaType::QString));
    }

    void errorMessage() {
        QFETCH(QVariant, message);
        QFETCH(QVariant, shown);
        const QVariant result = value(
            m_a, QStringLiteral("select KORVA__PKG_ERRO__MENSAGEM_ERRO(?) mensagem"), {message});
        // Nullness is compared by itself, because toString() gives the same empty text for a null
        // and for an empty string.
        QCOMPARE(result.isNull(), shown.isNull());
        QCOMPARE(result.toString(), shown.toString());
    }

    void errorMessageOfARealFailure() {
        // Takes the error as the backend really reports it, not a text made up for the test, and
        // hands it on to the wording unit. Invoice 999999 does not exist.
        const Outcome failure =
            run(m_a,
                QStringLiteral("SELECT "
                               "KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__CONTABILIZA_NOTA_ENTRADA(?)"),
                {999999});
        QVERIFY(!failure.ok);
        QCOMPARE(
            value(m_a, QStringLiteral("select KORVA__PKG_ERRO__MENSAGEM_ERRO(?)"), {failure.error})
                .toString(),
            QStringLiteral("Nota de entrada não encontrada (chave 999999)."));
    }

    void accountingPosting_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("inconsistencies");
        QTest::addColumn<QString>("reason");
        QTest::newRow("consistent purchase") << scenario::todaysPurchase << false << 0 << QString();
        QTest::newRow("customer return") << scenario::customerReturn << false << 0 << QString();
        QTest::newRow("items without cost rows")
            << scenario::warehouseZeroAndTaxes << true << 2 << "2 inconsistência(s)";
        QTest::newRow("no items") << scenario::withoutItems << true << 1 << "1 inconsistência(s)";
        QTest::newRow("unbalanced cost rows")
            << scenario::unbalancedCosts << true << 2 << "2 inconsistência(s)";
        // Refused, yet with nothing to record: the period itself is the reason, not the invoice's
        // data.
        QTest::newRow("closed period")
            << scenario::closedPeriod << true << 0 << "período contábil está encerrado";
    }

    // The road of the error dialog: a refused posting carries CTB_ONLINE; recording writes the
    // session's inconsistencies; resetting forgets them.
    void accountingPosting() {
        QFETCH(qint64, invoice);
        QFETCH(bool, refused);
        QFETCH(int, inconsistencies);
        QFETCH(QString, reason);
        const QString table = QStringLiteral("KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
        // Starts from an empty table, since rows left by an earlier case would be counted with
        // this one's.
        QSqlQuery clear(m_a);
        QVERIFY_SQL(clear, clear.exec(QStringLiteral("DELETE FROM ") + table));

        const Outcome posting =
            run(m_a,
                QStringLiteral(
                    "SELECT KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__CONTABILIZA_NOTA_ENTRADA(?)"),
                {invoice});
        QCOMPARE(!posting.ok, refused);
        if (refused) {
            QVERIFY2(posting.error.contains(QLatin1String("CTB_ONLINE")),
                     qPrintable(posting.error));
            QVERIFY2(posting.error.contains(reason), qPrintable(posting.error));
        } else {
            QCOMPARE(posting.value, 1);
        }

        // Another session has no refused posting to record.
        QVERIFY(
            run(m_b, QStringLiteral(
                         "SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"))
                .ok);
        QCOMPARE(count(m_a, QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);

        const Outcome record =
            run(m_a, QStringLiteral(
                         "SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"));
        QVERIFY2(record.ok, qPrintable(record.error));
        QCOMPARE(count(m_a, QStringLiteral("SELECT COUNT(*) FROM ") + table), inconsistencies);
        // Counts the recorded rows whose company, entry date and kind agree with the invoice they
        // point to and whose text is not empty. A row with one wrong value drops out of the join,
        // and the count falls below the expected number.
        QCOMPARE(count(m_a, QStringLiteral("SELECT COUNT(*) FROM %1 I JOIN KORVA_MAT.NOTA_ENTRADA N"
                                           " ON N.SEQUENCIAL_NOTA_ENTRADA = I.CHAVE"
                                           " AND N.CODIGO_EMPRESA = I.CODIGO_EMPRESA"
                                           " AND N.DATA_ENTRADA = I.DATA AND N.ESPECIE = I.ESPECIE"
                                           " AND I.DESCRICAO_ERRO <> ''")
                                .arg(table)),
                 inconsistencies);

        // First the session forgets the refusal, then the rows go. Recording once more shows that
        // the first step worked: a refusal still remembered would write its rows again and the
        // last count would not be 0.
        QVERIFY(
            run(m_a, QStringLiteral(
                         "SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()"))
                .ok);
        QVERIFY_SQL(clear, clear.exec(QStringLiteral("DELETE FROM ") + table));
        QVERIFY(
            run(m_a, QStringLiteral(
                         "SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"))
                .ok);
        QCOMPARE(count(m_a, QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    }

    // Two operators' refused postings at once: each session lists and clears only the
    // inconsistencies it recorded itself, as the error dialog lists and deletes every row it sees.
    void inconsistenciesArePrivateToTheirSession() {
        const QString table = u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s;
        // True only when the posting was refused and the recording succeeded; a posting that went
        // through would leave nothing to look at.
        const auto record = [this](QSqlDatabase db, qint64 invoice) {
            const Outcome posting = run(
                db, u"SELECT KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__CONTABILIZA_NOTA_ENTRADA(?)"_s,
                {invoice});
            const Outcome recording =
                run(db, u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"_s);
            return !posting.ok && recording.ok;
        };
        // The invoices each session sees inconsistencies of, one entry per row.
        const auto seen = [&table](QSqlDatabase db) {
            QSqlQuery query(db);
            QList<qint64> invoices;
            if (!query.exec(u"SELECT CHAVE FROM %1 ORDER BY CHAVE"_s.arg(table)))
                return QList<qint64>{-1};
            while (query.next())
                invoices << query.value(0).toLongLong();
            return invoices;
        };
        QVERIFY(record(m_a, scenario::warehouseZeroAndTaxes));
        QCOMPARE(seen(m_b), QList<qint64>());
        QVERIFY(record(m_b, scenario::withoutItems));
        // This invoice has two inconsistencies, and seen() gives one entry per row, so its key
        // appears twice.
        const QList<qint64> first{scenario::warehouseZeroAndTaxes, scenario::warehouseZeroAndTaxes};
        QCOMPARE(seen(m_a), first);
        QCOMPARE(seen(m_b), QList<qint64>{scenario::withoutItems});

        // Nobody changes a recorded inconsistency.
        QVERIFY(!run(m_a, u"UPDATE %1 SET DESCRICAO_ERRO = 'outra'"_s.arg(table)).ok);

        // The second operator's clean-up leaves the first one's rows to be listed.
        QSqlQuery clear(m_b);
        QVERIFY_SQL(clear, clear.exec(u"DELETE FROM "_s + table));
        QCOMPARE(seen(m_b), QList<qint64>());
        QCOMPARE(seen(m_a), first);
        // Even a delete that names the other session's key succeeds without reaching its rows.
        QVERIFY_SQL(clear, clear.exec(u"DELETE FROM %1 WHERE CHAVE = %2"_s.arg(table).arg(
                               scenario::warehouseZeroAndTaxes)));
        QCOMPARE(seen(m_a), first);

        QSqlQuery own(m_a);
        QVERIFY_SQL(own, own.exec(u"DELETE FROM "_s + table));
        QCOMPARE(seen(m_a), QList<qint64>());
        // Both sessions forget their refusals, so a later recording starts with nothing pending.
        for (QSqlDatabase db : {m_a, m_b})
            QVERIFY(
                run(db, u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()"_s)
                    .ok);
    }

    void anInconsistencyCanBeLongerThanTheGridShows() {
        // The posting has to fail first, as the refusal is what the recording below writes down.
        QVERIFY(!run(m_a,
                     QStringLiteral("SELECT KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__"
                                    "CONTABILIZA_NOTA_ENTRADA(?)"),
                     {scenario::warehouseZeroAndTaxes})
                     .ok);
        QVERIFY(
            run(m_a, QStringLiteral(
                         "SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"))
                .ok);
        // The listing's query cuts the text at 250 characters. Taking the minimum requires even
        // the shortest text to be longer, and with no rows at all the minimum is null, which
        // counts as 0 and fails.
        QVERIFY(count(m_a, QStringLiteral("SELECT MIN(LENGTH(DESCRICAO_ERRO)) FROM "
                                          "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")) > 250);
        QSqlQuery clear(m_a);
        QVERIFY_SQL(clear, clear.exec(QStringLiteral(
                               "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")));
    }

    void textsPerInvoice_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<QVariant>("orders");
        QTest::addColumn<QVariant>("dueDates");
        const QVariant null(QMetaType(QMetaType::QString));
        // The due dates 11/04/2025 and 09/05/2025 lie 28 and 56 days after the fixed reference
        // day, 14/03/2025, so these texts hold on whatever day the tests run.
        QTest::newRow("two orders, two installments")
            << scenario::todaysPurchase
            << QVariant(QStringLiteral("100001 de 02/03/2025, 100002 de 05/03/2025"))
            << QVariant(QStringLiteral("11/04/2025 R$ 693,80; 09/05/2025 R$ 693,80"));
        QTest::newRow("no order, one installment")
            << scenario::withoutItems << null << QVariant(QStringLiteral("12/04/2025 R$ 350,00"));
        // A missing text is expected as null, not as an empty string.
        QTest::newRow("customer return: neither") << scenario::customerReturn << null << null;
        QTest::newRow("unknown invoice") << qint64(999999) << null << null;
    }

    void textsPerInvoice() {
        QFETCH(qint64, invoice);
        QFETCH(QVariant, orders);
        QFETCH(QVariant, dueDates);
        const QVariant orderText =
            value(m_a,
                  QStringLiteral(
                      "SELECT KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA(?)"),
                  {invoice});
        const QVariant dueText = value(
            m_a, QStringLiteral("SELECT KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_VENCIMENTO_NOTA(?)"),
            {invoice});
        // Checked apart from the text, which would be empty for a null as well.
        QCOMPARE(orderText.isNull(), orders.isNull());
        QCOMPARE(orderText.toString(), orders.toString());
        QCOMPARE(dueText.isNull(), dueDates.isNull());
        QCOMPARE(dueText.toString(), dueDates.toString());
    }

    // The units keep their statements prepared from call to call; a schema change in between
    // (an index they used dropped, then the change rolled back) prepares them again.
    void unitsFollowASchemaChange() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: the extension caches its prepared statements; the login on the "
                  "server may not change the schema");
        const QString due =
            QStringLiteral("SELECT KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_VENCIMENTO_NOTA(?)");
        const QString before = QStringLiteral("11/04/2025 R$ 693,80; 09/05/2025 R$ 693,80");
        // The first call leaves the unit's statement prepared, so the changes below meet a cached
        // one.
        QCOMPARE(value(m_a, due, {scenario::todaysPurchase}).toString(), before);
        // SQLite's schema changes take part in transactions, so the rollback at the end restores
        // the index, the table's columns and the amounts for the tests that follow.
        QVERIFY(m_a.transaction());
        QSqlQuery change(m_a);
        QVERIFY_SQL(change, change.exec(QStringLiteral("DROP INDEX KORVA_FIN.TITULO_PAGAR_NOTA")));
        QCOMPARE(value(m_a, due, {scenario::todaysPurchase}).toString(), before);
        QVERIFY_SQL(change, change.exec(QStringLiteral(
                                "ALTER TABLE KORVA_FIN.TITULO_PAGAR ADD COLUMN OBSERVACAO TEXT")));
        // New amounts show that the unit reads the table again after the schema change: both
        // installments turn from 693,80 to 1,00.
        QVERIFY_SQL(change,
                    change.exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 1 "
                                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 1")));
        QCOMPARE(value(m_a, due, {scenario::todaysPurchase}).toString(),
                 QStringLiteral("11/04/2025 R$ 1,00; 09/05/2025 R$ 1,00"));
        QVERIFY(m_a.rollback());
        // The rollback changes the schema once more, so this call checks that the statement is
        // renewed in that direction too.
        QCOMPARE(value(m_a, due, {scenario::todaysPurchase}).toString(), before);
    }

    // A connection whose units ran closes at once: sqlite3_close refuses while a prepared
    // statement is left, and the host's driver would lose the connection then.
    void aConnectionClosesAfterItsUnitsRan() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite only: sqlite3_close and the statement cache of the extension");
        // Opened through the C interface, because the result of sqlite3_close() has to be seen.
        sqlite3* db = nullptr;
        const QByteArray file = QFile::encodeName(QDir(m_erp->directory()).filePath(u"korva.db"_s));
        QCOMPARE(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* error = nullptr;
        const int loaded = sqlite3_load_extension(
            db, QFile::encodeName(erp::erpExtensionPath()).constData(), nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        QVERIFY2(loaded == SQLITE_OK, qPrintable(message));
        // One call to each unit, so that the extension holds prepared statements of its own when
        // the connection closes.
        for (const char* sql :
             {"SELECT KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA(1)",
              "SELECT KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_VENCIMENTO_NOTA(1)"}) {
            sqlite3_stmt* call = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db, sql, -1, &call, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(call), SQLITE_ROW);
            // A text instead of null shows that the unit found rows, so its inner statement really
            // ran.
            QVERIFY(sqlite3_column_text(call, 0) != nullptr);
            // The test's own statement is finalized here, so any statement that blocks the closing
            // belongs to the extension.
            sqlite3_finalize(call);
        }
        // sqlite3_close() answers SQLITE_BUSY while a statement is left. sqlite3_close_v2() would
        // report success and put off the closing, which would hide the fault this test looks for.
        const int closed = sqlite3_close(db);
        QVERIFY2(closed == SQLITE_OK, sqlite3_errstr(closed));
    }

    void orderTextLongEnoughToWrap() {
        const QString orders =
            value(m_a,
                  QStringLiteral(
                      "SELECT KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA(?)"),
                  {scenario::assetWithComplement})
                .toString();
        // Each order contributes one " de ", so this counts the orders. An entry such as "100003
        // de 02/02/2025" has 20 characters; twelve of them with eleven two-character separators
        // make 262, just over the 250 asked for below.
        QCOMPARE(orders.count(QLatin1String(" de ")), 12);
        QVERIFY2(orders.size() > 250, qPrintable(orders));
        QVERIFY(orders.startsWith(QLatin1String("100003 de 02/02/2025, 100004 de 03/02/2025")));
    }
};

// The guiless main provides the QCoreApplication that Qt needs to find its SQL driver plug-ins,
// without a display.
QTEST_GUILESS_MAIN(TestErpExtension)
#include "tst_erp_extension.moc"
