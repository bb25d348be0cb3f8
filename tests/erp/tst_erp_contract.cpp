/*
 * Runs the library's statements, in their Oracle wording, against the demo database and checks
 * what comes back. One ErpHostSession serves all tests as "Data_Base", while the tests of a
 * session's set-up open a second database, "Erp_Own", from parameter lines. Expected refusals pass
 * through failureOf(), which turns an exception into text to compare. Tests on "Data_Base" share
 * one session, so rows they record there have to be deleted before the next test counts them.
 */
#include "Database.h"
#include "DemoScenarios.h"
#include "ErpConnection.h"
#include "ErpHostSession.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "Query.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace erp::demo;
using namespace Qt::StringLiterals;

// The stored units through the database engine, with the library's own statement texts: a
// connection of the engine's own set up with the role, the national-language settings and the
// current company; the parameter hand-off; the operator's wording of an error; the accounting
// road of the error dialog.
class TestErpContract : public QObject {
    Q_OBJECT

private:
    ErpHostSession m_session;

    // Returns the message of the Exception that run throws, or an empty string when it throws
    // none, so one helper serves both the calls that must succeed and those that must fail. Other
    // exception types pass through.
    static QString failureOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const Exception& failure) {
            return failure.message();
        }
        return QString();
    }

    // Gives the lines in NAME=value form for the backend in use. On PostgreSQL the connection
    // string follows the prefix "postgres:"; on SQLite the main file is named, together with the
    // extension that holds the stored units.
    QStringList ownParameters() const {
        if (ErpTestDatabase::onPostgres())
            return {u"SERVER NAME=postgres:"_s + m_session.adminConninfo(),
                    u"USER NAME=COMPRADOR"_s};
        return {u"SERVER NAME="_s + QDir(m_session.directory()).filePath(u"korva.db"_s),
                u"SQLITE EXTENSION="_s + erp::erpExtensionPath(), u"USER NAME=COMPRADOR"_s};
    }

    // The set-up of a connection of the library's own.
    static void setUpSession(db::Database& database, const QString& password, double company) {
        db::Query query(database.databaseName());
        // The role comes first: when its password is refused, execSql() throws and neither the
        // language settings nor the company is set.
        query.setSql({u"SET ROLE KORVA_USER IDENTIFIED BY "_s + password});
        query.execSql();
        query.setSql({u"BEGIN KORVA.SET_NLS_PARAMETERS; END;"_s});
        query.execSql();
        query.setSql({u"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"_s});
        query.paramByName(u"empresa"_s).setAsFloat(company);
        query.execSql();
    }

private slots:
    void initTestCase() { QVERIFY2(m_session.open(), qPrintable(m_session.failure())); }

    void cleanupTestCase() { m_session.close(); }

    void ownConnectionSetsUpTheSession() {
        db::Database own(u"Erp_Own"_s);
        own.setParams(ownParameters());
        // Nothing here opens the database explicitly. Opening the first query connects it, and
        // this hook runs then, so a failure of the set-up comes out of that query's open().
        own.setAfterConnect([](db::Database& database) {
            setUpSession(database, ErpTestDatabase::rolePassword(), 2);
        });

        db::Query company(u"Erp_Own"_s);
        company.setSql({u"select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"_s});
        const QString failure = failureOf([&] { company.open(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(company.fieldByName(u"EMPRESA"_s).asInteger(), 2);

        // The logo of the current company, as the library asks for it.
        db::Query logo(u"Erp_Own"_s);
        logo.setSql({u"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"_s,
                     u" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"_s});
        logo.open();
        QVERIFY(!logo.eof());
        // The first eight bytes of the stored value are skipped; the bitmap signature "BM" has to
        // follow them.
        QVERIFY(logo.fieldByName(u"LOGOTIPO"_s).value().toByteArray().mid(8).startsWith("BM"));

        // The host's session has no current company.
        db::Query hosts(u"Data_Base"_s);
        hosts.setSql({u"select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"_s});
        hosts.open();
        QVERIFY(hosts.fieldByName(u"EMPRESA"_s).isNull());
    }

    void wrongRolePasswordStopsTheSetUp() {
        db::Database own(u"Erp_Own"_s);
        own.setParams(ownParameters());
        const QString wrong = u"NAOESTASENHA123"_s;
        own.setAfterConnect([&](db::Database& database) { setUpSession(database, wrong, 1); });
        db::Query query(u"Erp_Own"_s);
        query.setSql({u"select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"_s});
        const QString failure = failureOf([&] { query.open(); });
        QVERIFY2(
            failure.contains(u"ORA-01979: senha inválida ou ausente para a role 'KORVA_USER'"_s),
            qPrintable(failure));
        // The role statement carries the password in plain text, so a message that quoted the
        // statement would show it to the operator.
        QVERIFY(!failure.contains(wrong));
    }

    void handOffIsReadAndConsumed() {
        QSqlQuery write(m_session.host());
        QVERIFY_SQL(write, write.prepare(u"insert into korva.korva_session (name, c_value, n_value)"
                                         u" values (?, ?, ?)"_s));
        // The row with n_value 2 is inserted before the row with 1. The order read back below
        // therefore comes from the ORDER BY and not from the order of insertion.
        for (const QVariantList& row : {QVariantList{u"*BDE*LANGUAGE"_s, u"2"_s, 2},
                                        QVariantList{u"*BDE*USER NAME"_s, u"COMPRADOR"_s, 1}}) {
            for (int i = 0; i < row.size(); ++i)
                write.bindValue(i, row[i]);
            QVERIFY_SQL(write, write.exec());
        }

        // The rows were written through the host's connection and are read through the library.
        // They are visible here because "Data_Base" adopted that same connection and so shares its
        // session.
        db::Query read(u"Data_Base"_s);
        read.setSql(
            {u"select * from korva.korva_session where name like '*BDE*%' order by n_value"_s});
        read.open();
        QCOMPARE(read.fieldNames(), (QStringList{u"NAME"_s, u"C_VALUE"_s, u"N_VALUE"_s}));
        QStringList lines;
        // The names are asked for in lower case although fieldNames() reports capitals, so the
        // lookup has to ignore case.
        for (; !read.eof(); read.next())
            lines << read.fieldByName(u"name"_s).asString() + u'=' +
                         read.fieldByName(u"c_value"_s).asString();
        QCOMPARE(lines, (QStringList{u"*BDE*USER NAME=COMPRADOR"_s, u"*BDE*LANGUAGE=2"_s}));

        db::Query remove(u"Data_Base"_s);
        remove.setSql({u"delete korva.korva_session where name like '*BDE*%'"_s});
        const QString failure = failureOf([&] { remove.execSql(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Closed and opened again so that the select runs anew after the delete.
        read.close();
        read.open();
        QVERIFY(read.isEmpty());
    }

    void operatorsWordingOfAnError() {
        db::Query posting(u"Data_Base"_s);
        posting.setSql(
            {u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(:NOTA)"
             u" from dual"_s});
        // No invoice has this key, so the posting fails with the unit's own error, whose text
        // includes the key.
        posting.paramByName(u"NOTA"_s).setAsFloat(987654);
        const QString raw = failureOf([&] { posting.open(); });
        QVERIFY2(raw.contains(u"ORA-20101"_s), qPrintable(raw));

        db::Query wording(u"Data_Base"_s);
        wording.setSql({u"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s});
        // The parameter of :1 is named "1". It receives the whole raw message, from which the unit
        // has to pick the sentence meant for the operator.
        wording.paramByName(u"1"_s).setAsString(raw);
        wording.open();
        QCOMPARE(wording.fieldByName(u"mensagem"_s).asString(),
                 u"Nota de entrada não encontrada (chave 987654)."_s);
    }

    void accountingRoad_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<int>("listed");
        QTest::newRow("with inconsistencies") << scenario::warehouseZeroAndTaxes << 2;
        // A closed period refuses the posting without leaving inconsistencies, so the dialog's
        // listing must cope with no rows.
        QTest::newRow("without inconsistencies") << scenario::closedPeriod << 0;
    }

    // As the error dialog goes: the refusal carries CTB_ONLINE; the recording block; the
    // listing's query; the clean-up block.
    void accountingRoad() {
        QFETCH(qint64, invoice);
        QFETCH(int, listed);
        db::Query posting(u"Data_Base"_s);
        posting.setSql(
            {u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(:NOTA)"
             u" from dual"_s});
        posting.paramByName(u"NOTA"_s).setAsFloat(double(invoice));
        const QString refusal = failureOf([&] { posting.open(); });
        QVERIFY2(refusal.contains(u"CTB_ONLINE"_s), qPrintable(refusal));

        db::Query record(u"Data_Base"_s);
        record.setSql({u"BEGIN"_s +
                       u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"_s +
                       u"END;"_s});
        // Recording takes no parameter: it works from what the refused posting left in the
        // session. It therefore has to run on the same connection and after the refusal.
        QString failure = failureOf([&] { record.execSql(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        db::Query listing(u"Data_Base"_s);
        listing.setSql({u"select i.*, substr(i.descricao_erro, 1, 250) descricao"_s,
                        u"  from korva_fis.inconsistencia_contabilizacao i"_s,
                        u" order by i.data, i.especie"_s});
        listing.open();
        QCOMPARE(listing.recordCount(), listed);
        for (listing.first(); !listing.eof(); listing.next()) {
            QCOMPARE(listing.fieldByName(u"CHAVE"_s).asInteger(), int(invoice));
            // The statement cuts the text with substr(..., 1, 250), so 250 characters are the most
            // that may arrive.
            QVERIFY(listing.fieldByName(u"DESCRICAO"_s).asString().size() <= 250);
            QCOMPARE(listing.fieldByName(u"DATA"_s).dataType(), db::FieldType::DateTime);
        }
        listing.close();

        db::Query cleanUp(u"Data_Base"_s);
        cleanUp.setSql({u"BEGIN"_s +
                        u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"_s +
                        u"  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"_s + u"END;"_s});
        // The block both makes the session forget the refusal and deletes the recorded rows.
        // Without it the two rows of the first data set would still be listed in the second, which
        // expects none.
        failure = failureOf([&] { cleanUp.execSql(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        listing.open();
        QVERIFY(listing.isEmpty());
    }
};

// The guiless main creates a QCoreApplication, whose name and process id go into the name of a
// PostgreSQL test database.
QTEST_GUILESS_MAIN(TestErpContract)
#include "tst_erp_contract.moc"
