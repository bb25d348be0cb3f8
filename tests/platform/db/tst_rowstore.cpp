// The compact store of a query's rows: every kind of value back as it went in, columns that
// change kind, local edits, and rows let go at the front without their texts piling up.

#include "RowStore.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_RowStore : public QObject {
    Q_OBJECT

private slots:
    void valuesComeBackAsTheyWentIn_data() {
        QTest::addColumn<QVariantList>("values"); // one column, row by row
        const QDateTime local(QDate(2025, 3, 14), QTime(10, 30), Qt::LocalTime);
        const QDateTime utc(QDate(2025, 3, 14), QTime(10, 30), Qt::UTC);
        QTest::newRow("integers") << QVariantList{qint64(1), qint64(-7), qint64(1) << 62};
        QTest::newRow("floats") << QVariantList{0.1, -2.5, 1e300};
        QTest::newRow("repeated texts") << QVariantList{u"ALMOXARIFADO"_s, u"ALMOXARIFADO"_s,
                                                        u"Categoria"_s, u"ALMOXARIFADO"_s};
        QTest::newRow("date-times, the same wall clock in two specs")
            << QVariantList{QVariant(local), QVariant(utc), QVariant(local)};
        QTest::newRow("mixed kinds and nulls")
            << QVariantList{QVariant(), qint64(3), 4.5, u"x"_s, QVariant(), QByteArray("\x01\x02")};
        QTest::newRow("a null first, then texts") << QVariantList{QVariant(), u"a"_s, u"a"_s};
        QTest::newRow("an int is not turned into a long long") << QVariantList{5, qint64(5)};
    }
    void valuesComeBackAsTheyWentIn() {
        QFETCH(QVariantList, values);
        db::RowStore store;
        store.reset(2);
        for (const QVariant& value : values) {
            store.append(0, value);
            store.append(1, qint64(store.rowCount()));
            store.endRow();
        }
        QCOMPARE(store.rowCount(), int(values.size()));
        for (int row = 0; row < store.rowCount(); ++row) {
            const QVariant value = store.value(row, 0);
            QCOMPARE(value.metaType(), values[row].metaType());
            QCOMPARE(value, values[row]);
            if (value.metaType().id() == QMetaType::QDateTime)
                QCOMPARE(value.toDateTime().timeSpec(), values[row].toDateTime().timeSpec());
            QCOMPARE(store.value(row, 1), QVariant(qint64(row)));
        }
    }

    void editsChangeOneCellAndItsKind() {
        db::RowStore store;
        store.reset(1);
        for (int row = 0; row < 3; ++row) {
            store.append(0, qint64(0));
            store.endRow();
        }
        store.setValue(1, 0, u"1"_s);
        QCOMPARE(store.value(0, 0), QVariant(qint64(0)));
        QCOMPARE(store.value(1, 0), QVariant(u"1"_s));
        QCOMPARE(store.value(2, 0), QVariant(qint64(0)));
        store.setValue(1, 0, QVariant());
        QVERIFY(store.value(1, 0).isNull());
    }

    // A query read once from first to last holds a few rows at a time; the texts of the rows
    // it let go must go too, while the rows it holds keep theirs.
    void rowsLetGoAtTheFrontKeepTheRest() {
        db::RowStore store;
        store.reset(2);
        int first = 0;
        for (int row = 0; row < 20000; ++row) {
            store.append(0, u"texto único %1"_s.arg(row));
            store.append(1, row % 2 ? QVariant(u"par"_s) : QVariant(qint64(row)));
            store.endRow();
            if (store.rowCount() > 3) {
                store.dropFront(store.rowCount() - 3);
                first = row - 2;
            }
        }
        QCOMPARE(store.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(store.value(row, 0), QVariant(u"texto único %1"_s.arg(first + row)));
            const int n = first + row;
            QCOMPARE(store.value(row, 1), n % 2 ? QVariant(u"par"_s) : QVariant(qint64(n)));
        }
    }
};

QTEST_MAIN(tst_RowStore)
#include "tst_rowstore.moc"
