// The two families of base screens: their tool bars, captions and sizes, the Enter
// convention of each, Esc taking B_Sair's path, closing (cancel result when modal, hidden
// when modeless), the create handler (pending events first, failures reported while the
// screen is still made) and the show handler of derived screens.

#include "ConsultForm.h"
#include "GuardedBinding.h"
#include "ModalDriver.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "PrintDialog.h"
#include "Query.h"
#include "RecordGrid.h"
#include "SingleForm5.h"
#include "SpeedButton.h"
#include "TableView.h"
#include "UiTestDatabase.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject {
public:
    // The counter filters the control's events for as long as it lives. Qt drops the filter when
    // the counter is destroyed, so one on the stack may go before the screen does.
    explicit KeyCounter(QWidget* control) { control->installEventFilter(this); }
    int returns = 0;

protected:
    // Returning false lets the event go on, so counting does not change what the control does with
    // the key. Only Key_Return counts, not the keypad's Key_Enter.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++returns;
        return false;
    }
};

// A consultation screen as a derived screen would make one: a filter panel with two
// edits and a memo, a record grid over a query, its own show and create handlers.
class ConsultScreen : public TF_Consult_Form {
public:
    // The panel is aligned to the top before the grid takes the remaining area. The query gets its
    // statement here but is opened only in FormShow().
    ConsultScreen()
        : query(u"Data_Base"_s) {
        Panel3 = new ui::Panel(u"Panel3"_s, this);
        Panel3->setFixedHeight(87);
        alignTop(Panel3);
        Edit1 = new QLineEdit(Panel3);
        Edit1->setGeometry(92, 6, 58, 21);
        Edit2 = new QLineEdit(Panel3);
        Edit2->setGeometry(92, 31, 58, 21);
        Memo1 = new QPlainTextEdit(Panel3);
        Memo1->setGeometry(240, 6, 200, 60);
        DBGrid1 = new ui::RecordGrid(u"DBGrid1"_s, this);
        alignClient(DBGrid1);
        query.setSql({u"SELECT ID, NOME, VALOR FROM ITEM ORDER BY ID"_s});
        DBGrid1->setDataSet(&query);
        // The chain Edit1, Edit2, Memo1, DBGrid1 is what the Enter tests measure: each expects the
        // focus on the next control of it.
        setTabOrder(Edit1, Edit2);
        setTabOrder(Edit2, Memo1);
        setTabOrder(Memo1, DBGrid1);
    }

    // Leaves a trace on both sides of the possible throw. With failCreate set, steps ends at
    // "create"; without it, the second entry follows.
    void FormCreate(QObject* Sender) override {
        TF_Consult_Form::FormCreate(Sender);
        steps << u"create"_s;
        if (failCreate)
            throw Exception(u"falha na criação"_s);
        steps << u"after the failing step"_s;
    }
    // Closing before opening makes the query read its rows again at each showing, and lets the
    // handler run on a query that is already open.
    void FormShow(QObject* Sender) override {
        TF_Consult_Form::FormShow(Sender);
        steps << u"show"_s;
        query.close();
        query.open();
    }

    // Static because the factory constructs the screen and runs its create handler before the test
    // has a pointer to set anything on. init() puts it back to false.
    static inline bool failCreate = false;
    QStringList steps;
    db::Query query;
    ui::Panel* Panel3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    ui::RecordGrid* DBGrid1;
};

// The second family's screen with a memo and a grid of the suite.
class ListingScreen : public TF_Single_Form5 {
public:
    // The edit and the memo are first made on the form and then moved into the panel, so their
    // geometry counts from the panel's corner. The tab chain Edit1, Memo1, cxGrid1 is set last,
    // once everything is in place.
    ListingScreen()
        : query(u"Data_Base"_s) {
        Edit1 = new QLineEdit(this);
        Memo1 = new QPlainTextEdit(this);
        cxGrid1 = new ui::TableView(u"cxGrid1"_s, this);
        auto* panel = new ui::Panel(u"Panel1"_s, this);
        panel->setFixedHeight(90);
        Edit1->setParent(panel);
        Edit1->setGeometry(8, 8, 100, 21);
        Memo1->setParent(panel);
        Memo1->setGeometry(120, 8, 200, 70);
        alignTop(panel);
        alignClient(cxGrid1);
        cxGrid1->addColumn(u"cxGrid1DBTableView1ID"_s).setFieldName(u"ID"_s);
        query.setSql({u"SELECT ID FROM ITEM WHERE ID <= 5"_s});
        // This class never opens the query itself; the tests here use the grid for its focus and
        // keys, not for its rows.
        cxGrid1->setDataSet(&query);
        setTabOrder(Edit1, Memo1);
        setTabOrder(Memo1, cxGrid1);
    }
    db::Query query;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    ui::TableView* cxGrid1;
};

} // namespace

// Each test makes its own screens through the families' factories and owns them. Failures raised
// in handlers end up in the reported list, where a test can compare them, instead of in a window
// that would wait for someone to close it.
class tst_BaseScreens : public QObject {
    Q_OBJECT

private slots:
    // Clears what the previous test may have left: reported messages, the handler and the failure
    // switch, which is static and would otherwise make later screens fail too.
    void init() {
        reported.clear();
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
        ConsultScreen::failCreate = false;
    }
    // The handler captures this test object, so it must not stay installed once the test is over.
    void cleanup() { ui::setExceptionHandler({}); }

    void firstFamilyLooks() {
        std::unique_ptr<TF_Global_Form> root(TF_Global_Form::create<TF_Global_Form>());
        QCOMPARE(root->windowTitle(), u"<Inserir um Título>"_s);
        QCOMPARE(root->size(), QSize(400, 212));
        // Equal minimum and maximum sizes mean that the root form cannot be resized; the forms
        // derived from it lift that limit, as checked for the single form below.
        QCOMPARE(root->minimumSize(), root->maximumSize());
        QCOMPARE(root->Panel_ToolBar->height(), 37);
        QCOMPARE(root->Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(root->font().pixelSize(), 11);
        savePicture(root.get(), u"TF_Global_Form"_s);

        std::unique_ptr<TF_Single_Form> single(TF_Global_Form::create<TF_Single_Form>());
        QCOMPARE(single->B_Sair->text(), u"&Sair"_s);
        QCOMPARE(single->B_Sair->toolTip(), u"Cerra la pantalla"_s);
        QCOMPARE(single->B_Sair->geometry(), QRect(0, 2, 80, 26));
        QVERIFY(single->B_Sair->font().bold());
        QCOMPARE(single->B_Sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        // In a menu text, what follows the tab is shown as the shortcut but does not bind a key.
        // The next check covers the key itself.
        QCOMPARE(single->Sair1->text(), u"&Salir\tEsc"_s);
        QCOMPARE(ui::PopupMenu::shortCutOf(single->Sair1), QKeySequence(Qt::Key_Escape));
        QVERIFY(single->maximumSize().width() > 400);
        QVERIFY(!(single->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(single->windowFlags() & Qt::WindowMinimizeButtonHint);
        savePicture(single.get(), u"TF_Single_Form"_s);

        std::unique_ptr<TF_Consult_Form> consult(TF_Global_Form::create<TF_Consult_Form>());
        QCOMPARE(consult->windowTitle(), u"F_Consult_Form"_s);
        QCOMPARE(consult->size(), QSize(489, 235));
        QVERIFY(consult->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(consult->B_Sair->geometry(), QRect(0, 0, 80, 26));
        // The bounds run on without gaps: 88 + 75 = 163, 163 + 83 = 246, 246 + 83 = 329. The two
        // hidden buttons keep their places, so showing them moves nothing.
        const std::vector<std::tuple<ui::SpeedButton*, QString, QString, QRect, bool>> buttons{
            {consult->b_legenda, u"&Legenda"_s, QString(), QRect(88, 0, 75, 26), false},
            {consult->b_grafico, u"&Gráfico"_s, u"Exibe gráfico"_s, QRect(163, 0, 83, 26), false},
            {consult->b_detalhe, u"&Detalhes"_s, u"Exibe detalhes"_s, QRect(246, 0, 83, 26), true},
            {consult->b_imprime, u"&Imprime"_s, u"Imprime os dados"_s, QRect(329, 0, 83, 26), true},
        };
        for (const auto& [button, caption, hint, bounds, visible] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->geometry(), bounds);
            // isHidden() tells the button's own state. isVisible() would be false for all four,
            // since the form has not been shown yet.
            QCOMPARE(!button->isHidden(), visible);
        }
        QCOMPARE(consult->ToolButton1->geometry(), QRect(80, 0, 8, 26));
        QVERIFY(consult->PrintDialog1);
        savePicture(consult.get(), u"TF_Consult_Form"_s);
    }

    // The root paints its text white and the single form turns it black again. B_Sair starts at 1,
    // right after the separator of width 1.
    void secondFamilyLooks() {
        std::unique_ptr<TF_Global_Form5> root(TF_Global_Form5::create<TF_Global_Form5>());
        QCOMPARE(root->size(), QSize(398, 210));
        QCOMPARE(root->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(root->Panel_Separator_1->geometry(), QRect(0, 0, 1, 26));
        savePicture(root.get(), u"TF_Global_Form5"_s);

        std::unique_ptr<TF_Single_Form5> single(TF_Global_Form5::create<TF_Single_Form5>());
        QCOMPARE(single->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(single->B_Sair->geometry(), QRect(1, 0, 65, 26));
        QCOMPARE(single->B_Sair->toolTip(), u"Fechar a tela"_s);
        QCOMPARE(single->Sair1->text(), u"&Sair\tEsc"_s);
        savePicture(single.get(), u"TF_Single_Form5"_s);
    }

    // The counter staying at 0 shows that the form takes Enter before the edit gets it, so an
    // edit's own Enter handling never runs in this family's screens.
    void enterInAnEditMovesOnAndTheEditNeverSeesIt() {
        auto screen = showConsult();
        KeyCounter counter(screen->Edit1);
        screen->Edit1->setFocus();
        pressKey(screen.get(), Qt::Key_Return);
        QCOMPARE(counter.returns, 0);
        QCOMPARE(QApplication::focusWidget(), screen->Edit2);
    }

    // The memo's text stays on one line: Enter is taken as "next control" even where it would
    // normally break the line. The second family differs, as its own memo test shows.
    void enterInAFirstFamilyMemoMovesOnToo() {
        auto screen = showConsult();
        screen->Memo1->setFocus();
        QTest::keyClicks(screen->Memo1, u"linha"_s);
        pressKey(screen.get(), Qt::Key_Return);
        QCOMPARE(screen->Memo1->toPlainText(), u"linha"_s);
        QCOMPARE(QApplication::focusWidget(), screen->DBGrid1);
    }

    // The grid has three columns, ID, NOME and VALOR, numbered 0 to 2, so going on from 2 leads
    // back to 0.
    void enterInTheGridSelectsTheNextColumnWrapping_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("first to second") << 0 << 1;
        QTest::newRow("middle to last") << 1 << 2;
        QTest::newRow("last to first") << 2 << 0;
    }
    void enterInTheGridSelectsTheNextColumnWrapping() {
        QFETCH(int, from);
        QFETCH(int, to);
        auto screen = showConsult();
        screen->DBGrid1->setFocus();
        // Record 3 is row 2 of the grid. The later check of that row shows that Enter changes the
        // column and leaves the record alone, also when the column wraps.
        screen->query.setRecNo(3);
        screen->DBGrid1->setSelectedIndex(from);
        KeyCounter counter(screen->DBGrid1);
        pressKey(screen.get(), Qt::Key_Return);
        QCOMPARE(screen->DBGrid1->selectedIndex(), to);
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 2);
        // Unlike an edit, the grid does receive the key, exactly once, and it keeps the focus.
        QCOMPARE(counter.returns, 1);
        QCOMPARE(QApplication::focusWidget(), screen->DBGrid1);
    }

    // Covers three controls in one screen: the memo keeps Enter, the edit passes the focus on, and
    // the grid passes it on as well.
    void enterInASecondFamilyMemoStartsANewLine() {
        std::unique_ptr<ListingScreen> screen(TF_Global_Form5::create<ListingScreen>());
        show(screen.get());
        screen->Memo1->setFocus();
        QTest::keyClicks(screen->Memo1, u"um"_s);
        pressKey(screen.get(), Qt::Key_Return);
        QTest::keyClicks(screen->Memo1, u"dois"_s);
        QCOMPARE(screen->Memo1->toPlainText(), u"um\ndois"_s);
        QCOMPARE(QApplication::focusWidget(), screen->Memo1);
        // A plain edit still moves on, and the suite's grid is not a record grid.
        screen->Edit1->setFocus();
        pressKey(screen.get(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen->Memo1);
        // The grid is last in the tab chain, so moving on from it wraps round to Edit1.
        screen->cxGrid1->setFocus();
        pressKey(screen.get(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen->Edit1);
    }

    void escTakesTheButtonsPathWithItsHandler() {
        auto screen = showConsult();
        int clicks = 0;
        // A derived screen may bind its own handler to B_Sair: Esc reaches it too.
        disconnect(screen->B_Sair, &ui::SpeedButton::clicked, nullptr, nullptr);
        // With all earlier connections of clicked removed, nothing closes the screen any more. Two
        // Esc presses, one from an edit and one from the grid, must therefore give two clicks and
        // a screen still visible; a form that closed directly on Esc would fail the last check.
        connect(screen->B_Sair, &ui::SpeedButton::clicked, this, [&] { ++clicks; });
        screen->Edit2->setFocus();
        pressKey(screen.get(), Qt::Key_Escape);
        screen->DBGrid1->setFocus();
        pressKey(screen.get(), Qt::Key_Escape);
        QCOMPARE(clicks, 2);
        QVERIFY(screen->isVisible());
    }

    // The number picks both the screen's class and the way to close it; only 2 uses the second
    // family.
    void modalScreenClosedReturnsCancel_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("B_Sair") << 0;
        QTest::newRow("Esc in an edit") << 1;
        QTest::newRow("Esc in the grid of the second family") << 2;
        QTest::newRow("the frame") << 3;
    }
    void modalScreenClosedReturnsCancel() {
        QFETCH(int, how);
        std::unique_ptr<ui::Form> screen;
        if (how == 2)
            screen.reset(TF_Global_Form5::create<ListingScreen>());
        else
            screen.reset(TF_Global_Form::create<ConsultScreen>());
        // Registered before showModal(), which returns only when the screen has been closed. The
        // casts rely on the same number that chose the class above, so a new way of closing needs
        // both places changed.
        modal::whenShown([how](QWidget* window) {
            if (how == 0) {
                static_cast<ConsultScreen*>(window)->B_Sair->click();
            } else if (how == 1) {
                static_cast<ConsultScreen*>(window)->Edit1->setFocus();
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            } else if (how == 2) {
                static_cast<ListingScreen*>(window)->cxGrid1->setFocus();
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            } else {
                window->close();
            }
        });
        QCOMPARE(screen->showModal(), int(QDialog::Rejected));
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    // Closing hides the screen but leaves the object to its owner. The QPointer would turn null
    // had the click deleted it.
    void modelessScreenIsHiddenWhenClosed() {
        auto screen = showConsult();
        QPointer<ConsultScreen> alive = screen.get();
        screen->B_Sair->click();
        QVERIFY(!screen->isVisible());
        QVERIFY(alive);
    }

    // The timer is queued before the screen is made, and nothing in the test itself runs the event
    // loop. Finding ran set afterwards means that creation processed the pending events.
    void createHandlerLetsPendingEventsRunFirst() {
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        std::unique_ptr<ConsultScreen> screen(TF_Global_Form::create<ConsultScreen>());
        QVERIFY(ran);
        QCOMPARE(screen->steps, (QStringList{u"create"_s, u"after the failing step"_s}));
    }

    // The exception does not leave create(): the test gets a usable screen and the message lands
    // in reported. Showing it then runs FormShow() as usual, which opens the query.
    void failingCreateHandlerIsReportedAndTheScreenIsMade() {
        ConsultScreen::failCreate = true;
        std::unique_ptr<ConsultScreen> screen(TF_Global_Form::create<ConsultScreen>());
        QCOMPARE(reported, QStringList{u"falha na criação"_s});
        QCOMPARE(screen->steps, QStringList{u"create"_s});
        show(screen.get());
        QCOMPARE(screen->steps, (QStringList{u"create"_s, u"show"_s}));
        QVERIFY(screen->query.isActive());
    }

    // The first showing happens in showConsult(), the second after hide(), hence two entries.
    void showHandlerRunsAtEveryShowing() {
        auto screen = showConsult();
        screen->hide();
        screen->show();
        QCOMPARE(screen->steps.count(u"show"_s), 2);
    }

    void derivedScreenPicture() {
        auto screen = showConsult();
        screen->b_detalhe->hide();
        screen->query.setRecNo(2);
        savePicture(screen.get(), u"TF_Consult_Form-derived"_s);
        std::unique_ptr<ListingScreen> listing(TF_Global_Form5::create<ListingScreen>());
        show(listing.get());
        savePicture(listing.get(), u"TF_Single_Form5-derived"_s);
    }

private:
    // Hands over a screen that has been shown and had its active state waited for, so its query is
    // open and the focus checks can work.
    std::unique_ptr<ConsultScreen> showConsult() {
        std::unique_ptr<ConsultScreen> screen(TF_Global_Form::create<ConsultScreen>());
        show(screen.get());
        return screen;
    }
    // The focus widget is only meaningful in an active window, so the wait comes before any key or
    // focus check. QFAIL returns from this helper alone: the test is marked failed but its
    // remaining lines still run.
    void show(QWidget* screen) {
        screen->show();
        if (!QTest::qWaitForWindowActive(screen))
            QFAIL("the screen did not become active");
    }
    // The key goes to the window rather than to a chosen control, so it reaches whatever has the
    // focus, passing the forms' own key handling and shortcuts on the way as a real key press
    // would.
    void pressKey(QWidget* screen, Qt::Key key) { QTest::keyClick(screen->windowHandle(), key); }
    // Shows the screen if it is not yet visible, which also runs its show handler, and waits until
    // it is exposed so that there is something to capture. Calls come after the checks that need
    // an unshown form.
    void savePicture(QWidget* screen, const QString& name) {
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        modal::savePicture(screen, name);
    }

    // A member, so it exists before the first screen asks for the Data_Base connection and lasts
    // until the last test has finished.
    UiTestDatabase database{40};
    QStringList reported;
};

// Supplies a main() with the QApplication that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_BaseScreens)
#include "tst_basescreens.moc"
