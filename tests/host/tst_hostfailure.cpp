// The host's word on a failure that ends it: a box for an operator at a screen, the terminal
// alone for scripted and headless runs.

#include "FailureNotice.h"
#include "ModalDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

// Checks on which runs a fatal failure is put in a box, and what that box says. The first test
// builds a FailureNotice from each row's platform name and argument list and compares the answer
// of showsBox(). The second calls tell() as if on xcb with no arguments, reads the message box
// from a callback registered beforehand, and compares the captured texts after the call has
// returned.
class tst_HostFailure : public QObject {
    Q_OBJECT

private slots:
    void boxOnlyWhereAnOperatorReads_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("box");
        const QStringList plain{u"korva-host"_qs, u"--db"_qs, u"sqlite:/x"_qs};
        QTest::newRow("window system") << u"xcb"_qs << plain << true;
        QTest::newRow("wayland") << u"wayland"_qs << plain << true;
        QTest::newRow("offscreen") << u"offscreen"_qs << plain << false;
        QTest::newRow("minimal") << u"minimal"_qs << plain << false;
        // This row and the next keep xcb, which gives a box with the plain arguments, so the false
        // can only come from the added option. One joins the value with an equals sign, the other
        // passes it as a separate argument.
        QTest::newRow("screenshot run")
            << u"xcb"_qs << plain + QStringList{u"--screenshot=a.png"_qs} << false;
        QTest::newRow("PDF run") << u"xcb"_qs
                                 << plain + QStringList{u"--listing-pdf"_qs, u"a.pdf"_qs} << false;
    }
    void boxOnlyWhereAnOperatorReads() {
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(bool, box);
        QCOMPARE(FailureNotice(platform, arguments).showsBox(), box);
    }

    // The box says in Portuguese what failed, with the engine's words beneath.
    void boxTellsTheFailure() {
        const QString failure =
            u"cannot read the ERP database /x/korva.db: file is not a database"_qs;
        QString title;
        QString text;
        QString details;
        const modal::Guard guard;
        // The texts are copied out before accept() closes the box. A QVERIFY that fails in here
        // returns from the lambda alone, not from the test.
        modal::whenShown([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            details = box->informativeText();
            box->accept();
        });
        FailureNotice(u"xcb"_qs, {}).tell(failure);
        QCOMPARE(modal::takeFailures(), QStringList());
        QCOMPARE(title, u"Korva"_qs);
        QCOMPARE(text, u"Não foi possível abrir a consulta de materiais."_qs);
        QCOMPARE(details, failure);
    }
};

QTEST_MAIN(tst_HostFailure)
#include "tst_hostfailure.moc"
