/*
 * Exercises the database helper routines, which take no connection argument and work through the
 * data module created here. That module adopts the host connection opened in initTestCase, so a
 * test steers the routines by changing the module: its current company or its handle. Both outlive
 * a single test, so tests that depend on the company set it first, and changes to the handle or to
 * stored logos are undone before anything is compared. The private helpers read the expected
 * values straight from the host connection, past the routines under test.
 */
#include "DataModuleLibrary.h"
#include "DatabaseRoutines.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "LogoImage.h"

#include <QBuffer>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

// The helper routines against a demo ERP database, on Data_Base adopting a host connection.
class tst_DatabaseRoutines : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the module is handed the address of the host member, which must already
    // be an open connection.
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        dataModule = std::make_unique<TDataModule_Library>(emptyFolder.path());
        dataModule->Database1.setHandle(&host);
    }
    // The module goes first, while the connection whose address it holds still exists.
    void cleanupTestCase() { dataModule.reset(); }

    void companyNameIsUpperCasedInAsciiOnly_data() {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accented letters stay lower-case")
            << 2.0 << u"COMéRCIO SUL DISTRIBUIDORA DE PEçAS S.A."_qs;
        // An unknown code gives an empty name and no error, whereas zero and below are answered
        // with the fixed text for all companies.
        QTest::newRow("no such company") << 999.0 << QString();
        QTest::newRow("zero means all") << 0.0 << u"<Todas>"_qs;
        QTest::newRow("negative means all") << -4.0 << u"<Todas>"_qs;
    }
    void companyNameIsUpperCasedInAsciiOnly() {
        QFETCH(double, code);
        QFETCH(QString, expected);
        QCOMPARE(GetNomeEmpresa(code), expected);
    }

    // The handle is put back before the comparison, because a failing QCOMPARE returns at once and
    // would leave the later tests without a connection.
    void allCompaniesNeedNoDatabase() {
        dataModule->Database1.setHandle(nullptr);
        const QString name = GetNomeEmpresa(0);
        dataModule->Database1.setHandle(&host);
        QCOMPARE(name, u"<Todas>"_qs);
    }

    void logoOfTheCurrentCompany_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<bool>("hasLogo");
        QTest::newRow("plain bitmap") << 1 << true;
        QTest::newRow("behind the graphic header") << 2 << true;
        QTest::newRow("no logo") << 3 << false;
        QTest::newRow("no such company") << 77 << false;
    }
    void logoOfTheCurrentCompany() {
        QFETCH(int, company);
        QFETCH(bool, hasLogo);
        dataModule->SetEmpresa(company);
        const QImage logo = GetLogotipoEmpresa();
        QCOMPARE(!logo.isNull(), hasLogo);
        if (hasLogo)
            QVERIFY(logo.width() > 10 && logo.height() > 10);
    }

    void corruptOrOddLogosFailQuietly_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("loads");
        const QByteArray bitmap = storedLogo(1);
        // The header is eight bytes, little-endian: two 16-bit numbers, then the 32-bit size of
        // the image data that follows.
        QByteArray header(8, '\0');
        qToLittleEndian<quint16>(1, header.data());
        qToLittleEndian<quint16>(256, header.data() + 2);
        qToLittleEndian<quint32>(quint32(bitmap.size()), header.data() + 4);
        // Announcing one byte more than follows is enough for the header not to count as one. The
        // whole value is then taken as image data, and since it does not start with a bitmap's
        // signature it fails to load.
        QByteArray wrongSize = header;
        qToLittleEndian<quint32>(quint32(bitmap.size() + 1), wrongSize.data() + 4);
        QTest::newRow("garbage") << QByteArray("not a picture at all") << false;
        QTest::newRow("header before garbage") << QByteArray(header + "xxxxxxxxxxxx") << false;
        // One byte shorter than the header, so reading a header from it would run past the end,
        // although it starts with a bitmap's signature.
        QTest::newRow("seven bytes") << QByteArray("BM12345") << false;
        QTest::newRow("header with the right size") << QByteArray(header + bitmap) << true;
        QTest::newRow("header with a wrong size is image data")
            << QByteArray(wrongSize + bitmap) << false;
        // An 8-bit bitmap of 3 × 770 pixels whose two-colour table would lie where its pixels
        // start, and whose pixels are cut short.
        const QByteArray tableOverPixels = QByteArray::fromHex(
            "424d4e0000000000000036000000280000000300000002030000010008000000000018000000130b0000"
            "130b000002000000000000000000c82800c85000c8000000003cc8283cc8503cc8000000");
        QTest::newRow("8-bit bitmap whose colour table runs into its pixels")
            << tableOverPixels << false;
    }
    void corruptOrOddLogosFailQuietly() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, loads);
        // Company 4 lends its row: its own logo is kept aside, replaced for the one call, and
        // written back before the comparison, which may leave the function early.
        const QByteArray original = storedLogo(4);
        setLogo(4, stored);
        dataModule->SetEmpresa(4);
        const QImage logo = GetLogotipoEmpresa();
        setLogo(4, original);
        QCOMPARE(!logo.isNull(), loads);
    }

    // A bitmap cut short loads with the rows it lacks as zero bytes (black), the same each
    // time, never with what the memory held before.
    void truncatedBitmapLoadsTheSameEachTime() {
        QImage picture(4, 64, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bitmap;
        QBuffer device(&bitmap);
        device.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&device, "BMP"));
        // Half of the file is the bitmap's header and somewhat less than half of its rows.
        bitmap.chop(bitmap.size() / 2); // rows are stored bottom up: the top ones are lost
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QImage logo = logoImage(bitmap);
            QCOMPARE(logo.size(), picture.size());
            // Row 63 is the bottom of the picture and the first one stored, so it survives the
            // cut; row 0 is the last one stored and is lost.
            QCOMPARE(logo.pixelColor(0, 63), QColor(Qt::red));
            QCOMPARE(logo.pixelColor(3, 0), QColor(Qt::black));
        }
    }

    void currentCompanyAndUser() {
        dataModule->SetEmpresa(2);
        QCOMPARE(GetEmpresa(), QVariant(2));
        // The type is checked on its own because variants of different numeric types can compare
        // equal: a double 2.0 would pass the line above.
        QCOMPARE(GetEmpresa().typeId(), QMetaType::Int);
        QCOMPARE(GetUsuarioBanco(), ErpTestDatabase::userName());
    }

    // The server's wall clock: SQLite's server is this process; a PostgreSQL server reads its
    // clock in the session's time zone (the server's own, which need not be the operator's).
    void serverClockAsDayCount() {
        const QTimeZone zone = serverTimeZone();
        QVERIFY(zone.isValid());
        // In a day count 1.0 / 86400 is one second. That slack on either side lets a server value
        // cut to whole seconds pass, as it may lie up to a second before the local reading.
        const double before = dayCount(QDateTime::currentDateTime().toTimeZone(zone)) - 1.0 / 86400;
        const double server = GetDataServidor();
        const double after = dayCount(QDateTime::currentDateTime().toTimeZone(zone)) + 1.0 / 86400;
        QVERIFY2(before <= server && server <= after, qPrintable(QString::number(server, 'f', 6)));
    }

    void singleValueLookups_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("refusal"); // the backend's words when it refuses the key
        const QString material = u"KORVA_MAT.MATERIAL"_qs;
        const QVariant name = materialName(1);
        QTest::newRow("number key") << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << QString()
                                    << QVariant(1.0) << name << QString();
        QTest::newRow("text key") << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << QString()
                                  << QVariant(u"1"_qs) << name << QString();
        QTest::newRow("no row") << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << QString()
                                << QVariant(987654.0) << QVariant() << QString();
        QTest::newRow("null key") << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << QString()
                                  << QVariant() << QVariant() << QString();
        // The routine puts the extra condition in brackets. Without them AND would bind tighter
        // than OR, and rows with ATIVO = 0 would match whatever their key.
        QTest::newRow("extra condition kept")
            << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << u"ATIVO = 1 OR ATIVO = 0"_qs
            << QVariant(1) << name << QString();
        QTest::newRow("extra condition filters")
            << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << u"1 = 0"_qs << QVariant(1)
            << QVariant() << QString();
        // A text key compared with a number column is read as a number: PostgreSQL refuses one
        // that is none, as Oracle does; SQLite compares it as a text and finds no row. Either
        // way the whole text is one value.
        const QString quoted = u"1' OR '1'='1"_qs;
        // PostgreSQL's message quotes the text it could not read as a number, so finding the
        // entire key between double quotes shows that it arrived in one piece.
        QTest::newRow("quote in the key stays a value")
            << material << u"Nome"_qs << u"CODIGO_MATERIAL"_qs << QString() << QVariant(quoted)
            << QVariant()
            << (ErpTestDatabase::onPostgres() ? QString(u'"' + quoted + u'"') : QString());
    }
    void singleValueLookups() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, keyColumn);
        QFETCH(QString, extra);
        QFETCH(QVariant, key);
        QFETCH(QVariant, expected);
        QFETCH(QString, refusal);
        QString error;
        QVariant value;
        // A refusal is kept as text rather than ending the test, so each row checks both outcomes:
        // the value stays invalid when the call throws, which is what the refused key expects.
        try {
            value = GetValorCampo(table, column, keyColumn, extra, key);
        } catch (const db::EDatabaseError& e) {
            error = e.message();
        }
        // With no refusal expected, any error fails the row; otherwise the message only has to
        // contain the expected words.
        QVERIFY2(refusal.isEmpty() ? error.isEmpty() : error.contains(refusal), qPrintable(error));
        QCOMPARE(value, expected);
    }

    // A column that does not exist makes the database refuse the statement, and the exception then
    // carries the statement's text, which shows where the condition was placed and that it was
    // bracketed.
    void extraConditionIsASecondLine() {
        try {
            GetValorCampo(u"KORVA_MAT.MATERIAL"_qs, u"Nome"_qs, u"CODIGO_MATERIAL"_qs,
                          u"NO_SUCH_COLUMN = 1"_qs, QVariant(1));
            QFAIL("the condition names no column of the table");
        } catch (const db::EDatabaseError& e) {
            // PostgreSQL names an unquoted column as it folds it, in lower case.
            const QString named =
                ErpTestDatabase::onPostgres() ? u"\"no_such_column\""_qs : u"NO_SUCH_COLUMN"_qs;
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            // As the backend ran it: the number compares as Oracle compares it, on SQLite through
            // a cast; PostgreSQL reads the literal as a number itself.
            const QString condition = ErpTestDatabase::onPostgres()
                                          ? u"\r\nAND (NO_SUCH_COLUMN = 1)"_qs
                                          : u"\r\nAND (NO_SUCH_COLUMN = CAST(1 AS NUMERIC))"_qs;
            QVERIFY2(e.statement().contains(condition), qPrintable(e.statement()));
        }
    }

    void configurationValues() {
        QVERIFY(!GetConfiguracao(u"Utiliza_Objeto_Custo_Entrada"_qs).isNull());
        // A name the configuration does not have raises the database error instead of returning a
        // null value.
        QVERIFY_THROWS_EXCEPTION(db::EDatabaseError, GetConfiguracao(u"NAO_EXISTE"_qs));
    }

    // The rows are written in the order 3, 1, 2, 0 and must come back as 1, 2, 3, without their
    // *BDE* prefix. The value a=b=c keeps its own equals signs, so whoever splits a line must do
    // so at the first one.
    void handOffIsReadInOrderAndConsumed() {
        QSqlQuery write(host);
        for (const auto& [name, value, order] :
             {std::tuple{"*BDE*LANGUAGE", "2", 3}, std::tuple{"*BDE*USER NAME", "COMPRADOR", 1},
              std::tuple{"*BDE*EXTRA", "a=b=c", 2}, std::tuple{"OUTRO", "fica", 0}}) {
            QVERIFY(write.prepare(u"insert into korva.korva_session values (?, ?, ?)"_qs));
            write.addBindValue(QString::fromUtf8(name));
            write.addBindValue(QString::fromUtf8(value));
            write.addBindValue(order);
            QVERIFY_SQL(write, write.exec());
        }
        QCOMPARE(GetParametrosSessao(), u"USER NAME=COMPRADOR\r\nEXTRA=a=b=c\r\nLANGUAGE=2\r\n"_qs);
        // The first read deleted what it returned, so a second one finds nothing.
        QCOMPARE(GetParametrosSessao(), QString());
        QVERIFY_SQL(write, write.exec(u"select count(*) from korva.korva_session"_qs));
        QVERIFY(write.next());
        // The row left is OUTRO, which lacks the prefix and is neither returned nor deleted.
        QCOMPARE(write.value(0).toInt(), 1);
    }

private:
    // A failed query gives an invalid zone, which the caller checks before it uses it.
    QTimeZone serverTimeZone() {
        if (!ErpTestDatabase::onPostgres())
            return QTimeZone::systemTimeZone();
        QSqlQuery q(host);
        return q.exec(u"SHOW TimeZone"_qs) && q.next() ? QTimeZone(q.value(0).toByteArray())
                                                       : QTimeZone();
    }
    // Days since 30 December 1899 with the time as a fraction: 1 January 1900 at 18:00 is 2 +
    // 64800000 / 86400000 = 2.75.
    static double dayCount(const QDateTime& t) {
        return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
    }
    // A failed read ends the whole run. Empty bytes returned instead would look like a company
    // without a logo, and the test that swaps logos would write them back as the original.
    QByteArray storedLogo(int company) {
        QSqlQuery q(host);
        q.prepare(u"select LOGOTIPO from KORVA_FIS.EMPRESA where CODIGO_EMPRESA = ?"_qs);
        q.addBindValue(company);
        if (!q.exec() || !q.next())
            qFatal("cannot read the logo of company %d", company);
        return q.value(0).toByteArray();
    }
    // The login may only read the ERP's tables: the owner writes them.
    void setLogo(int company, const QByteArray& bytes) {
        const QString error = erpDatabase.execAsOwner(
            u"update KORVA_FIS.EMPRESA set LOGOTIPO = ? where CODIGO_EMPRESA = ?"_qs,
            {bytes, company});
        if (!error.isEmpty())
            qFatal("cannot store the logo of company %d: %s", company, qPrintable(error));
    }
    // The fallback is a text rather than an invalid variant, so a failed read here cannot match a
    // lookup that found nothing.
    QVariant materialName(int code) {
        QSqlQuery q(host);
        q.prepare(u"select NOME from KORVA_MAT.MATERIAL where CODIGO_MATERIAL = ?"_qs);
        q.addBindValue(code);
        return q.exec() && q.next() ? q.value(0) : QVariant(u"(no material)"_qs);
    }

    // Members are destroyed in reverse order, so the module goes before the connection it points
    // to, and the connection before the database that made it.
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    QTemporaryDir emptyFolder;
    std::unique_ptr<TDataModule_Library> dataModule;
};

QTEST_MAIN(tst_DatabaseRoutines)
#include "tst_databaseroutines.moc"
