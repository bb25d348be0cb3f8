// Values on their way to and from PostgreSQL as the engine's rules write them, for what a
// database of the tests does not hold: date-times with fractions of a second or a zone, and
// doubles at the edges of their range.

#include "OracleValues.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class tst_OracleValues : public QObject {
    Q_OBJECT

private slots:
    void dateTimesReadAsTheirWallClock_data() {
        QTest::addColumn<QByteArray>("serverText");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("whole seconds")
            << QByteArray("2024-03-07 14:05:09") << QVariant(u"2024-03-07 14:05:09"_s);
        QTest::newRow("fractions dropped, not rounded")
            << QByteArray("2024-03-07 14:05:09.999999") << QVariant(u"2024-03-07 14:05:09"_s);
        QTest::newRow("the last instant of a day stays on it")
            << QByteArray("2024-12-31 23:59:59.5") << QVariant(u"2024-12-31 23:59:59"_s);
        QTest::newRow("a zone dropped, not converted")
            << QByteArray("2018-11-04 00:00:00-02") << QVariant(u"2018-11-04 00:00:00"_s);
        QTest::newRow("fractions and a zone")
            << QByteArray("2024-03-07 14:05:09.25+05:30") << QVariant(u"2024-03-07 14:05:09"_s);
        QTest::newRow("a date alone") << QByteArray("2024-03-07") << QVariant(u"2024-03-07"_s);
        QTest::newRow("NULL") << QByteArray() << QVariant();
    }
    void dateTimesReadAsTheirWallClock() {
        QFETCH(QByteArray, serverText);
        QFETCH(QVariant, expected);
        QCOMPARE(db::oracle::fromPostgresDateTime(serverText), expected);
    }

    void doublesGoAsTheShortestTextOfTheSameDouble_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("a sum with binary noise") << 0.1 + 0.2;
        QTest::newRow("a third") << 1.0 / 3;
        QTest::newRow("a price of many digits") << 123456789.12345679;
        QTest::newRow("a small negative") << -0.000123;
        QTest::newRow("the smallest subnormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("the largest") << std::numeric_limits<double>::max();
    }
    void doublesGoAsTheShortestTextOfTheSameDouble() {
        QFETCH(double, value);
        const std::optional<QByteArray> text = db::oracle::postgresParameterText(value);
        QVERIFY(text);
        bool ok = false;
        QCOMPARE(text->toDouble(&ok), value);
        QVERIFY(ok);
        // No more digits than it takes: never longer than the 17 significant digits that
        // always read back.
        QVERIFY2(text->size() <= QByteArray::number(value, 'g', 17).size(), text->constData());
        // Qt's driver is given the same text as libpq.
        QCOMPARE(db::oracle::postgresBinding(value).toString().toUtf8(), *text);
    }
};

QTEST_MAIN(tst_OracleValues)
#include "tst_oraclevalues.moc"
