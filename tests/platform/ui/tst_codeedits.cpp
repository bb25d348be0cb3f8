// The numeric code edit and the date edit: display patterns, what can be typed, the value
// while typing, leaving the edit, keys a handler swallows; empty dates, masked input,
// invalid text, the drop-down calendar.

#include "CurrencyEdit.h"
#include "DateEdit.h"
#include "Fonts.h"
#include "ModalDriver.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Each test gets a new window with a code edit, a date edit and a plain line edit. The plain one
// is where the focus rests and where it goes when a test leaves an edit, which is what triggers
// formatting, checking and the exited signals.
class tst_CodeEdits : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->setFont(ui::defaultScreenFont());
        auto* layout = new QVBoxLayout(window.get());
        code = new ui::CurrencyEdit(u"Edit1"_s, window.get());
        code->setDisplayFormat(u"0"_s);
        date = new ui::DateEdit(u"TarvikDateTimeEdit1"_s, window.get());
        other = new QLineEdit(window.get());
        layout->addWidget(code);
        layout->addWidget(date);
        layout->addWidget(other);
        window->show();
        // Focus changes reach the edits only while their window is active, so each test waits for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Starting on the plain edit makes a later setFocus() on the code or date edit a real
        // entry.
        other->setFocus();
    }
    void cleanup() { window.reset(); }

    void codeShowsItsPatternUnlessTyping_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typing");
        QTest::newRow("whole number") << u"0"_s << 12.0 << u"12"_s << u"12"_s;
        // Display rounding must not hide the value: 12.6 is shown as 13, and entering the edit
        // brings back 12,6.
        QTest::newRow("rounded for display") << u"0"_s << 12.6 << u"13"_s << u"12,6"_s;
        // The pattern is written with a comma for thousands and a point for decimals, while the
        // text shown uses them the other way round.
        QTest::newRow("thousands") << u",0.00"_s << 1234.5 << u"1.234,50"_s << u"1234,5"_s;
        QTest::newRow("zero") << u"0"_s << 0.0 << u"0"_s << u"0"_s;
        QTest::newRow("negative") << u"0"_s << -4.0 << u"-4"_s << u"-4"_s;
    }
    void codeShowsItsPatternUnlessTyping() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, typing);
        code->setDisplayFormat(pattern);
        code->setValue(value);
        QCOMPARE(code->text(), shown);
        code->setFocus();
        QCOMPARE(code->text(), typing);
        other->setFocus();
        QCOMPARE(code->text(), shown);
        // Passing through the edit without typing must not write the rounded text back: with 12.6
        // the text returns to 13 and the value stays 12.6.
        QCOMPARE(code->value(), value);
    }

    void onlyNumbersCanBeTyped() {
        code->setFocus();
        // The letters and the second comma are refused one by one while the other keys go in,
        // which leaves 12,53-. A minus is taken even at the end, so what can be typed is wider
        // than what is a number.
        QTest::keyClicks(code, u"1a2,5x,3-"_s);
        QCOMPARE(code->text(), u"12,53-"_s);
        code->clear();
        QTest::keyClicks(code, u"-42"_s);
        QCOMPARE(code->value(), -42.0);
    }

    void valueIsWhatIsTypedEvenBeforeLeaving() {
        code->setFocus();
        QTest::keyClicks(code, u"77"_s);
        // The value is read with the focus still in the edit, so it must come from the current
        // text and not wait for the exit. An empty text counts as 0.
        QCOMPARE(code->value(), 77.0);
        code->clear();
        QCOMPARE(code->value(), 0.0);
    }

    void leavingTellsExit() {
        QSignalSpy exited(code, &ui::CurrencyEdit::exited);
        code->setFocus();
        QTest::keyClicks(code, u"5"_s);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(exited.count(), 1);
        QCOMPARE(code->value(), 5.0);
        QCOMPARE(code->text(), u"5"_s);
    }

    // A typed number leaves the edit as its pattern shows it, and that is its value.
    void typedDecimalsAreWhatIsShown_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("whole code") << u"0"_s << u"1,5"_s << u"2"_s << 2.0;
        // Halves round away from zero: 1,5 becomes 2 and -2,5 becomes -3.
        QTest::newRow("negative whole code") << u"0"_s << u"-2,5"_s << u"-3"_s << -3.0;
        // Typed text is rounded in the value too: 1234,567 leaves 1234.57, not 1234.567. This
        // differs from a value set by code, which keeps its decimals.
        QTest::newRow("two decimals") << u",0.00"_s << u"1234,567"_s << u"1.234,57"_s << 1234.57;
        QTest::newRow("within the decimals") << u",0.00"_s << u"7,5"_s << u"7,50"_s << 7.5;
    }
    void typedDecimalsAreWhatIsShown() {
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        code->setDisplayFormat(pattern);
        code->setFocus();
        // With everything selected, the first key replaces the text already there instead of
        // adding to it.
        code->selectAll();
        QTest::keyClicks(code, typed);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(code->text(), shown);
        QCOMPARE(code->value(), value);
    }

    void keyDownHandlerMaySwallowTheKey() {
        int f3 = 0;
        // The key comes by reference, and a handler that sets it to 0 keeps the edit from acting
        // on it. So the 7 of "172" never arrives and the text is 12.
        connect(code, &ui::CurrencyEdit::keyDown, this, [&](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3) {
                ++f3;
                key = 0;
            }
            if (key == Qt::Key_7)
                key = 0;
        });
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClicks(code, u"172"_s);
        QCOMPARE(f3, 1);
        QCOMPARE(code->text(), u"12"_s);
    }

    void dateCanBeEmpty() {
        QVERIFY(date->date().isNull());
        date->setDate(QDate(2025, 3, 14));
        QCOMPARE(date->editor()->text(), u"14/03/2025"_s);
        QCOMPARE(date->date(), QDate(2025, 3, 14));
        date->clear();
        QVERIFY(date->date().isNull());
        // displayText() includes the blanks and separators of the input mask, which is how an
        // empty date looks on screen.
        QCOMPARE(date->editor()->displayText(), u"  /  /    "_s);
    }

    void typedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("whole date") << u"01022025"_s << QDate(2025, 2, 1);
        // The mask supplies the slashes, so only digits are typed, and a letter is refused without
        // using up a position: "ab14032024" still fills 14/03/2024.
        QTest::newRow("letters are not taken") << u"ab14032024"_s << QDate(2024, 3, 14);
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        date->setDate(QDate(2025, 3, 14));
        date->setFocus();
        date->editor()->selectAll();
        // Backspace removes the selected date, and home() puts the cursor on the first mask
        // position. Without it the digits could start in the middle of the date.
        QTest::keyClick(date->editor(), Qt::Key_Backspace);
        date->editor()->home(false);
        QTest::keyClicks(date->editor(), typed);
        QSignalSpy exited(date, &ui::DateEdit::exited);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(date->date(), expected);
        QCOMPARE(date->editor()->text(), expected.toString(u"dd/MM/yyyy"_s));
        QCOMPARE(exited.count(), 1);
    }

    // Text that is no date is not silently replaced: the operator is told what was typed
    // (without the mask's blanks) and stays there.
    void impossibleDateIsTold_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::newRow("impossible day") << u"31022026"_s << u"31/02/2026"_s;
        // Four digits fill only day and month. The message and the edit's text both give 15/11/
        // without the blanks left for the year.
        QTest::newRow("half-typed") << u"1511"_s << u"15/11/"_s;
    }
    void impossibleDateIsTold() {
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        date->setDate(QDate(2025, 3, 14));
        date->setFocus();
        date->editor()->selectAll();
        QTest::keyClick(date->editor(), Qt::Key_Backspace);
        date->editor()->home(false);
        QTest::keyClicks(date->editor(), keys);
        QSignalSpy exited(date, &ui::DateEdit::exited);
        QStringList messages;
        // The action is queued before the focus moves, because that move is what brings up the
        // message, and a modal message needs something to close it.
        modal::whenShown([&](QWidget* box) {
            messages << modal::messageText(box);
            modal::savePicture(window.get(), u"impossible-date"_s);
            modal::savePicture(box, u"impossible-date-message"_s);
            box->close();
        });
        other->setFocus(Qt::TabFocusReason);
        // Waits for the action to be taken, as the message may come only after setFocus() has
        // returned.
        QTRY_VERIFY(!modal::hasPendingActions());
        QCOMPARE(modal::takeFailures(), QStringList());
        QCOMPARE(messages, QStringList{typed + u" não é uma data válida."_s});
        // A refused exit leaves two states side by side: the editor keeps the focus and the wrong
        // text, while date() still returns the last valid date, 14/03/2025. No exited signal is
        // sent, so a handler never sees the half-made change.
        QCOMPARE(window->focusWidget(), date->editor());
        QCOMPARE(date->editor()->text(), typed);
        QVERIFY(!date->showsADate());
        QCOMPARE(date->date(), QDate(2025, 3, 14));
        QCOMPARE(exited.count(), 0);
    }

    // The buttons speak the language handed over, as the calendar's names do.
    void calendarPicksTodayOrClears_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Portuguese") << 1 << QStringList{u"Hoje"_s, u"Limpar"_s};
        QTest::newRow("Spanish") << 2 << QStringList{u"Hoy"_s, u"Borrar"_s};
        QTest::newRow("English") << 3 << QStringList{u"Today"_s, u"Clear"_s};
    }
    void calendarPicksTodayOrClears() {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        ui::QtTranslations translations;
        // The language is set before the calendar opens, and `translations` lives to the end of
        // the test, so both openings use it.
        translations.setLanguage(language);
        date->setDate(QDate(2020, 1, 1));
        date->dropDown();
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        modal::savePicture(popup, u"date-edit-calendar"_s);
        auto buttons = popup->findChildren<QPushButton*>();
        // The buttons are told apart by their order alone: the first picks today and the second
        // clears. A new button, or another order, breaks the clicks below.
        QCOMPARE(buttons.size(), 2);
        QCOMPARE((QStringList{buttons[0]->text(), buttons[1]->text()}), texts);
        buttons[0]->click();
        QCOMPARE(date->date(), QDate::currentDate());
        date->dropDown();
        // The calendar is opened again and its popup looked up anew, since a click on a button
        // ends the first one.
        QApplication::activePopupWidget()->findChildren<QPushButton*>()[1]->click();
        QVERIFY(date->date().isNull());
    }

    void dropDownButtonTakesNoFocus() {
        QCOMPARE(date->dropDownButton()->focusPolicy(), Qt::NoFocus);
        date->setFocus();
        // Focus given to the date edit lands on its inner line edit, where the keys are handled.
        QCOMPARE(QApplication::focusWidget(), date->editor());
    }

private:
    // The window owns the three edits as their parent, so the plain pointers are valid only
    // between init() and cleanup().
    std::unique_ptr<QWidget> window;
    ui::CurrencyEdit* code = nullptr;
    ui::DateEdit* date = nullptr;
    QLineEdit* other = nullptr;
};

QTEST_MAIN(tst_CodeEdits)
#include "tst_codeedits.moc"
