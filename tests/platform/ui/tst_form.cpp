// The platform's form: no Qt dialog handling of Esc and Enter, popup-menu short-cuts asked
// from the focused control outwards, the key preview between the menus and the control,
// modal results, placement.

#include "Form.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PopupMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A form that keeps a list of the keys its preview hook is given, so that a test can tell which
// keys got that far and in what order.
class PreviewForm : public ui::Form {
public:
    QStringList seen;
    // The hook's answer: true ends the key there, false lets it go on to the focused control.
    bool consume = false;

protected:
    bool previewKeyPress(QKeyEvent* event) override {
        // The key is noted as a key sequence, not as typed text: pressing A is noted as "A" while
        // the line edit receives "a".
        seen << QKeySequence(event->keyCombination()).toString();
        return consume;
    }
};

} // namespace

class tst_Form : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a new form with one edit inside the panel and one directly on the form.
    // Return is a short-cut in both menus and F3 only in the form's, so the item triggered shows
    // which menu was asked first and whether the search went on outwards.
    void init() {
        form = std::make_unique<PreviewForm>();
        form->setClientSize(300, 200);
        panel = new ui::Panel(u"Panel1"_s, form.get());
        panel->setGeometry(0, 0, 300, 60);
        edit = new QLineEdit(panel);
        edit->setGeometry(8, 8, 100, 21);
        other = new QLineEdit(form.get());
        other->setGeometry(8, 100, 100, 21);
        formMenu = new ui::PopupMenu(u"PopupMenu1"_s, form.get());
        // The form is the parent given to this menu too; what ties it to the panel is attachTo()
        // below.
        panelMenu = new ui::PopupMenu(u"PopupMenu2"_s, form.get());
        // Notes the object name of each item as it fires. The inner lambda copies the item
        // pointer, because the parameter is gone by the time the signal arrives.
        auto track = [this](QAction* item) {
            connect(item, &QAction::triggered, this,
                    [this, item] { triggered << item->objectName(); });
        };
        track(formMenu->addItem(u"Pesquisar1"_s, u"&Pesquisar"_s, Qt::Key_F3));
        formMenu->addSeparator();
        track(formMenu->addItem(u"OK1"_s, u"OK"_s, Qt::Key_Return));
        track(formMenu->addItem(u"Cancela1"_s, u"Cancela"_s, Qt::Key_Escape));
        track(panelMenu->addItem(u"Pesquisar2"_s, u"&Localizar"_s, Qt::Key_Return));
        formMenu->attachTo(form.get());
        panelMenu->attachTo(panel);
        // The list belongs to the test object, which outlives the form, so names from the test
        // before must be dropped here.
        triggered.clear();
    }
    // Deleting the form deletes its child widgets as well, so the raw pointers must not be used
    // again until init() has set them anew.
    void cleanup() { form.reset(); }

    void shortCutsAreAskedFromTheFocusedControlOutwards_data() {
        QTest::addColumn<bool>("inPanel");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Enter in the panel: its own menu")
            << true << int(Qt::Key_Return) << QStringList{u"Pesquisar2"_s};
        // Qt gives the keypad's Enter a key code of its own. The menu items name only Key_Return,
        // so the form has to treat the two as one.
        QTest::newRow("keypad Enter counts as Enter")
            << true << int(Qt::Key_Enter) << QStringList{u"Pesquisar2"_s};
        QTest::newRow("Enter outside: the form's")
            << false << int(Qt::Key_Return) << QStringList{u"OK1"_s};
        QTest::newRow("F3 in the panel reaches the form's menu")
            << true << int(Qt::Key_F3) << QStringList{u"Pesquisar1"_s};
        QTest::newRow("Esc") << false << int(Qt::Key_Escape) << QStringList{u"Cancela1"_s};
        QTest::newRow("no short-cut") << false << int(Qt::Key_F5) << QStringList();
    }
    void shortCutsAreAskedFromTheFocusedControlOutwards() {
        QFETCH(bool, inPanel);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        showForm();
        (inPanel ? edit : other)->setFocus();
        pressKey(Qt::Key(key));
        QCOMPARE(triggered, expected);
        // None of these keys may hide the form, not even Esc.
        QVERIFY(form->isVisible());
    }

    // With its own item disabled, the panel's menu passes Return on and the form's OK1 fires. F3
    // then finds no enabled item in either menu, so the list keeps its single entry.
    void disabledItemLetsTheKeyGoOn() {
        showForm();
        edit->setFocus();
        panelMenu->actions().first()->setEnabled(false);
        formMenu->findChild<QAction*>(u"Pesquisar1"_s)->setEnabled(false);
        pressKey(Qt::Key_Return);
        QCOMPARE(triggered, QStringList{u"OK1"_s});
        pressKey(Qt::Key_F3);
        QCOMPARE(triggered, QStringList{u"OK1"_s});
        // Key preview was not switched on in this test, so the F3 that no menu took does not reach
        // the hook either.
        QCOMPARE(form->seen, QStringList());
    }

    // A is in no menu, so it is previewed as "A" and then typed. Return fires OK1 and never gets
    // to the preview, which leaves one entry in the list. Once the hook consumes keys, B is kept
    // from the control and its text stays "a".
    void keyPreviewSeesKeysAfterTheMenusBeforeTheControl() {
        form->setKeyPreview(true);
        showForm();
        other->setFocus();
        pressKey(Qt::Key_A);
        pressKey(Qt::Key_Return); // taken by the form's menu first
        QCOMPARE(form->seen, QStringList{u"A"_s});
        QCOMPARE(other->text(), u"a"_s);
        form->consume = true;
        pressKey(Qt::Key_B);
        QCOMPARE(other->text(), u"a"_s);
    }

    void escAndEnterDoNotCloseTheForm() {
        // Without this menu nothing takes Esc or Return before the form does: the focus is outside
        // the panel, so the panel's menu is not asked. Both keys then meet the form's own
        // handling, where a plain QDialog would close on Esc.
        delete formMenu;
        showForm();
        other->setFocus();
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Return);
        QVERIFY(form->isVisible());
    }

    void modalResults_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << 0 << int(QDialog::Accepted);
        QTest::newRow("Cancel") << 1 << int(QDialog::Rejected);
        QTest::newRow("closed by the frame") << 2 << int(QDialog::Rejected);
    }
    void modalResults() {
        QFETCH(int, how);
        QFETCH(int, result);
        // The action has to be registered first, because showModal() does not return until the
        // dialog has ended.
        modal::whenShown([how](QWidget* window) {
            auto* dialog = static_cast<QDialog*>(window);
            if (how == 0)
                dialog->accept();
            else if (how == 1)
                dialog->reject();
            else
                dialog->close();
        });
        QCOMPARE(form->showModal(), result);
        // Failures met while the dialog was up are collected by the driver and have to be fetched
        // here; joining them puts their text into the test's output.
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    void placement() {
        form->setDesignedPosition(QPoint(209, 128));
        showForm();
        // geometry() leaves out the window frame, so the designed position is that of the client
        // area, not of the title bar.
        QCOMPARE(form->geometry().topLeft(), QPoint(209, 128));
        QCOMPARE(form->size(), QSize(300, 200));
        form->hide();
        // The form is hidden and shown again, so the later choice of the screen's centre must
        // replace the designed position.
        form->setScreenCentre();
        showForm();
        const QPoint centre = form->screen()->availableGeometry().center();
        // A distance of 2 leaves room for one pixel of rounding on each axis.
        QVERIFY((form->geometry().center() - centre).manhattanLength() <= 2);
    }

    // In a Qt menu the text after a tab goes into the short-cut column. Key_Return is shown as
    // "Enter", and the separator counts as an action with empty text.
    void popupMenuShowsShortCuts() {
        QStringList texts;
        for (QAction* item : formMenu->actions())
            texts << item->text();
        QCOMPARE(texts,
                 (QStringList{u"&Pesquisar\tF3"_s, QString(), u"OK\tEnter"_s, u"Cancela\tEsc"_s}));
        QCOMPARE(ui::PopupMenu::attachedTo(panel), panelMenu);
        // The edit lies in the panel but has no menu of its own: attachedTo() looks at the given
        // control alone and does not climb to its parents.
        QCOMPARE(ui::PopupMenu::attachedTo(edit), nullptr);
    }

private:
    void showForm() {
        form->show();
        // Short-cuts are looked up from the application's focus, which activation sets.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Through the window, as the keyboard does.
    void pressKey(Qt::Key key) { QTest::keyClick(form->windowHandle(), key); }

    std::unique_ptr<PreviewForm> form;
    ui::Panel* panel = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    ui::PopupMenu* formMenu = nullptr;
    ui::PopupMenu* panelMenu = nullptr;
    QStringList triggered;
};

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
