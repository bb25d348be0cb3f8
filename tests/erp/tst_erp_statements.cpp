/*
 * Runs the plug-in's own SQL through db::Query on the connection named Data_Base and compares the
 * rows with literal lists or with figures read directly from the tables. One session, opened in
 * initTestCase(), serves the whole run, and some data functions already query it while they build
 * their rows. Dates are offsets from the demo data's reference day, turned into parameters by
 * day(). The consultation and the check report come first, then the sub-reports for a single
 * invoice, and at the end the SQLite query plans and a comparison of two forms of the same
 * filters.
 */
#include "CheckReportStatements.h"
#include "ConsultationStatements.h"
#include "ConsultationTotals.h"
#include "Database.h"
#include "DemoScenarios.h"
#include "ErpHostSession.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "Query.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace erp::demo;
using namespace Qt::StringLiterals;

// The plug-in's consultation statement and the check report's main statement, run through the
// database engine on a connection adopted from the host, return the rows the demo data was
// built to contain; the check report's sub-reports read one invoice through indexes.
class TestErpStatements : public QObject {
    Q_OBJECT

private:
    // Shared by the test slots: raw() and itemLine() query its host() connection directly, while
    // the db::Query objects reach the database by connection name.
    ErpHostSession m_session;

    // Midnight UTC at the start of the day, so day(0) as both first and last date describes a
    // single instant unless the statement itself widens the range.
    static QDateTime day(int daysAfterReference) {
        return QDateTime(ErpTestDatabase::referenceDay().addDays(daysAfterReference), QTime(0, 0),
                         Qt::UTC);
    }

    // A value straight from the tables, bypassing the engine.
    QVariant raw(const QString& sql, const QVariantList& values = {}) const {
        QSqlQuery query(m_session.host());
        query.prepare(sql);
        // Values fill the question marks by position, so their order in the list must follow the
        // SQL text.
        for (const QVariant& value : values)
            query.addBindValue(value);
        // Aborts the whole run when the statement fails or gives no row, so callers must ask for
        // something that exists or use an aggregate. When there is simply no row the error text is
        // empty, which is why the SQL is printed along with it. A NULL in the first column is no
        // failure and is returned.
        if (!query.exec() || !query.next())
            qFatal("%s -- %s", qPrintable(query.lastError().text()), qPrintable(sql));
        return query.value(0);
    }

    // Opens a statement, reporting the engine's error as a test failure message.
    static QString open(db::Query& query) {
        // An empty string means the statement opened. The text is handed back rather than verified
        // here because QVERIFY2 returns only from the function it stands in: inside this helper
        // the test would carry on with an unopened query.
        try {
            query.open();
        } catch (const Exception& failure) {
            return failure.message();
        }
        return QString();
    }

private slots:
    // When this check fails Qt Test does not run the other test functions, so they can count on an
    // open session.
    void initTestCase() { QVERIFY2(m_session.open(), qPrintable(m_session.failure())); }

    void cleanupTestCase() { m_session.close(); }

    void consultation_data() {
        QTest::addColumn<int>("first"); // days after the reference day
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("warehouse");
        QTest::addColumn<double>("material");
        QTest::addColumn<QStringList>("expected"); // invoice number:material

        // Nine lines of five invoices. The order written here does not matter, because
        // consultation() sorts both lists before comparing them.
        const QStringList today{u"4521:9"_s,   u"4521:10"_s,  u"4521:11"_s,
                                u"88120:12"_s, u"88120:13"_s, u"1520:16"_s,
                                u"512:17"_s,   u"7781:66"_s,  u"7781:67"_s};
        QTest::newRow("today, everything (warehouse 0 lines left out)")
            << 0 << 0 << 0.0 << 0.0 << today;
        // The bounds sent are two midnights, the reference day's and the next day's. The longer
        // range brings in the two lines of invoice 30772, which the range of the row above does
        // not return.
        QTest::newRow("today and tomorrow: the invoice issued at 14:35 too")
            << 0 << 1 << 0.0 << 0.0 << (today + QStringList{u"30772:68"_s, u"30772:69"_s});
        QTest::newRow("today, warehouse 2")
            << 0 << 0 << 2.0 << 0.0 << QStringList{u"4521:11"_s, u"88120:12"_s, u"88120:13"_s};
        QTest::newRow("today, material 10") << 0 << 0 << 0.0 << 10.0 << QStringList{u"4521:10"_s};
        // Both filters apply together: invoice 7781 has the materials 66 and 67 today, and only 67
        // may remain. A zero in either parameter, as in the first row, switches that filter off.
        QTest::newRow("today, warehouse 7 and material 67")
            << 0 << 0 << 7.0 << 67.0 << QStringList{u"7781:67"_s};
        // With no rows the loops in consultation() do not run, so the totals statement has to come
        // out as zero lines, zero invoices and zero sums, not as an error.
        QTest::newRow("a warehouse that does not exist") << 0 << 0 << 99.0 << 0.0 << QStringList();
    }

    void consultation() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(double, warehouse);
        QFETCH(double, material);
        QFETCH(QStringList, expected);

        db::Query query(u"Data_Base"_s);
        query.setSql(consultation::rowsStatement());
        query.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(first));
        query.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(last));
        query.paramByName(u"CODALMOX"_s).setAsFloat(warehouse);
        query.paramByName(u"CODMATERIAL"_s).setAsFloat(material);
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QStringList rows;
        double itemsTotal = 0;
        // Invalid until the first row has been read, which lets that row pass the order check
        // below. Equal issue dates are allowed, so the order of lines within one date is not
        // tested.
        QDateTime previousIssue;
        for (; !query.eof(); query.next()) {
            const qint64 number = query.fieldByName(u"NOTA_ENTRADA"_s).asInteger();
            const int code = query.fieldByName(u"CODIGO_MATERIAL"_s).asInteger();
            rows << QStringLiteral("%1:%2").arg(number).arg(code);
            const QVariantList key{number, code};
            // The column name goes in through arg(), since a column cannot be a bound value;
            // number and material are bound. raw() reads only the first row, so the pair must
            // identify one line. The bound on SEQUENCIAL_NOTA_ENTRADA keeps invoices with higher
            // keys from answering for the same number.
            const QString item =
                u"SELECT %1 FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA_MAT.ITEM_ENTRADA IE"
                u" ON IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"
                u" WHERE NE.NOTA_ENTRADA = ? AND IE.CODIGO_MATERIAL = ?"
                u" AND NE.SEQUENCIAL_NOTA_ENTRADA <= 13"_s;
            QCOMPARE(query.fieldByName(u"TOTAL_ITEM"_s).asFloat(),
                     raw(item.arg(u"IE.VALOR_TOTAL"_s), key).toDouble());
            QCOMPARE(query.fieldByName(u"QUANTIDADE"_s).asFloat(),
                     raw(item.arg(u"IE.QUANTIDADE"_s), key).toDouble());
            itemsTotal += query.fieldByName(u"TOTAL_ITEM"_s).asFloat();
            const QDateTime issue = query.fieldByName(u"DATA_EMISSAO"_s).asDateTime();
            QVERIFY2(!previousIssue.isValid() || issue <= previousIssue, "newest issue first");
            previousIssue = issue;
        }
        // The statement is only checked for newest issue first, so the lines are compared as
        // sorted lists. Sorting a copy leaves rows in the order they were read.
        QStringList sortedRows = rows;
        sortedRows.sort();
        expected.sort();
        QCOMPARE(sortedRows, expected);

        // VALOR_TOTAL is the invoice's own total on each of its lines; the totals statement
        // over the same filter counts the lines, each invoice once, and sums their values.
        QSet<qint64> invoices;
        double invoicesTotal = 0;
        // Goes back to the first row for a second pass over the same result, without opening the
        // statement again.
        for (query.first(); !query.eof(); query.next()) {
            const qint64 number = query.fieldByName(u"NOTA_ENTRADA"_s).asInteger();
            const double invoiceTotal =
                raw(u"SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = ?"
                    u" AND SEQUENCIAL_NOTA_ENTRADA <= 13"_s,
                    {number})
                    .toDouble();
            QCOMPARE(query.fieldByName(u"VALOR_TOTAL"_s).asFloat(), invoiceTotal);
            // The test must come before the insert below, or no invoice would ever be added.
            // Invoice 4521 appears on three lines when no material or warehouse is chosen, and its
            // total is added on the first of them only.
            if (!invoices.contains(number))
                invoicesTotal += invoiceTotal;
            invoices.insert(number);
        }
        db::Query totals(u"Data_Base"_s);
        totals.setSql(ConsultationTotals::statement());
        // The parameter values are copied from the first query instead of being set anew, so that
        // both statements run over exactly the same filter.
        for (const QString& name :
             {u"DATA_INICIAL"_s, u"DATA_FINAL"_s, u"CODALMOX"_s, u"CODMATERIAL"_s})
            totals.paramByName(name).setValue(query.paramByName(name).value());
        const QString totalsFailure = open(totals);
        QVERIFY2(totalsFailure.isEmpty(), qPrintable(totalsFailure));
        const ConsultationTotals figures = ConsultationTotals::fromQuery(totals);
        QCOMPARE(figures.lines, qint64(rows.size()));
        QCOMPARE(figures.invoices, qint64(invoices.size()));
        // QCOMPARE allows doubles a tiny relative difference, which matters here: the database may
        // add the values in another order than the loop above, and the last digits of the sum can
        // then differ.
        QCOMPARE(figures.itemsTotal, itemsTotal);
        QCOMPARE(figures.invoicesTotal, invoicesTotal);
    }

    // Checks the composed text columns on one line. Material 10 on the reference day selects a
    // single line, 4521:10, so looking at the first row is enough.
    void consultationColumns() {
        db::Query query(u"Data_Base"_s);
        query.setSql(consultation::rowsStatement());
        query.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(0));
        query.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(0));
        query.paramByName(u"CODALMOX"_s).setAsFloat(0);
        query.paramByName(u"CODMATERIAL"_s).setAsFloat(10);
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!query.eof());
        // The leading space is part of the value, in front of the supplier code filled with zeros
        // to eight digits. A statement that trimmed it would fail here.
        QCOMPARE(query.fieldByName(u"FORNECEDOR"_s).asString(),
                 u" 00000001 - AÇOFORTE DISTRIBUIDORA DE AÇOS LTDA"_s);
        QCOMPARE(query.fieldByName(u"CATEGORIA"_s).asString(),
                 u"1 - COMPRA PARA INDUSTRIALIZAÇÃO"_s);
        QCOMPARE(query.fieldByName(u"ALMOXARIFADO_NOME"_s).asString(), u"ALMOXARIFADO CENTRAL"_s);
        QCOMPARE(query.fieldByName(u"DATA_EMISSAO"_s).asDateTime(), day(0));
        QCOMPARE(query.fieldByName(u"CODIGO_EMPRESA"_s).asInteger(), 1);
    }

    void checkReport_data() {
        QTest::addColumn<bool>("withoutItems");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("category");
        QTest::addColumn<double>("invoice");
        QTest::addColumn<double>("company");
        QTest::addColumn<QStringList>("expected"); // key:material, in the statement's order

        // The order is significant, since checkReport() compares without sorting. Invoice keys run
        // as numbers, 6 before 13, but material codes run as text, which puts 10 and 11 before 9
        // and allows codes such as KIT-20A.
        const QStringList withItems{u"1:10"_s,      u"1:11"_s,      u"1:9"_s,   u"2:12"_s,
                                    u"2:13"_s,      u"3:68"_s,      u"3:69"_s,  u"4:16"_s,
                                    u"6:KIT-20A"_s, u"6:PA-1001"_s, u"13:66"_s, u"13:67"_s};
        QTest::newRow("entered today, items only") << false << 0 << 0 << 0.0 << 0.0 << withItems;
        QTest::newRow("entered today, invoices without items too")
            << true << 0 << 0 << 0.0 << 0.0
            << QStringList{u"1:10"_s, u"1:11"_s,      u"1:9"_s,       u"2:12"_s,  u"2:13"_s,
                           u"3:68"_s, u"3:69"_s,      u"4:14"_s,      u"4:15"_s,  u"4:16"_s,
                           u"5:"_s,   u"6:KIT-20A"_s, u"6:PA-1001"_s, u"13:66"_s, u"13:67"_s};
        QTest::newRow("supplier 2")
            << false << 2 << 0 << 0.0 << 0.0 << QStringList{u"2:12"_s, u"2:13"_s};
        QTest::newRow("category 8")
            << false << 0 << 8 << 0.0 << 0.0 << QStringList{u"13:66"_s, u"13:67"_s};
        // The parameter takes the printed invoice number, while the expected rows show the invoice
        // key: number 4521 is key 1.
        QTest::newRow("invoice 4521")
            << false << 0 << 0 << 4521.0 << 0.0 << QStringList{u"1:10"_s, u"1:11"_s, u"1:9"_s};
        QTest::newRow("company 3: the excluded purchases stay out")
            << true << 0 << 0 << 0.0 << 3.0 << QStringList{u"13:66"_s, u"13:67"_s};
        QTest::newRow("customer returns' supplier record")
            << false << 5 << 0 << 0.0 << 1.0 << QStringList{u"6:KIT-20A"_s, u"6:PA-1001"_s};
    }

    void checkReport() {
        QFETCH(bool, withoutItems);
        QFETCH(int, supplier);
        QFETCH(int, category);
        QFETCH(double, invoice);
        QFETCH(double, company);
        QFETCH(QStringList, expected);

        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::relatorio(withoutItems));
        // The names are in lower case here and in upper case in checkReportValues() for the same
        // statement, so the lookup of parameters has to ignore case.
        query.paramByName(u"data_inicial"_s).setAsDateTime(day(0));
        query.paramByName(u"data_final"_s).setAsDateTime(day(0));
        query.paramByName(u"fornecedor"_s).setAsInteger(supplier);
        query.paramByName(u"categoria"_s).setAsInteger(category);
        query.paramByName(u"nota"_s).setAsFloat(invoice);
        query.paramByName(u"codigo_empresa"_s).setAsFloat(company);
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList rows;
        for (; !query.eof(); query.next()) {
            rows << QStringLiteral("%1:%2")
                        .arg(query.fieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).asInteger())
                        .arg(query.fieldByName(u"CODIGO_MATERIAL"_s).asString());
        }
        QCOMPARE(rows, expected);
    }

    // Values of chosen rows of the all-invoices statement, entered today.
    void checkReportValues_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value"); // a number, a text, or null for NULL
        // A default-constructed QVariant, whose isNull() is true; checkReportValues() reads it as
        // the demand that the column be NULL.
        const QVariant null;
        QTest::newRow("complement")
            << scenario::assetWithComplement << u"12"_s << u"NOTA_ENTRADA_COMPLEMENTO"_s
            << QVariant(u"88120 a 88122"_s);
        QTest::newRow("no complement") << scenario::todaysPurchase << u"9"_s
                                       << u"NOTA_ENTRADA_COMPLEMENTO"_s << QVariant(u"4521"_s);
        QTest::newRow("item discount: percentage of the total plus the value")
            << scenario::todaysPurchase << u"11"_s << u"DESCONTO_ITEM"_s << QVariant(37.98);
        QTest::newRow("agency digit")
            << scenario::todaysPurchase << u"9"_s << u"DIGITO_AGENCIA"_s << QVariant(u"5"_s);
        QTest::newRow("no agency digit")
            << scenario::assetWithComplement << u"12"_s << u"DIGITO_AGENCIA"_s << null;
        QTest::newRow("no account digit")
            << scenario::warehouseZeroAndTaxes << u"16"_s << u"DIGITO_CONTA_CORRENTE"_s << null;
        QTest::newRow("names assets") << scenario::assetWithComplement << u"13"_s
                                      << u"INFORMAR_EQUIPAMENTO_ITEM"_s << QVariant(u"1"_s);
        QTest::newRow("names no asset") << scenario::todaysPurchase << u"9"_s
                                        << u"INFORMAR_EQUIPAMENTO_ITEM"_s << QVariant(u"0"_s);
        QTest::newRow("cost object of the invoice")
            << scenario::todaysPurchase << u"9"_s << u"OBJETO_CUSTO"_s
            << QVariant(u"101 - PRODUÇÃO - USINAGEM"_s);
        QTest::newRow("commitment account of the invoice")
            << scenario::todaysPurchase << u"9"_s << u"EMPENHO"_s
            << QVariant(u"31101 - MATÉRIA-PRIMA"_s);
        // Code and description are joined even when both are missing: the code leaves nothing
        // before the dash and a set phrase stands in for the description. Compare 101 - PRODUÇÃO -
        // USINAGEM above, where both exist.
        QTest::newRow("invoice without cost object")
            << scenario::issuedWithTime << u"68"_s << u"OBJETO_CUSTO"_s
            << QVariant(u" - SEM OBJETO DE CUSTO"_s);
        // Instalments come as one text, day before month, with a decimal comma in the amount and a
        // semicolon between entries.
        QTest::newRow("due dates") << scenario::todaysPurchase << u"9"_s << u"VENCIMENTO"_s
                                   << QVariant(u"11/04/2025 R$ 693,80; 09/05/2025 R$ 693,80"_s);
        // A customer return takes the name from the customer's record, although the column is
        // called after the supplier.
        QTest::newRow("customer as supplier")
            << scenario::customerReturn << u"PA-1001"_s << u"RAZAO_SOCIAL_FORNECEDOR"_s
            << QVariant(u"SUPERMERCADO BOM PREÇO LTDA"_s);
        QTest::newRow("customer return: no bank")
            << scenario::customerReturn << u"PA-1001"_s << u"BANCO"_s << null;
        QTest::newRow("customer return: CFOP 0")
            << scenario::customerReturn << u"KIT-20A"_s << u"CODIGO_NATUREZA_OPERACAO"_s
            << QVariant(u"0"_s);
        QTest::newRow("warehouse 0 line")
            << scenario::warehouseZeroAndTaxes << u"14"_s << u"NOME_ALMOXARIFADO"_s << null;
        // The material of an invoice without items reads as an empty string, so an empty QString
        // finds its row.
        QTest::newRow("invoice without items")
            << scenario::withoutItems << QString() << u"VALOR_TOTAL"_s << QVariant(350.0);
    }

    void checkReportValues() {
        QFETCH(qint64, invoice);
        QFETCH(QString, material);
        QFETCH(QString, field);
        QFETCH(QVariant, value);

        db::Query query(u"Data_Base"_s);
        // The form with true is needed because some of the chosen rows, the warehouse 0 line and
        // the invoice without items, are absent from the form with false.
        query.setSql(check_report::relatorio(true));
        query.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(0));
        query.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(0));
        for (const QString& name :
             {u"FORNECEDOR"_s, u"CATEGORIA"_s, u"NOTA"_s, u"CODIGO_EMPRESA"_s})
            query.paramByName(name).setAsInteger(0);
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Stops on the first row with this invoice and material and leaves the query standing
        // there, so that the checks below read it. Running to the end means the row is missing.
        for (; !query.eof(); query.next()) {
            if (query.fieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).asInteger() == invoice &&
                query.fieldByName(u"CODIGO_MATERIAL"_s).asString() == material)
                break;
        }
        QVERIFY2(!query.eof(), "the row is there");
        const db::Field& column = query.fieldByName(field);
        // Whether the column is NULL is settled first, since a conversion to number or text could
        // make NULL look like 0 or an empty string. After that the type of the expected value
        // decides: a double is compared as a number, other values as text.
        QCOMPARE(column.isNull(), value.isNull());
        if (value.typeId() == QMetaType::Double)
            QCOMPARE(column.asFloat(), value.toDouble());
        else if (!value.isNull())
            QCOMPARE(column.asString(), value.toString());
    }

    // Every purchase order and instalment of the invoice, whole: the report wraps them
    // between entries, so no text is cut inside one.
    void purchaseOrdersAndInstalmentsWhole() {
        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::relatorio(false));
        query.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(0));
        query.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(0));
        for (const QString& name : {u"FORNECEDOR"_s, u"CATEGORIA"_s, u"CODIGO_EMPRESA"_s})
            query.paramByName(name).setAsInteger(0);
        // The invoice number, not its key, narrows the statement to this one invoice, so the first
        // row already carries the complete lists.
        query.paramByName(u"NOTA"_s).setAsFloat(88120);
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!query.eof());
        const QString orders = query.fieldByName(u"DESC_ORDEM_COMPRA"_s).asString();
        // A text cut at 250 characters or earlier fails here. A cut further on would leave a
        // broken last entry or fewer than twelve of them, which the checks below catch.
        QVERIFY2(orders.size() > 250, qPrintable(orders));
        // Anchored at both ends, so an entry with half a date or with remains of its neighbour
        // does not match.
        const QRegularExpression order(u"^\\d+ de \\d\\d/\\d\\d/\\d{4}$"_s);
        const QStringList entries = orders.split(u", "_s);
        QCOMPARE(entries.size(), 12);
        for (const QString& entry : entries)
            QVERIFY2(order.match(entry).hasMatch(), qPrintable(entry));
        // Amounts contain a decimal comma, as in 693,80, so instalments are split at the semicolon
        // and not at a comma as the orders are.
        const QRegularExpression instalment(u"^\\d\\d/\\d\\d/\\d{4} R\\$ [\\d.]+,\\d\\d$"_s);
        const QStringList instalments =
            query.fieldByName(u"VENCIMENTO"_s).asString().split(u"; "_s);
        QCOMPARE(instalments.size(), 4);
        for (const QString& entry : instalments)
            QVERIFY2(instalment.match(entry).hasMatch(), qPrintable(entry));
    }

    void returnWithoutSupplierIsAmongAllSuppliers_data() {
        QTest::addColumn<int>("supplier");
        QTest::addColumn<bool>("listed");
        QTest::newRow("all suppliers") << 0 << true;
        QTest::newRow("supplier 1") << 1 << false;
    }
    // Supplier 0 must let through a return that has no supplier at all. A filter that compares the
    // column with itself when the parameter is 0 is not true for NULL and would lose the row. With
    // supplier 1 the same return must stay out. The report statement and the invoice check have to
    // agree on both.
    void returnWithoutSupplierIsAmongAllSuppliers() {
        QFETCH(int, supplier);
        QFETCH(bool, listed);
        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::relatorio(false));
        query.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(-2));
        query.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(-2));
        for (const QString& name : {u"CATEGORIA"_s, u"NOTA"_s, u"CODIGO_EMPRESA"_s})
            query.paramByName(name).setAsInteger(0);
        query.paramByName(u"FORNECEDOR"_s).setAsInteger(supplier);
        QCOMPARE(keysOf(query).contains(scenario::returnWithoutSupplier), listed);

        db::Query check(u"Data_Base"_s);
        // This statement finds the return by invoice number and company instead of by date, so
        // here the result is simply empty or not.
        check.setSql(check_report::notaCheck());
        check.paramByName(u"fornecedor"_s).setAsInteger(supplier);
        check.paramByName(u"nota_entrada"_s).setAsFloat(7790);
        check.paramByName(u"Empresa"_s).setAsInteger(1);
        QCOMPARE(!keysOf(check).isEmpty(), listed);
    }

    void companiesOfTheSessionUser() {
        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::empresas());
        QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList shown;
        for (; !query.eof(); query.next())
            shown << query.fieldByName(u"RAZAO_SOCIAL"_s).asString();
        // Only the companies the session user is employed by; other employees' companies
        // stay out.
        const QVariant expected =
            raw(u"SELECT COUNT(DISTINCT E.CODIGO_EMPRESA) FROM KORVA_RH.FUNCIONARIO_EMPRESA E"
                " JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = E.CODIGO_FUNCIONARIO"
                " WHERE F.USERNAME = ?"_s,
                {ErpTestDatabase::userName()});
        // The statement adds one row, <Todas>, after the companies; two companies of the user
        // therefore make three rows. The user needs at least one company, or the first row would
        // be <Todas> itself and the last check would fail.
        QCOMPARE(shown.size(), expected.toInt() + 1);
        QCOMPARE(shown.last(), u"<Todas>"_s);
        QVERIFY2(shown.first().startsWith(u"( 0"_s), qPrintable(shown.first()));
    }

    // The tax summary of an invoice: each CFOP's lines in branch order, item taxes first,
    // then rate differences, then the invoice-level taxes above the item kinds.
    void taxSummary_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<QStringList>("expected"); // CFOP:DESCRICAO:situation
        QTest::newRow("taxed purchase")
            << scenario::todaysPurchase
            << QStringList{u"1101:ICMS:00"_s, u"1101:IPI:00"_s, u"1101:ICMS ST:00"_s,
                           u"1101:PIS:50"_s, u"1101:COFINS:50"_s};
        QTest::newRow("rate differences on both bases")
            << scenario::assetWithComplement
            << QStringList{u"2551:ICMS:00"_s, u"2551:IPI:00"_s,    u"2551:ICMS ST:00"_s,
                           u"2551:PIS:50"_s,  u"2551:COFINS:50"_s, u"2551:Dif. Aliquota:00"_s};
        // Several situations of one tax give a line each, ordered by situation within the tax. The
        // last four taxes have no situation code, so their entries end in a colon.
        QTest::newRow("invoice-level taxes above the item kinds, upper case")
            << scenario::warehouseZeroAndTaxes
            << QStringList{u"1933:ICMS:10"_s,      u"1933:ICMS:40"_s,    u"1933:ICMS:90"_s,
                           u"1933:IPI:00"_s,       u"1933:IPI:02"_s,     u"1933:IPI:49"_s,
                           u"1933:ICMS ST:10"_s,   u"1933:ICMS ST:40"_s, u"1933:ICMS ST:90"_s,
                           u"1933:PIS:50"_s,       u"1933:PIS:73"_s,     u"1933:PIS:98"_s,
                           u"1933:COFINS:50"_s,    u"1933:COFINS:73"_s,  u"1933:COFINS:98"_s,
                           u"1933:INSS RETIDO:"_s, u"1933:IRRF:"_s,      u"1933:ISS:"_s,
                           u"1933:FUNRURAL:"_s};
        QTest::newRow("customer return: none") << scenario::customerReturn << QStringList();
    }
    void taxSummary() {
        QFETCH(qint64, invoice);
        QFETCH(QStringList, expected);
        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::tributacao());
        // NOTA means the invoice key in the sub-reports, whereas in the main statement it is the
        // invoice number. Passing 4521 here would ask for another invoice than key 1.
        query.paramByName(u"NOTA"_s).setAsFloat(double(invoice));
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList rows;
        qint64 order = 0;
        for (; !query.eof(); query.next()) {
            rows << u"%1:%2:%3"_s.arg(
                query.fieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).asString(),
                query.fieldByName(u"DESCRICAO"_s).asString(),
                query.fieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).asString());
            QCOMPARE(query.fieldByName(u"DESC_CFOP"_s).asString(),
                     u"CFOP "_s + query.fieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).asString());
            // ORDEM2 has to rise strictly from row to row, starting above 0. Two rows with the
            // same value would leave their order to the database, and the comparison with the
            // expected list could then change from run to run.
            const qint64 next = query.fieldByName(u"ORDEM2"_s).asInteger();
            QVERIFY(next > order);
            order = next;
        }
        QCOMPARE(rows, expected);
    }

    void rateDifferenceBase() {
        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::tributacao());
        query.paramByName(u"NOTA"_s).setAsFloat(double(scenario::assetWithComplement));
        QVERIFY(open(query).isEmpty());
        // Moves on to the rate difference line, the one with ORDEM 6; the check after the loop
        // fails when the invoice has no such line.
        while (!query.eof() && query.fieldByName(u"ORDEM"_s).asInteger() != 6)
            query.next();
        QVERIFY(!query.eof());
        // An item counts with its own rate difference base when that is above zero, otherwise with
        // its ICMS base. Two items, one with a difference base of 100 and one without it but with
        // an ICMS base of 80, would give 180.
        const double expected =
            raw(u"SELECT SUM(CASE WHEN COALESCE(BASE_DIFERENCIAL_ALIQUOTA, 0) > 0"
                " THEN BASE_DIFERENCIAL_ALIQUOTA ELSE BASE_CALCULO_ICMS END)"
                " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ?"_s,
                {scenario::assetWithComplement})
                .toDouble();
        QCOMPARE(query.fieldByName(u"BASE_TRIBUTADA"_s).asFloat(), expected);
        QCOMPARE(query.fieldByName(u"CODIGO_TIPO_IMPOSTO"_s).asInteger(), 5 + 9999);
        QCOMPARE(query.fieldByName(u"ALIQUOTA_TRIBUTADA"_s).asFloat(), 5.0);
    }

    void distribution_data() {
        QTest::addColumn<bool>("invoiceCosts");
        QTest::addColumn<QString>("table"); // the raw rows it must list
        QTest::newRow("the invoice's own cost rows")
            << true
            << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"
               " WHERE SEQUENCIAL_NOTA_ENTRADA = ?"_s;
        // The statement sums title rows that share account and cost object, so the expected figure
        // is the number of distinct pairs: three rows, two of them with the same pair, count as 2.
        // The inner SELECT DISTINCT is there because COUNT(DISTINCT ...) in SQLite takes a single
        // column.
        QTest::newRow("the payable titles' rows summed per account and cost object")
            << false
            << u"SELECT COUNT(*) FROM (SELECT DISTINCT C.CODIGO_EMPENHO,"
               " C.CODIGO_OBJETO_CUSTO FROM KORVA_FIN.CUSTO_TITULO_PAGAR C"
               " JOIN KORVA_FIN.TITULO_PAGAR T"
               " ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR"
               " WHERE T.SEQUENCIAL_NOTA_ENTRADA = ?) X"_s;
    }
    void distribution() {
        QFETCH(bool, invoiceCosts);
        QFETCH(QString, table);
        db::Query query(u"Data_Base"_s);
        // Both statements take the same parameter and give the same two columns read below, so one
        // test body serves them both.
        query.setSql(invoiceCosts ? check_report::notaEntradaCusto()
                                  : check_report::custoTituloPagar());
        query.paramByName(u"NOTA"_s).setAsFloat(double(scenario::todaysPurchase));
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList objects;
        for (; !query.eof(); query.next()) {
            QCOMPARE(query.fieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).asInteger(),
                     scenario::todaysPurchase);
            objects << query.fieldByName(u"Objeto de Custo"_s).asString();
        }
        QCOMPARE(objects.size(), raw(table, {scenario::todaysPurchase}).toInt());
        // A cost object without description still shows its code.
        QVERIFY2(objects.contains(u"108 - SEM OBJETO DE CUSTO"_s), qPrintable(objects.join(u'|')));
    }

    // The cost objects under one item line: its own rows only, and nothing (no error) for a
    // product code that is not a number.
    void itemCostObjects_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("expected"); // object|account|asset|value per row
        // Material 21 stands on two lines of this invoice, with values 50 and 20. A statement that
        // joined by invoice and material alone would show both rows under each line.
        QTest::newRow("first line of a material on two lines")
            << scenario::materialOnTwoLines << u"21"_s
            << QStringList{u"101 - PRODUÇÃO - USINAGEM|31101 - MATÉRIA-PRIMA||50"_s};
        QTest::newRow("second line of that material")
            << scenario::materialOnTwoLines << u"21#2"_s
            << QStringList{u"104 - MANUTENÇÃO INDUSTRIAL|31102 - MATERIAL SECUNDÁRIO||20"_s};
        QTest::newRow("asset with description")
            << scenario::assetWithComplement << u"12"_s
            << QStringList{u"104 - MANUTENÇÃO INDUSTRIAL|13201 - ATIVO IMOBILIZADO - MÁQUINAS E "
                           u"EQUIPAMENTOS|"
                           u"1001 - TORNO CNC ROMI GL 240|18450"_s};
        QTest::newRow("asset without description: its code alone")
            << scenario::assetWithComplement << u"13"_s
            << QStringList{
                   u"104 - MANUTENÇÃO INDUSTRIAL|13201 - ATIVO IMOBILIZADO - MÁQUINAS E EQUIPAMENTOS|1004|6551"_s};
        // The two rows share out one item line: 455.76 + 303.84 = 759.60. Unlike the distribution
        // statements, which show 108 - SEM OBJETO DE CUSTO, this one leaves the code out when the
        // description is missing. The rows are listed in text order, as itemCostObjects() sorts
        // what it reads.
        QTest::newRow("cost object without description: no code")
            << scenario::todaysPurchase << u"11"_s
            << QStringList{u"104 - MANUTENÇÃO INDUSTRIAL|31102 - MATERIAL SECUNDÁRIO||455.76"_s,
                           u"SEM OBJETO DE CUSTO|31102 - MATERIAL SECUNDÁRIO||303.84"_s};
        QTest::newRow("product code that is not a number")
            << scenario::customerReturn << u"PA-1001"_s << QStringList();
    }
    void itemCostObjects() {
        QFETCH(qint64, invoice);
        QFETCH(QString, material);
        QFETCH(QStringList, expected);
        // "21#2": the second line of material 21.
        const QString code = material.section(u'#', 0, 0);
        // Without a # the first line is meant, so "12" gives occurrence 1, while "21#2" gives code
        // 21 and occurrence 2.
        const int occurrence = material.contains(u'#') ? material.section(u'#', 1).toInt() : 1;
        db::Query lines(u"Data_Base"_s);
        lines.setSql(check_report::relatorio(false));
        // The range reaches far back because the invoice with one material on two lines is not
        // among those entered on the reference day.
        lines.paramByName(u"DATA_INICIAL"_s).setAsDateTime(day(-400));
        lines.paramByName(u"DATA_FINAL"_s).setAsDateTime(day(0));
        for (const QString& name :
             {u"FORNECEDOR"_s, u"CATEGORIA"_s, u"NOTA"_s, u"CODIGO_EMPRESA"_s})
            lines.paramByName(name).setAsInteger(0);
        QVERIFY(open(lines).isEmpty());
        // The lines of one material in the order of their keys (the statement does not order
        // them among themselves).
        QList<double> items;
        // The statement can filter by invoice number only, and the test holds the invoice key, so
        // the lines are picked out here. ORDEM holds the key of the item line, which the
        // sub-report expects as ITEM.
        for (; !lines.eof(); lines.next()) {
            if (lines.fieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).asInteger() == invoice &&
                lines.fieldByName(u"CODIGO_MATERIAL"_s).asString() == code)
                items << lines.fieldByName(u"ORDEM"_s).asFloat();
        }
        QVERIFY2(items.size() >= occurrence, "the item line is there");
        std::sort(items.begin(), items.end());

        db::Query query(u"Data_Base"_s);
        query.setSql(check_report::objetoCustoEmpenho());
        query.paramByName(u"NOTA"_s).setAsFloat(double(invoice));
        // Occurrence counts from 1 and the list from 0: "21#2" takes items[1], the second lowest
        // line key. The size check above keeps the index in range.
        query.paramByName(u"ITEM"_s).setAsFloat(items[occurrence - 1]);
        bool numeric = false;
        const double value = code.toDouble(&numeric);
        if (numeric)
            query.paramByName(u"MATERIAL"_s).setAsFloat(value);
        else
            query.paramByName(u"MATERIAL"_s).clear();
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList rows;
        for (; !query.eof(); query.next()) {
            // QString::number() keeps six significant digits, enough for 18450 or 455.76; a longer
            // expected value would have to be written in its rounded form.
            rows << u"%1|%2|%3|%4"_s.arg(
                query.fieldByName(u"Objeto de Custo"_s).asString(),
                query.fieldByName(u"Empenho"_s).asString(), query.fieldByName(u"BEM"_s).asString(),
                QString::number(query.fieldByName(u"Valor do Empenho"_s).asFloat()));
        }
        rows.sort();
        QCOMPARE(rows, expected);
    }

private:
    // The key of the item line of `material` on `invoice`; null when there is none.
    QVariant itemLine(qint64 invoice, int material) const {
        // MIN gives one row even when nothing matches, and its value is then NULL, so a missing
        // line comes back as a null value. When a material is on several lines the lowest key is
        // taken. A statement that fails also ends in a null value, with no message.
        QSqlQuery query(m_session.host());
        query.prepare(u"SELECT MIN(SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA"
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = ? AND CODIGO_MATERIAL = ?"_s);
        query.addBindValue(invoice);
        query.addBindValue(material);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }

    static QList<qint64> keysOf(db::Query& query) {
        // A failure aborts the run because an empty list would be taken for an answer: the row
        // that expects the return not to be listed would pass without the statement having run. An
        // invoice with several lines has its key in the list several times.
        const QString failure = open(query);
        if (!failure.isEmpty())
            qFatal("%s", qPrintable(failure));
        QList<qint64> keys;
        for (; !query.eof(); query.next())
            keys << query.fieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).asInteger();
        return keys;
    }

private slots:
    // The check report for one invoice, and its sub-reports reopened per invoice, read the
    // invoice's rows through indexes: the translated statement searches every table that grows
    // with the invoices by key and never scans it.
    void invoicePlans_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("searches");  // "ALIAS INDEX": alias read through index
        QTest::addColumn<QStringList>("unscanned"); // aliases

        // One map for all four sub-reports. It may hold more than a statement asks for, since
        // invoicePlans() sets only the parameters that the statement has.
        const QVariantMap invoice{{u"NOTA"_s, double(scenario::todaysPurchase)},
                                  {u"ITEM"_s, itemLine(scenario::todaysPurchase, 10)},
                                  {u"MATERIAL"_s, 10.0}};
        // Supplier and invoice number are both given, as for a single invoice in the report; the
        // supplier is read from the invoice so that the two belong together.
        const QVariantMap oneSupplierInvoice{
            {u"DATA_INICIAL"_s, day(0)},
            {u"DATA_FINAL"_s, day(0)},
            {u"FORNECEDOR"_s, raw(u"SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.NOTA_ENTRADA "
                                  u"WHERE SEQUENCIAL_NOTA_ENTRADA = ?"_s,
                                  {scenario::todaysPurchase})},
            {u"CATEGORIA"_s, 0},
            {u"NOTA"_s, 4521.0},
            {u"CODIGO_EMPRESA"_s, 0.0}};
        // In a search entry the text up to the first blank is the name the plan uses, an alias or
        // the full table name where there is no alias, and the rest is the index.
        QTest::newRow("check report, one supplier's invoice")
            << check_report::relatorio(false) << oneSupplierInvoice
            << QStringList{u"KORVA_MAT.NOTA_ENTRADA NOTA_ENTRADA_FORNECEDOR"_s,
                           u"KORVA_MAT.ITEM_ENTRADA ITEM_ENTRADA_NOTA"_s,
                           u"KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO ITEM_DEVOLUCAO_PRODUTO_NOTA"_s,
                           u"d DEVOLUCAO_CLIENTE_NOTA"_s}
            << QStringList{u"KORVA_MAT.NOTA_ENTRADA"_s, u"KORVA_MAT.ITEM_ENTRADA"_s,
                           u"KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO"_s};
        QTest::newRow("tax summary")
            << check_report::tributacao() << invoice
            << QStringList{u"IE ITEM_ENTRADA_NOTA"_s, u"I ITEM_ENTRADA_NOTA"_s,
                           u"T TRIBUTACAO_ENTRADA_NOTA"_s}
            << QStringList{u"IE"_s, u"T"_s};
        // NOTA is listed only as not scanned: how it is found is left open, as long as the plan
        // does not read it from end to end.
        QTest::newRow("invoice cost distribution")
            << check_report::notaEntradaCusto() << invoice
            << QStringList{u"NEC NOTA_ENTRADA_CUSTO_NOTA"_s} << QStringList{u"NEC"_s, u"NOTA"_s};
        QTest::newRow("payable titles' cost distribution")
            << check_report::custoTituloPagar() << invoice
            << QStringList{u"TP TITULO_PAGAR_NOTA"_s, u"CTP CUSTO_TITULO_PAGAR_TITULO"_s}
            << QStringList{u"TP"_s, u"CTP"_s, u"NOTA"_s};
        QTest::newRow("cost objects of an item line")
            << check_report::objetoCustoEmpenho() << invoice
            << QStringList{u"OCIE OBJETO_CUSTO_ITEM_ITEM"_s, u"ITEM ITEM_ENTRADA_ALMOXARIFADO"_s}
            << QStringList{u"OCIE"_s, u"ITEM"_s, u"NOTA"_s};
    }

    void invoicePlans() {
        QFETCH(QStringList, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, searches);
        QFETCH(QStringList, unscanned);
        // The checks below depend on the wording of SQLite's plan lines and on its detail column,
        // neither of which PostgreSQL has.
        if (ErpTestDatabase::onPostgres())
            QSKIP("SQLite's query plans; PostgreSQL plans with the values bound");

        db::Query query(u"Data_Base"_s);
        // A statement is a list of lines, so putting the prefix in front as a line of its own is
        // enough. The plan then comes back as ordinary rows.
        query.setSql(QStringList{u"EXPLAIN QUERY PLAN"_s} + sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            // Looks first whether the statement has the parameter, as the tax summary may be
            // handed an ITEM and a MATERIAL meant for another sub-report.
            if (query.params().find(it.key()))
                query.paramByName(it.key()).setValue(it.value());
        }
        const QString failure = open(query);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QStringList plan;
        for (; !query.eof(); query.next())
            plan << query.fieldByName(u"detail"_s).asString();
        const QString shown = plan.join(u" / "_s);
        for (const QString& search : searches) {
            const QString alias = search.section(u' ', 0, 0);
            const QString index = search.section(u' ', 1);
            // Matches a line such as SEARCH IE USING INDEX ITEM_ENTRADA_NOTA
            // (SEQUENCIAL_NOTA_ENTRADA=?), and a covering index as well, since the words between
            // USING and the name are not checked. The blank and bracket after the name keep a
            // longer index name with the same beginning from matching.
            const bool found = std::any_of(plan.begin(), plan.end(), [&](const QString& line) {
                return line.startsWith(u"SEARCH "_s + alias + u" USING "_s) &&
                       line.contains(u" "_s + index + u" ("_s);
            });
            QVERIFY2(found, qPrintable(search + u" in "_s + shown));
        }
        for (const QString& alias : unscanned) {
            // The name must end the line or be followed by a blank, or else looking for T would
            // also hit a scan of TP. Reading a whole index in order counts as a scan too, because
            // SQLite reports it as SCAN with the index behind the name.
            const QString scan = u"SCAN "_s + alias;
            const bool scanned = std::any_of(plan.begin(), plan.end(), [&](const QString& line) {
                return line == scan || line.startsWith(scan + u' ');
            });
            QVERIFY2(!scanned, qPrintable(scan + u" in "_s + shown));
        }
    }

    // Each sub-report gives for one invoice, and for 0 (all), the rows it gives with its
    // zero-means-all filters evaluated per row (the column in parentheses, a form the
    // dialect keeps as a DECODE call).
    void subReportRows_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<double>("invoice");
        QTest::addColumn<double>("material");

        const std::pair<const char*, QStringList> statements[] = {
            {"tax summary", check_report::tributacao()},
            {"invoice cost distribution", check_report::notaEntradaCusto()},
            {"payable titles' cost distribution", check_report::custoTituloPagar()},
            {"cost objects of an item line", check_report::objetoCustoEmpenho()},
        };
        // Five cases for each of the four statements. The materials 10, 14 and 13 belong to the
        // invoices they are paired with; 999999 stands for a key that finds nothing and 0 for all
        // invoices.
        for (const auto& [name, sql] : statements) {
            QTest::addRow("%s, one invoice", name)
                << sql << double(scenario::todaysPurchase) << 10.0;
            QTest::addRow("%s, taxes and warehouse 0", name)
                << sql << double(scenario::warehouseZeroAndTaxes) << 14.0;
            QTest::addRow("%s, asset lines", name)
                << sql << double(scenario::assetWithComplement) << 13.0;
            QTest::addRow("%s, no such invoice", name) << sql << 999999.0 << 10.0;
            QTest::addRow("%s, all", name) << sql << 0.0 << 10.0;
        }
    }

    void subReportRows() {
        QFETCH(QStringList, sql);
        QFETCH(double, invoice);
        QFETCH(double, material);

        // Runs one form of the statement and returns its rows as sorted text. The error goes out
        // through failure, because QVERIFY2 in a lambda with a result could not end the test.
        const auto rows = [&](const QStringList& text, QString& failure) {
            db::Query query(u"Data_Base"_s);
            query.setSql(text);
            query.paramByName(u"NOTA"_s).setAsFloat(invoice);
            // Only the cost object statement has MATERIAL and ITEM. When the invoice has no line
            // with that material, itemLine() gives null and ITEM is bound as NULL, the same in
            // both runs.
            if (query.params().find(u"MATERIAL"_s)) {
                query.paramByName(u"MATERIAL"_s).setAsFloat(material);
                query.paramByName(u"ITEM"_s).setValue(itemLine(qint64(invoice), int(material)));
            }
            failure = open(query);
            QStringList result;
            // The failure test comes first so that a query that did not open is not read.
            for (; failure.isEmpty() && !query.eof(); query.next()) {
                QStringList cells;
                for (int c = 0; c < query.fieldCount(); ++c)
                    cells << query.field(c).asString();
                result << cells.join(u'|');
            }
            // Statements without an order give rows in the plan's order.
            result.sort();
            return result;
        };
        // Turns DECODE(:NOTA, 0, T.CODE, into DECODE(:NOTA, 0, (T.CODE), by putting the column in
        // brackets. The meaning in SQL is unchanged, but the dialect no longer recognises the form
        // it rewrites, so the second run shows what the plain filter gives.
        static const QRegularExpression column(u"DECODE\\((:\\w+), 0, ([\\w.]+), "_s);
        QStringList perRow = sql;
        for (QString& line : perRow)
            line.replace(column, u"DECODE(\\1, 0, (\\2), "_s);
        // At least one line must have changed. Otherwise the statement would be compared with
        // itself, and the test would pass whatever the dialect did.
        QVERIFY(perRow != sql);
        QString failure;
        const QStringList actual = rows(sql, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QStringList expected = rows(perRow, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(actual, expected);
        // Two empty results are equal as well, so for the invoice known to have rows in all four
        // statements the result must not be empty. The other cases may rightly find nothing.
        if (invoice == double(scenario::todaysPurchase))
            QVERIFY(!actual.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestErpStatements)
#include "tst_erp_statements.moc"
