/*
 * Checks that an exception leaving a callback becomes a report and does not reach the caller.
 * core::guarded wraps a callable for later calls, while core::runGuarded runs one at once and
 * returns whether it completed. A report goes to the installed handler, and to the last resort
 * when there is no handler or the handler itself throws. Both are global settings, so init()
 * installs a recording handler and cleanup() clears the two.
 */
#include "GuardedCall.h"

#include <QTest>
#include <stdexcept>

class tst_GuardedCall : public QObject {
    Q_OBJECT

private slots:
    void init() {
        reported.clear();
        core::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    // The handlers capture this fixture or a test's local variables, so none may stay installed
    // after the test.
    void cleanup() {
        core::setExceptionHandler({});
        core::setLastResort({});
    }

    // The kind picks the throw in the test's switch. The text of row 2 must equal the literal
    // thrown there, and the int of row 3 carries no message, so a fixed text is expected.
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
        auto handler = core::guarded([kind, &expected](int) {
            switch (kind) {
            case 0:
                throw Exception(expected);
            case 1:
                throw EConvertError(expected);
            case 2:
                throw std::runtime_error("bad thing");
            default:
                throw 42;
            }
        });
        // Checked at compile time: callers may rely on nothing escaping from the wrapper.
        static_assert(noexcept(handler(1)));
        handler(1);
        QCOMPARE(reported, QStringList{expected});
    }

    void silentAbortReachesNoHandler() {
        core::guarded([] { throw EAbort(); })();
        QVERIFY(reported.isEmpty());
    }

    // Both actions raise the counter, so 2 shows that the failing one ran up to its throw.
    void runGuardedTellsWhetherTheActionCompleted() {
        int steps = 0;
        QVERIFY(core::runGuarded([&] { ++steps; }));
        QVERIFY(!core::runGuarded([&] {
            ++steps;
            throw Exception(u"falhou"_qs);
        }));
        QCOMPARE(steps, 2);
        QCOMPARE(reported, QStringList{u"falhou"_qs});
    }

    void argumentsReachTheHandler() {
        QString seen;
        core::guarded([&](const QString& a, int b) { seen = a + QString::number(b); })(u"x"_qs, 7);
        QCOMPARE(seen, u"x7"_qs);
    }

    // The widget layer's message box is the last resort; what reaches it depends on the handler.
    void theLastResortReportsWhatNoHandlerDid_data() {
        QTest::addColumn<int>("handler"); // 0: none, 1: one that reports, 2: one that fails
        QTest::addColumn<QStringList>("toLastResort");
        QTest::newRow("no handler installed") << 0 << QStringList{u"falhou"_qs};
        QTest::newRow("the handler reports it") << 1 << QStringList();
        QTest::newRow("the handler fails on its own") << 2 << QStringList{u"falhou"_qs};
    }
    // Handler 1 keeps the one from init(). Handler 2 throws "caixa", yet the last resort must
    // receive the original "falhou".
    void theLastResortReportsWhatNoHandlerDid() {
        QFETCH(int, handler);
        QFETCH(QStringList, toLastResort);
        QStringList lastResort;
        core::setLastResort([&](const Exception& e) { lastResort << e.message(); });
        if (handler == 0)
            core::setExceptionHandler({});
        if (handler == 2)
            core::setExceptionHandler([](const Exception&) { throw std::runtime_error("caixa"); });
        QVERIFY(!core::runGuarded([] { throw Exception(u"falhou"_qs); }));
        QCOMPARE(lastResort, toLastResort);
    }

    void aFailingLastResortStillReturns() {
        core::setExceptionHandler({});
        core::setLastResort([](const Exception&) { throw std::runtime_error("caixa"); });
        // With both reporters out of action the original message goes to Qt's critical log. The
        // test fails if it does not appear.
        QTest::ignoreMessage(QtCriticalMsg, "falhou");
        QVERIFY(!core::runGuarded([] { throw Exception(u"falhou"_qs); }));
    }

private:
    QStringList reported;
};

QTEST_MAIN(tst_GuardedCall)
#include "tst_guardedcall.moc"
