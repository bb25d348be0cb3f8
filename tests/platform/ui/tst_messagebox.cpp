// Messages to the operator (exact text, icon, one OK button) and the hourglass cursor
// taken back on every way out.

#include "Exception.h"
#include "HourglassCursor.h"
#include "MessageBox.h"
#include "ModalDriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_MessageBox : public QObject {
    Q_OBJECT

private slots:
    void exactTextIconAndOneOkButton_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("boxIcon");
        QTest::newRow("error") << u"Erro no filtro!"_s << int(ui::MessageIcon::Error)
                               << int(QMessageBox::Critical);
        QTest::newRow("information with inner quotes")
            << u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s
            << int(ui::MessageIcon::Information) << int(QMessageBox::Information);
        // The tags and the ampersand must come back unchanged, neither removed nor escaped.
        QTest::newRow("text that looks like markup")
            << u"<b>não</b> & mais"_s << int(ui::MessageIcon::Warning) << int(QMessageBox::Warning);
    }
    void exactTextIconAndOneOkButton() {
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(int, boxIcon);
        QString shown;
        // No QMessageBox icon has the value -1, so a box that never appeared fails the comparison.
        int shownIcon = -1;
        QList<QAbstractButton*> buttons;
        // Registered before showMessage(), which waits until the box is closed. A failing QVERIFY
        // in here leaves only the lambda, so the driver is asked for failures afterwards.
        modal::whenShown([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            shown = box->text();
            shownIcon = box->icon();
            // After the box has closed only the number of buttons is used, since the pointers need
            // not be valid any longer.
            buttons = box->buttons();
            modal::savePicture(box, u"message-box-"_s + QString::number(icon));
            // The click is what ends the wait in showMessage().
            box->button(QMessageBox::Ok)->click();
        });
        ui::showMessage(text, ui::MessageIcon(icon));
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        QCOMPARE(shown, text);
        QCOMPARE(shownIcon, boxIcon);
        QCOMPARE(buttons.size(), 1);
    }

    void hourglassIsTakenBackOnEveryWayOut() {
        {
            ui::HourglassCursor hourglass;
            // Qt returns a null pointer when no override cursor is set, which is what the checks
            // after each scope look for.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
        try {
            ui::HourglassCursor hourglass;
            // Unwinding destroys the hourglass before the catch block runs, so the cursor is back
            // without any call in the handler.
            throw Exception(u"falhou"_s);
        } catch (const Exception&) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
