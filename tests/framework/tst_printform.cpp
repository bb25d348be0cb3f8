// The report parameter base: its tool bar and context menu, the print buttons enabled on
// showing, the guard between the buttons and the screen's handlers (the focused field's
// exit handling first, a click while a handler runs dropped silently, failures reported
// and the buttons usable afterwards, the pressed button as Sender), the short-cuts that
// click the buttons, closing, and the Enter convention.

#include "CurrencyEdit.h"
#include "GuardedBinding.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "PrintForm.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A parameter screen as a concrete report screen makes one: a supplier code whose exit
// handler fills its name, a second code, a memo and a check box; one handler serves both
// print buttons and says which one was pressed.
class ParameterScreen : public TF_Print_Form {
public:
    // The fields are children of the panel, so Qt's parent ownership deletes them with the screen
    // and the raw pointers below need no cleanup.
    ParameterScreen() {
        setObjectName(u"F_Parametros"_s);
        auto* panel = new ui::Panel(u"Panel1"_s, this);
        alignClient(panel);
        Edit1 = new ui::CurrencyEdit(u"Edit1"_s, panel);
        Edit1->setDisplayFormat(u"0"_s);
        Edit1->setGeometry(92, 10, 58, 21);
        Label3 = new QLabel(u"< Todos >"_s, panel);
        Label3->setGeometry(160, 12, 200, 17);
        Edit2 = new ui::CurrencyEdit(u"Edit2"_s, panel);
        Edit2->setDisplayFormat(u"0"_s);
        Edit2->setGeometry(92, 36, 58, 21);
        Memo1 = new QPlainTextEdit(panel);
        Memo1->setGeometry(92, 62, 200, 50);
        CheckBox1 = new QCheckBox(u"Imprimir notas sem itens"_s, panel);
        CheckBox1->setGeometry(92, 118, 200, 17);
        // The chain runs Edit1, Edit2, Memo1, CheckBox1. The Enter tests depend on this order, so
        // a new field must be linked in here and their rows adjusted.
        setTabOrder(Edit1, Edit2);
        setTabOrder(Edit2, Memo1);
        setTabOrder(Memo1, CheckBox1);
        // The exit handler is what turns the code into a name. It runs on leaving the field and
        // not while typing, which lets a test see whether the exit came before the print handler.
        connect(Edit1, &ui::CurrencyEdit::exited, this, ui::guarded([this] { Edit1Exit(Edit1); }));
        // Counting is all this exit does, so a test can tell how many times the field was really
        // left.
        connect(Edit2, &ui::CurrencyEdit::exited, this, [this] { ++edit2Exits; });
        // Sends the print button to the preview handler as well. From then on only Sender tells
        // the two buttons apart.
        bindClick(B_Imprime, [this](QObject* Sender) { B_VisualizaClick(Sender); });
    }

    void Edit1Exit(QObject*) {
        const int code = int(Edit1->value());
        Label3->setText(code ? u"FORNECEDOR %1"_s.arg(code) : u"< Todos >"_s);
    }

    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form::B_VisualizaClick(Sender);
        // The run is recorded before the hook is called, so a hook that throws still leaves its
        // entry. The hook is emptied by the exchange before it is invoked, so it acts once and a
        // later click runs plainly, even after a throw.
        runs << Sender->objectName() + u": "_s + Label3->text();
        if (during)
            std::exchange(during, {})();
    }

    // What the handler does the next time it runs, after recording the run.
    std::function<void()> during;
    // One entry for each run, made of the pressed button's name and the label text at that moment,
    // such as "B_Imprime: FORNECEDOR 42".
    QStringList runs;
    int edit2Exits = 0;
    ui::CurrencyEdit* Edit1;
    QLabel* Label3;
    ui::CurrencyEdit* Edit2;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox1;
};

// A screen with a handler of its own for each button.
class TwoHandlerScreen : public TF_Print_Form {
public:
    // The word in front names the handler and the object name names the button, so a button wired
    // to the wrong handler would show up as a mismatched pair.
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form::B_VisualizaClick(Sender);
        runs << u"preview by "_s + Sender->objectName();
    }
    void B_ImprimeClick(QObject* Sender) override {
        TF_Print_Form::B_ImprimeClick(Sender);
        runs << u"print by "_s + Sender->objectName();
    }
    QStringList runs;
};

} // namespace

// Qt Test calls init and cleanup around each test row, and a slot ending in _data supplies the
// rows for the test of the same name. Failures that reach the exception handler collect in a list,
// which the tests compare with what they expect.
class tst_PrintForm : public QObject {
    Q_OBJECT

private slots:
    void init() {
        reported.clear();
        // The handler captures this test object and stores messages instead of showing them, so a
        // test can compare exactly what was reported.
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    void cleanup() {
        // Removed before the comparison below, because a failing QCOMPARE returns at once and
        // would leave the handler installed.
        ui::setExceptionHandler({});
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    void looks() {
        std::unique_ptr<TF_Print_Form> screen(TF_Print_Form::create<TF_Print_Form>());
        QCOMPARE(screen->objectName(), u"F_Print_Form"_s);
        QCOMPARE(screen->windowTitle(), u"Relatorio"_s);
        QCOMPARE(screen->size(), QSize(467, 199));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(screen->minimumSize(), screen->maximumSize());
        QVERIFY(screen->windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(!(screen->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(screen->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(screen->keyPreview());
        QCOMPARE(screen->Panel_ToolBar->height(), 37);
        QCOMPARE(screen->font().pixelSize(), 11);
        // The last number is the left edge. Each button is 80 wide, so the second starts at 80 and
        // ends at 160; the third starts at 168, leaving the 8 pixels that ToolButton7 fills.
        const std::vector<std::tuple<ui::SpeedButton*, QString, QString, int>> buttons{
            {screen->B_Visualiza, u"&Visualiza"_s, u"Exibe o relatório no vídeo"_s, 0},
            {screen->B_Imprime, u"&Imprime"_s, u"Imprime o relatório"_s, 80},
            {screen->B_Sair, u"&Sair"_s, u"Fecha a tela"_s, 168},
        };
        for (const auto& [button, caption, hint, left] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->geometry(), QRect(left, 0, 80, 26));
            QVERIFY(button->font().bold());
            QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        }
        QCOMPARE(screen->ToolButton7->geometry(), QRect(160, 0, 8, 26));
        QCOMPARE(ui::PopupMenu::attachedTo(screen.get()), screen->PopupMenu1);
        QCOMPARE(
            screen->PopupMenu1->actions(),
            (QList<QAction*>{screen->Visualiza1, screen->Imprime1, screen->N1, screen->Sair1}));
        QVERIFY(screen->N1->isSeparator());
        // Qt menus show the text after the tab in the short-cut column, so the key is part of the
        // caption here and is checked separately as a key sequence below.
        QCOMPARE(screen->Visualiza1->text(), u"&Visualiza\tCtrl+L"_s);
        QCOMPARE(ui::PopupMenu::shortCutOf(screen->Visualiza1), QKeySequence(u"Ctrl+L"_s));
        QCOMPARE(ui::PopupMenu::shortCutOf(screen->Imprime1), QKeySequence(u"Ctrl+P"_s));
        QCOMPARE(ui::PopupMenu::shortCutOf(screen->Sair1), QKeySequence(Qt::Key_Escape));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        modal::savePicture(screen.get(), u"TF_Print_Form"_s);
    }

    void printButtonsAreEnabledOnShowing() {
        std::unique_ptr<ParameterScreen> screen(TF_Print_Form::create<ParameterScreen>());
        // Both are switched off before the first showing, so finding them enabled afterwards can
        // only come from the showing itself.
        screen->B_Visualiza->setEnabled(false);
        screen->B_Imprime->setEnabled(false);
        show(screen.get());
        QVERIFY(screen->B_Visualiza->isEnabled());
        QVERIFY(screen->B_Imprime->isEnabled());
    }

    // Also: the field that had the focus is left, and its exit handler has filled the
    // name, before the handler runs; one handler serves both buttons, told apart by Sender.
    void eachWayReachesTheHandlerAfterTheFieldIsLeft_data() {
        // The way travels as a plain int, which Qt Test can store without registering the private
        // enum, and is cast back when fetched.
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("run");
        QTest::newRow("B_Visualiza") << int(Way::PreviewButton) << u"B_Visualiza: FORNECEDOR 42"_s;
        QTest::newRow("B_Imprime") << int(Way::PrintButton) << u"B_Imprime: FORNECEDOR 42"_s;
        QTest::newRow("Ctrl+L") << int(Way::PreviewKey) << u"B_Visualiza: FORNECEDOR 42"_s;
        QTest::newRow("Ctrl+P") << int(Way::PrintKey) << u"B_Imprime: FORNECEDOR 42"_s;
    }
    void eachWayReachesTheHandlerAfterTheFieldIsLeft() {
        QFETCH(int, way);
        QFETCH(QString, run);
        auto screen = showParameters();
        screen->Edit1->setFocus();
        QTest::keyClicks(screen->Edit1, u"42"_s);
        // Typing alone must not fill the name. This makes the "FORNECEDOR 42" in the recorded run
        // proof that the exit handler ran in between.
        QCOMPARE(screen->Label3->text(), u"< Todos >"_s);
        press(*screen, Way(way));
        QCOMPARE(screen->runs, QStringList{run});
        // Holds for the short-cuts too, although a key press by itself does not move the focus.
        QVERIFY(!screen->Edit1->hasFocus());
        QCOMPARE(reported, QStringList());
    }

    void eachButtonReachesItsOwnHandlerByDefault() {
        std::unique_ptr<TwoHandlerScreen> screen(TF_Print_Form::create<TwoHandlerScreen>());
        show(screen.get());
        // Print is clicked before preview, so the expected list checks both the pairing and the
        // order of the runs.
        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
        QCOMPARE(screen->runs, (QStringList{u"print by B_Imprime"_s, u"preview by B_Visualiza"_s}));
    }

    void disabledButtonIgnoresItsShortCut() {
        auto screen = showParameters();
        // Must come after showing, since showing enables the print buttons again.
        screen->B_Imprime->setEnabled(false);
        press(*screen, Way::PrintKey);
        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QCOMPARE(screen->runs, QStringList());
        // The other short-cut still works, so the empty list above is due to the disabled button
        // and not to keys failing to arrive.
        press(*screen, Way::PreviewKey);
        QCOMPARE(screen->runs, QStringList{u"B_Visualiza: < Todos >"_s});
    }

    // While the handler runs it lets events be processed, and the operator presses either
    // button or its short-cut: nothing runs and nothing is shown, though each click still
    // takes the focus from the field that has it. Afterwards the buttons work again.
    void clickWhileTheHandlerRunsIsDropped_data() {
        QTest::addColumn<bool>("modalWindow");
        QTest::newRow("events processed by the handler") << false;
        QTest::newRow("modal window shown by the handler") << true;
    }
    void clickWhileTheHandlerRunsIsDropped() {
        QFETCH(bool, modalWindow);
        auto screen = showParameters();
        modal::Guard unexpectedWindows;
        // The hook is stored inside the screen, so it captures a plain pointer; the unique_ptr in
        // the test stays the owner and outlives the call.
        ParameterScreen* s = screen.get();
        if (modalWindow) {
            screen->during = [s] {
                ui::Form window(s);
                window.setObjectName(u"F_Janela"_s);
                auto* edit = new QLineEdit(&window);
                edit->setFocus();
                // Registered before showModal, which blocks until the window is closed; the clicks
                // have to happen from inside that wait.
                modal::whenShown([s](QWidget* shown) {
                    // A modal window blocks mouse and keyboard input to the screen behind it, so
                    // the buttons and menu items are activated by direct calls instead of
                    // simulated input.
                    s->B_Imprime->click();
                    s->B_Visualiza->click();
                    s->Visualiza1->trigger();
                    s->Imprime1->trigger();
                    // Accepting ends showModal, which lets the hook and then the print handler
                    // return.
                    static_cast<QDialog*>(shown)->accept();
                });
                window.showModal();
            };
        } else {
            screen->during = [s] {
                // Puts the focus in a field with an exit counter, so the dropped clicks have
                // something to leave.
                s->Edit2->setFocus();
                QEventLoop loop;
                // Queued so that the clicks run once the loop is running. Called directly, quit
                // would come before exec and have no effect, and the loop would then wait for
                // ever. The loop is captured by reference, which holds because exec returns only
                // after quit.
                QMetaObject::invokeMethod(
                    s,
                    [s, &loop] {
                        QTest::mouseClick(s->B_Imprime, Qt::LeftButton);
                        QTest::mouseClick(s->B_Visualiza, Qt::LeftButton);
                        QTest::keyClick(s->windowHandle(), Qt::Key_L, Qt::ControlModifier);
                        QTest::keyClick(s->windowHandle(), Qt::Key_P, Qt::ControlModifier);
                        loop.quit();
                    },
                    Qt::QueuedConnection);
                loop.exec();
            };
        }
        // This click returns only when the handler and its hook are done, so the checks below see
        // the state after all the nested presses.
        QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
        QCOMPARE(screen->runs, QStringList{u"B_Visualiza: < Todos >"_s});
        // An emptied hook shows that the nested presses were really attempted; without this the
        // single run above could also mean that the hook was never reached. The one exit of Edit2
        // comes from the first dropped click that took its focus.
        QVERIFY(!screen->during);
        if (!modalWindow)
            QCOMPARE(screen->edit2Exits, 1);
        QCOMPARE(reported, QStringList());

        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QCOMPARE(screen->runs.size(), 2);
        QCOMPARE(screen->runs.last(), u"B_Imprime: < Todos >"_s);
    }

    void failingHandlerLeavesBothButtonsUsable_data() {
        // An EAbort is expected to end the handler with nothing reported, while an ordinary
        // Exception must deliver its message once.
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("silent abort after its own message") << true << QStringList();
        QTest::newRow("failure") << false << QStringList{u"falha no relatório"_s};
    }
    void failingHandlerLeavesBothButtonsUsable() {
        QFETCH(bool, silent);
        QFETCH(QStringList, shown);
        auto screen = showParameters();
        screen->during = [silent] {
            if (silent)
                throw EAbort();
            throw Exception(u"falha no relatório"_s);
        };
        // The first click throws. The hook is already emptied by then, so the two clicks that
        // follow run through normally.
        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QCOMPARE(reported, shown);
        QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
        QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
        // Three entries for three clicks: the failed run counts, because it was recorded before
        // the throw.
        QCOMPARE(screen->runs, (QStringList{u"B_Imprime: < Todos >"_s, u"B_Imprime: < Todos >"_s,
                                            u"B_Visualiza: < Todos >"_s}));
        // Compared again to show that the later clicks added no further report.
        QCOMPARE(reported, shown);
    }

    void closingReturnsCancel_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("B_Sair") << false;
        QTest::newRow("Esc in a field") << true;
    }
    void closingReturnsCancel() {
        QFETCH(bool, byEsc);
        // Not shown beforehand, because showModal does the showing and its return value is what is
        // tested.
        std::unique_ptr<ParameterScreen> screen(TF_Print_Form::create<ParameterScreen>());
        modal::whenShown([byEsc](QWidget* window) {
            auto* s = static_cast<ParameterScreen*>(window);
            if (byEsc) {
                // Esc has to work while a field has the focus, not just on an idle window.
                s->Edit2->setFocus();
                QTest::keyClick(s->windowHandle(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(s->B_Sair, Qt::LeftButton);
            }
        });
        // The callback closes the screen from within this call. Both ways must give Rejected, and
        // no print handler may have run.
        QCOMPARE(screen->showModal(), int(QDialog::Rejected));
        QCOMPARE(screen->runs, QStringList());
    }

    void enterMovesToTheNextField_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("code edit") << u"Edit1"_s << u"Edit2"_s;
        // A QPlainTextEdit would normally insert a line break on Return, so this row proves that
        // the screen takes the key first.
        QTest::newRow("memo, which gets no new line") << u"Memo1"_s << u"CheckBox1"_s;
        QTest::newRow("last field wraps to the first") << u"CheckBox1"_s << u"Edit1"_s;
    }
    void enterMovesToTheNextField() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        auto screen = showParameters();
        const QMap<QString, QWidget*> fields{{u"Edit1"_s, screen->Edit1},
                                             {u"Edit2"_s, screen->Edit2},
                                             {u"Memo1"_s, screen->Memo1},
                                             {u"CheckBox1"_s, screen->CheckBox1}};
        // The names in the rows must match the keys of this map; an unknown name would yield a
        // null pointer.
        fields[from]->setFocus();
        QTest::keyClick(screen->windowHandle(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fields[to]);
        // Checked for all rows, though it matters when the focus starts in the memo. The empty run
        // list below shows that Enter does not press a print button.
        QCOMPARE(screen->Memo1->toPlainText(), QString());
        QCOMPARE(screen->runs, QStringList());
    }

    void derivedScreenPicture() {
        auto screen = showParameters();
        screen->Edit1->setFocus();
        QTest::keyClicks(screen->Edit1, u"42"_s);
        // Leaving Edit1 fills in the supplier name, so the picture shows the screen with
        // "FORNECEDOR 42" and the focus in the second field.
        screen->Edit2->setFocus();
        modal::savePicture(screen.get(), u"TF_Print_Form-derived"_s);
    }

private:
    enum class Way { PreviewButton, PrintButton, PreviewKey, PrintKey };

    // Mouse clicks go to the button itself, but keys go to the window, so the short-cut has to
    // find its button the way it does for an operator.
    void press(ParameterScreen& screen, Way way) {
        switch (way) {
        case Way::PreviewButton:
            QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
            break;
        case Way::PrintButton:
            QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
            break;
        case Way::PreviewKey:
            QTest::keyClick(screen.windowHandle(), Qt::Key_L, Qt::ControlModifier);
            break;
        case Way::PrintKey:
            QTest::keyClick(screen.windowHandle(), Qt::Key_P, Qt::ControlModifier);
            break;
        }
    }

    // Hands over an active screen with nothing typed; the caller owns it and it is destroyed at
    // the end of the test.
    std::unique_ptr<ParameterScreen> showParameters() {
        std::unique_ptr<ParameterScreen> screen(TF_Print_Form::create<ParameterScreen>());
        show(screen.get());
        return screen;
    }
    // Waits until the window is active, not merely visible, since keyboard focus and focus changes
    // depend on an active window.
    void show(QWidget* screen) {
        screen->show();
        if (!QTest::qWaitForWindowActive(screen))
            QFAIL("the screen did not become active");
    }

    // Messages of the exceptions passed to the handler that init installs, emptied before each
    // test row.
    QStringList reported;
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PrintForm)
#include "tst_printform.moc"
