/*
 * Checks that callbacks wrapped by ui::guarded() or run by ui::runGuarded() let no exception out.
 * Each escaped exception should reach the global handler, which init() points at a list of
 * messages and cleanup() clears again. The tests throw different kinds of exception and then read
 * that list.
 */
#include "GuardedBinding.h"

#include <QTest>
#include <stdexcept>

class tst_GuardedBinding : public QObject {
    Q_OBJECT

private slots:
    void init() {
        reported.clear();
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    // The handler holds a pointer to this test object, so it must not stay installed.
    void cleanup() { ui::setExceptionHandler({}); }

    void reportsEscapedExceptionsWithTheirMessage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("library exception") << 0 << u"ORA-00942: tabela não existe"_qs;
        QTest::newRow("conversion error") << 1 << u"'x' is not a valid date"_qs;
        QTest::newRow("standard exception") << 2 << u"bad thing"_qs;
        QTest::newRow("anything else") << 3 << u"Unknown exception"_qs;
    }
    void reportsEscapedExceptionsWithTheirMessage() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        auto handler = ui::guarded([kind, &expected](int) {
            switch (kind) {
            case 0:
                throw Exception(expected);
            case 1:
                throw EConvertError(expected);
            case 2:
                throw std::runtime_error("bad thing");
            default:
                // A value that is no exception class carries no message, so a fixed text is
                // reported.
                throw 42;
            }
        });
        // Checked by the compiler without calling the handler. An exception leaving a noexcept
        // function would end the program.
        static_assert(noexcept(handler(1)));
        handler(1);
        QCOMPARE(reported, QStringList{expected});
    }

    void silentAbortReachesNoHandler() {
        ui::guarded([] { throw EAbort(); })();
        QVERIFY(reported.isEmpty());
    }

    void runGuardedTellsWhetherTheActionCompleted() {
        int steps = 0;
        QVERIFY(ui::runGuarded([&] { ++steps; }));
        // The step before the throw still counts, so steps reaches 2 although this call returns
        // false.
        QVERIFY(!ui::runGuarded([&] {
            ++steps;
            throw Exception(u"falhou"_qs);
        }));
        QCOMPARE(steps, 2);
        QCOMPARE(reported, QStringList{u"falhou"_qs});
    }

    void argumentsReachTheHandler() {
        QString seen;
        ui::guarded([&](const QString& a, int b) { seen = a + QString::number(b); })(u"x"_qs, 7);
        QCOMPARE(seen, u"x7"_qs);
    }

private:
    QStringList reported;
};

QTEST_MAIN(tst_GuardedBinding)
#include "tst_guardedbinding.moc"
