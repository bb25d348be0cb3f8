// The numeric edit: parsing, the key filter, entering and leaving with the range check,
// the click selection and the formatted painting. Regional settings are pt_BR: decimal
// separator ",", thousands separator ".".

#include "NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

// Counts beeps instead of sounding them.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    // Public because focusBox() resets it and the tests read it back. A key may add one beep, so
    // the tables give the number of refused keys, not just whether a key was refused.
    int beeps = 0;

protected:
    // Does not call the base method, so a run stays silent and the counter is the one trace of a
    // beep.
    void beep() override { ++beeps; }
};

// A window with the box and another control the focus can move to.
struct Form {
    // The order at the end matters. The window is shown and activated before `other` takes the
    // focus, so a test starts with the box unfocused and sees its first entry happen. The fixed
    // width of 160 leaves room for the short texts of the tables, because typing is also limited
    // by the width of the box.
    Form() {
        auto* layout = new QVBoxLayout(&window);
        box = new CountingNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setFixedWidth(160);
        window.show();
        window.activateWindow();
        other->setFocus();
    }

    // To be checked first in each test that uses a Form. hasFocus() is true only in the active
    // window, and activation comes from the window system with a delay, so without the wait the
    // focus checks would depend on timing.
    bool ready() { return QTest::qWaitForWindowActive(&window) && other->hasFocus(); }

    // The box focused, holding `text` with the caret at `caret` or `length` characters
    // selected from it.
    void focusBox(const QString& text, int caret, int length = 0) {
        // Focus first, text second. Entering the box rewrites its text, so "12" set beforehand
        // would turn into "12,00" under two decimals and the caret positions of the tables would
        // no longer fit.
        box->setFocus();
        box->setText(text);
        // With a selection the caret ends up behind the selected characters, at `caret + length`,
        // not at `caret`.
        if (length > 0)
            box->setSelection(caret, length);
        else
            box->setCursorPosition(caret);
        // Drops what the preparation may have counted, so that a test sees the beeps of its own
        // keys.
        box->beeps = 0;
    }

    // Owns the two controls below as its children. They are plain pointers that become invalid
    // with the window and must not be deleted separately.
    QWidget window;
    CountingNumEdit* box;
    QLineEdit* other;
};

// Types `keys`: printable characters as they are, "\r" Enter, "\b" Backspace, and
// "^X" for Ctrl+X.
void typeKeys(QWidget* widget, const QString& keys) {
    // Sends one click per key. The letter after "^" is consumed by the `++i` inside the branch and
    // is not typed again.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        // A "^" at the very end has no letter to go with and is typed as an ordinary character.
        if (c == u'^' && i + 1 < keys.size()) {
            // Counts from A: for "^C" the distance is 2, which gives Key_C. The letter has to be a
            // capital from A to Z, since anything else lands on an unrelated key code.
            const auto key = Qt::Key(Qt::Key_A + (keys.at(++i).unicode() - u'A'));
            QTest::keyClick(widget, key, Qt::ControlModifier);
        } else {
            // Narrows to one byte, so `keys` has to stay within ASCII.
            QTest::keyClick(widget, char(c.unicode()));
        }
    }
}

// Paints the widget off screen at its own size. A new QImage holds undefined pixels, so it is
// filled first; otherwise spots the widget leaves unpainted could differ between two pictures that
// ought to be equal.
QImage rendered(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

} // namespace

class tst_NumEdit : public QObject {
    Q_OBJECT

private slots:
    // The rules behind the rows: digits count, the first comma starts the fraction, and a minus
    // counts at the front. Everything else is skipped, not treated as an error. In "-1.234,5" the
    // period is skipped and the comma divides, which gives -1234.5; in "1,2,3" the second comma is
    // skipped and the 3 still joins the fraction, which gives 1.23.
    void valueParsesDigitsAndTheFirstSeparator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("lone minus") << u"-"_qs << 0.0;
        QTest::newRow("negative with separators") << u"-1.234,5"_qs << -1234.5;
        QTest::newRow("second separator ignored") << u"1,2,3"_qs << 1.23;
        QTest::newRow("other characters ignored") << u" 1a2 3"_qs << 123.0;
        QTest::newRow("minus inside ignored") << u"12-3"_qs << 123.0;
        QTest::newRow("trailing separator") << u"12,"_qs << 12.0;
        QTest::newRow("leading separator") << u",5"_qs << 0.5;
    }
    void valueParsesDigitsAndTheFirstSeparator() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // Never shown or focused: value() works from the text alone, and no entering rewrites that
        // text before it is parsed.
        TNumEdit box;
        box.setText(text);
        QCOMPARE(box.value(), expected);
    }

    // `text` is what the edit holds, without thousands separators whatever the setting. `painted`
    // is what formattedText() makes of it, where the separators setting counts.
    void valueShowsInFixedAndNumberNotation_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separators");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("painted");
        QTest::newRow("two decimals with separators")
            << 2 << true << 1234.5 << u"1234,50"_qs << u"1.234,50"_qs;
        QTest::newRow("two decimals without separators")
            << 2 << false << 1234.5 << u"1234,50"_qs << u"1234,50"_qs;
        // The value ends in exactly one eighth, which a double holds without error, so this is a
        // true tie at the third decimal. It rounds away from zero to ,13; rounding half to even
        // would give ,12.
        QTest::newRow("negative") << 2 << true << -1234567.125 << u"-1234567,13"_qs
                                  << u"-1.234.567,13"_qs;
        QTest::newRow("no decimals") << 0 << true << 1234567.0 << u"1234567"_qs << u"1.234.567"_qs;
        QTest::newRow("zero") << 2 << true << 0.0 << u"0,00"_qs << u"0,00"_qs;
        // The grouping has to carry through all 19 digits: a single 1 followed by six groups of
        // three zeros.
        QTest::newRow("nineteen integer digits")
            << 2 << true << 1e18 << u"1000000000000000000,00"_qs
            << u"1.000.000.000.000.000.000,00"_qs;
        QTest::newRow("nineteen negative integer digits")
            << 0 << true << -1e18 << u"-1000000000000000000"_qs << u"-1.000.000.000.000.000.000"_qs;
    }
    void valueShowsInFixedAndNumberNotation() {
        QFETCH(int, decimals);
        QFETCH(bool, separators);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, painted);
        TNumEdit box;
        // The test column is an int, while the setter takes a quint8, so the table values must
        // stay between 0 and 255.
        box.setDecimals(quint8(decimals));
        box.setShowSeparator(separators);
        box.setValue(value);
        QCOMPARE(box.text(), text);
        QCOMPARE(box.formattedText(), painted);
    }

    // What setValue writes, value() reads back, however large the number.
    void hugeValuesReadBack_data() {
        // 1e25 is beyond the range of 64-bit integers and the largest double has 309 integer
        // digits, so neither writing nor parsing may pass through an integer type or a short
        // buffer.
        QTest::addColumn<double>("value");
        QTest::newRow("1e18") << 1e18;
        QTest::newRow("-1e18") << -1e18;
        QTest::newRow("1e25") << 1e25;
        QTest::newRow("largest double") << std::numeric_limits<double>::max();
    }
    void hugeValuesReadBack() {
        QFETCH(double, value);
        TNumEdit box;
        box.setValue(value);
        QCOMPARE(box.value(), value);
    }

    // A value set wider than the box is not held to its width: a key that would take it past
    // what a double holds is refused, so the text always reads back.
    void keysNeverTakeAHugeValuePastADouble() {
        // 2.5e307 has 308 digits. A 9 in front would make it about 9.25e308, above the largest
        // double of about 1.8e308, so the key has to be refused with one beep and text and value
        // left as they were.
        Form form;
        QVERIFY(form.ready());
        form.box->setDecimals(0);
        form.box->setValue(2.5e307);
        // Sets the box's own text again to put the caret at 0. At the front the 9 becomes the
        // leading digit, which is what takes the number out of range.
        form.focusBox(form.box->text(), 0);
        const QString before = form.box->text();
        typeKeys(form.box, u"9"_qs);
        QCOMPARE(form.box->text(), before);
        QCOMPARE(form.box->value(), 2.5e307);
        QCOMPARE(form.box->beeps, 1);
    }

    // An empty text counts as the value 0 and is painted with the default two decimals, not left
    // blank.
    void emptyTextPaintsZero() {
        TNumEdit box;
        box.setText(QString());
        QCOMPARE(box.formattedText(), u"0,00"_qs);
    }

    // The value is taken from the text, rounded to the new number of decimals and written back.
    // 1234.5 becomes "1235", and the lost half does not return when the decimals grow again: three
    // decimals give "1235,000".
    void settingDecimalsRewritesTheText() {
        TNumEdit box;
        box.setText(u"1.234,5"_qs);
        box.setDecimals(0);
        QCOMPARE(box.text(), u"1235"_qs);
        box.setDecimals(3);
        QCOMPARE(box.text(), u"1235,000"_qs);
    }

    // `selected` characters are marked from `caret` on, and 0 means a bare caret. `keys` uses the
    // notation of typeKeys(). The text, the final caret and the number of beeps are all checked,
    // so a row also tells a refused key (one beep) from a key that is accepted without effect
    // (none).
    void keyFilter_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<int>("beeps");

        QTest::newRow("period types the decimal separator")
            << 2 << u"12"_qs << 2 << 0 << u"."_qs << u"12,"_qs << 3 << 0;
        QTest::newRow("digits after the separator")
            << 2 << QString() << 0 << 0 << u"1.5"_qs << u"1,5"_qs << 3 << 0;
        // The box holds at most one separator. Its key becomes a jump: from 0 in "12,5" the caret
        // goes to 3, just behind the comma, without a beep.
        QTest::newRow("second separator moves the caret behind the first")
            << 2 << u"12,5"_qs << 0 << 0 << u"."_qs << u"12,5"_qs << 3 << 0;
        QTest::newRow("comma likewise")
            << 2 << u"12,5"_qs << 4 << 0 << u","_qs << u"12,5"_qs << 3 << 0;
        QTest::newRow("no separator without decimals")
            << 0 << u"12"_qs << 2 << 0 << u","_qs << u"12"_qs << 2 << 1;
        // The comma turns the digits behind the caret into decimals. "1" stays in front, "2345"
        // would be the fraction, and two decimals leave "23".
        QTest::newRow("separator keeps only the decimals after the caret")
            << 2 << u"12345"_qs << 1 << 0 << u","_qs << u"1,23"_qs << 2 << 0;
        // The old comma is part of the selection being replaced, so it does not count as an
        // existing separator and the new one is typed.
        QTest::newRow("separator over the whole text is typed")
            << 2 << u"12,5"_qs << 0 << 4 << u","_qs << u","_qs << 1 << 0;
        // At the end there is no later digit that could give way, so the key is refused. The next
        // row has such digits behind the caret.
        QTest::newRow("digit at the end of a full fraction")
            << 2 << u"12,34"_qs << 5 << 0 << u"5"_qs << u"12,34"_qs << 5 << 1;
        // The 5 goes in at the caret and the fraction is cut back to two places: "12,34" would
        // become "12,534" and ends as "12,53", with the caret behind the new digit.
        QTest::newRow("digit inside a full fraction takes the last one's place")
            << 2 << u"12,34"_qs << 3 << 0 << u"5"_qs << u"12,53"_qs << 4 << 0;
        QTest::newRow("digit in the integer part")
            << 2 << u"12,34"_qs << 1 << 0 << u"5"_qs << u"152,34"_qs << 2 << 0;
        // Five keys with a single beep: "1", the separator, "5" and "6" are accepted, and the 7
        // meets a full fraction at its end.
        QTest::newRow("typing past the decimals")
            << 2 << QString() << 0 << 0 << u"1.567"_qs << u"1,56"_qs << 4 << 1;
        QTest::newRow("backspace inside a full fraction deletes one character")
            << 2 << u"12,34"_qs << 4 << 0 << u"\b"_qs << u"12,4"_qs << 3 << 0;
        QTest::newRow("backspace at the end of a full fraction")
            << 2 << u"12,34"_qs << 5 << 0 << u"\b"_qs << u"12,3"_qs << 4 << 0;
        // The full fraction must not get in the way of keys that insert nothing; copying changes
        // no text and gives no beep.
        QTest::newRow("copy inside a full fraction keeps the text")
            << 2 << u"12,34"_qs << 4 << 0 << u"^C"_qs << u"12,34"_qs << 4 << 0;
        // Minus is a change of sign rather than a character at the caret. The caret keeps its
        // place among the digits: it moves from 1 to 2 as the sign is added, and in the next row
        // from 3 to 2 as the sign goes.
        QTest::newRow("minus makes a positive value negative")
            << 2 << u"12"_qs << 1 << 0 << u"-"_qs << u"-12"_qs << 2 << 0;
        QTest::newRow("minus makes a negative value positive")
            << 2 << u"-12"_qs << 3 << 0 << u"-"_qs << u"12"_qs << 2 << 0;
        QTest::newRow("minus twice")
            << 2 << u"12,5"_qs << 4 << 0 << u"--"_qs << u"12,5"_qs << 4 << 0;
        // Zero has no sign to change, so the key is accepted without a beep and without effect.
        QTest::newRow("minus on zero does nothing")
            << 2 << u"0"_qs << 1 << 0 << u"-"_qs << u"0"_qs << 1 << 0;
        QTest::newRow("minus in an empty box is typed")
            << 2 << QString() << 0 << 0 << u"-"_qs << u"-"_qs << 1 << 0;
        QTest::newRow("minus over the whole text is typed")
            << 2 << u"12"_qs << 0 << 2 << u"-"_qs << u"-"_qs << 1 << 0;
        QTest::newRow("nothing before the sign")
            << 2 << u"-12"_qs << 0 << 0 << u"5"_qs << u"-12"_qs << 0 << 1;
        // The exception to the row above: with no digits behind the sign, the digit is placed
        // after it instead of being refused.
        QTest::newRow("digit before a lone sign goes after it")
            << 2 << u"-"_qs << 0 << 0 << u"5"_qs << u"-5"_qs << 2 << 0;
        // The limit of decimals also holds after that move. "-" grows to "-5,12", and the closing
        // 3 is refused with one beep.
        QTest::newRow("decimals after a lone sign stay within the allowed")
            << 2 << u"-"_qs << 0 << 0 << u"5,123"_qs << u"-5,12"_qs << 5 << 1;
        QTest::newRow("enter is refused")
            << 2 << u"12"_qs << 2 << 0 << u"\r"_qs << u"12"_qs << 2 << 1;
        QTest::newRow("letters are refused")
            << 2 << u"12"_qs << 2 << 0 << u"aZ"_qs << u"12"_qs << 2 << 2;
        QTest::newRow("space is refused")
            << 2 << u"12"_qs << 1 << 0 << u" "_qs << u"12"_qs << 1 << 1;
        // Select all and undo are refused like letters, so the caret and the text stay where they
        // were.
        QTest::newRow("other control keys are refused")
            << 2 << u"12"_qs << 2 << 0 << u"^A^Z"_qs << u"12"_qs << 2 << 2;
    }
    void keyFilter() {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        QFETCH(int, beeps);
        Form form;
        QVERIFY(form.ready());
        // Before the text is set, because changing the decimals rewrites whatever the box holds.
        form.box->setDecimals(quint8(decimals));
        form.focusBox(text, caret, selected);
        typeKeys(form.box, keys);
        QCOMPARE(form.box->text(), expected);
        QCOMPARE(form.box->cursorPosition(), expectedCaret);
        QCOMPARE(form.box->beeps, beeps);
    }

    // Ctrl+V gets past the key filter and inserts the clipboard at the caret. The test overwrites
    // the clipboard of the session it runs in.
    void pastingKeepsTheSelection() {
        Form form;
        QVERIFY(form.ready());
        QApplication::clipboard()->setText(u"789"_qs);
        form.focusBox(u"12"_qs, 2);
        typeKeys(form.box, u"^V"_qs);
        QCOMPARE(form.box->text(), u"12789"_qs);
    }

    // Ten digits are typed into a box 40 pixels wide, and those that no longer fit are refused.
    void textNeverGrowsWiderThanTheBox() {
        Form form;
        QVERIFY(form.ready());
        form.box->setFixedWidth(40);
        // Lets the layout apply the new width before the typing starts, since the limit depends on
        // the current width.
        QTRY_COMPARE(form.box->width(), 40);
        form.box->setDecimals(0);
        form.focusBox(QString(), 0);
        typeKeys(form.box, u"1234567890"_qs);
        const QString typed = form.box->text();
        // How many digits fit depends on the font, so the test accepts any length from 2 to 9.
        // Fewer would mean that nearly everything was refused, and ten that nothing was.
        QVERIFY2(typed.size() > 1 && typed.size() < 10, qPrintable(typed));
        QVERIFY(u"1234567890"_qs.startsWith(typed));
        QVERIFY(form.box->fontMetrics().horizontalAdvance(typed) < form.box->width());
        // A full box still accepts keys that shorten the text.
        typeKeys(form.box, u"\b"_qs);
        QCOMPARE(form.box->text(), typed.chopped(1));
        // Setting the value is not typing: the whole number goes in.
        form.box->setValue(1234567890);
        QCOMPARE(form.box->text(), u"1234567890"_qs);
    }

    void keyDownComesFirstAndCanSwallowTheKey() {
        Form form;
        QVERIFY(form.ready());
        QList<std::pair<int, Qt::KeyboardModifiers>> seen;
        QObject* sender = nullptr;
        // The handler gets the key by reference, and setting it to 0 swallows the key. It records
        // the key before changing it, so the 5 is in the list although it never reaches the text.
        form.box->setOnKeyDown([&](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            sender = Sender;
            seen.append({Key, Shift});
            if (Key == Qt::Key_5)
                Key = 0;
        });
        form.focusBox(u"12"_qs, 2);
        QTest::keyClick(form.box, Qt::Key_PageDown, Qt::ShiftModifier);
        QTest::keyClick(form.box, '5');
        QTest::keyClick(form.box, '6');
        QCOMPARE(sender, form.box);
        // The Shift key itself comes down first.
        QCOMPARE(seen.size(), 4);
        // Index 0 is the press of Shift that QTest sends ahead of a click with that modifier, so
        // the three keys of the test are at 1 to 3.
        QCOMPARE(seen.at(1).first, int(Qt::Key_PageDown));
        QCOMPARE(seen.at(1).second, Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(seen.at(2).first, int(Qt::Key_5));
        QCOMPARE(form.box->text(), u"126"_qs);
        // A swallowed key is not a refused one, and Page Down is not a character, so nothing has
        // beeped.
        QCOMPARE(form.box->beeps, 0);
    }

    void enteringRewritesTheTextAndSelectsIt() {
        Form form;
        QVERIFY(form.ready());
        int entered = 0;
        QObject* sender = nullptr;
        form.box->setOnEnter([&](QObject* Sender) {
            ++entered;
            sender = Sender;
            // The check runs inside the handler to prove the order: the text is already rewritten
            // when OnEnter is called. A failure here leaves only the lambda, but the test is still
            // marked as failed.
            QCOMPARE(form.box->text(), u"-1234,50"_qs);
        });
        form.box->setText(u"-1.234,5"_qs);
        // Comes back from the second control with Shift+Tab, so the box is entered from the
        // keyboard rather than through setFocus().
        QTest::keyClick(form.other, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(form.box->hasFocus());
        QCOMPARE(entered, 1);
        QCOMPARE(sender, form.box);
        QCOMPARE(form.box->text(), u"-1234,50"_qs);
        QCOMPARE(form.box->selectedText(), form.box->text());
    }

    // Switching windows sends the box focus events too, but entering and leaving mean moving
    // between controls. Otherwise the range check could run, and the text be rewritten, on a mere
    // switch to another window.
    void windowActivationNeitherEntersNorLeaves() {
        Form form;
        QVERIFY(form.ready());
        int entered = 0;
        int left = 0;
        form.box->setOnEnter([&](QObject*) { ++entered; });
        form.box->setOnExit([&](QObject*) { ++left; });
        form.box->setFocus();
        QCOMPARE(entered, 1);
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QVERIFY(form.box->hasFocus());
        QCOMPARE(entered, 1);
        QCOMPARE(left, 0);
    }

    // Zero in both bounds means no check at all. As soon as one of them is set, the other counts
    // as a real zero: a minimum of 1 with a maximum of 0 rejects 5, and -5 with 0 accepts -3. The
    // bounds themselves are inside the range.
    void rangeCheck_data() {
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::newRow("no range") << 0.0 << 0.0 << u"-99999"_qs << true;
        QTest::newRow("inside") << 1.0 << 10.0 << u"5"_qs << true;
        QTest::newRow("lower bound") << 1.0 << 10.0 << u"1"_qs << true;
        QTest::newRow("upper bound") << 1.0 << 10.0 << u"10"_qs << true;
        QTest::newRow("above") << 1.0 << 10.0 << u"10,01"_qs << false;
        QTest::newRow("below") << 1.0 << 10.0 << u"0,5"_qs << false;
        QTest::newRow("minimum alone bounds above by zero") << 1.0 << 0.0 << u"5"_qs << false;
        QTest::newRow("maximum alone bounds below by zero") << 0.0 << 10.0 << u"-1"_qs << false;
        QTest::newRow("negative range") << -5.0 << 0.0 << u"-3"_qs << true;
    }
    void rangeCheck() {
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(QString, text);
        QFETCH(bool, passes);
        Form form;
        QVERIFY(form.ready());
        int exits = 0;
        QList<QObject*> outOfRange;
        form.box->setMinValue(minValue);
        form.box->setMaxValue(maxValue);
        form.box->setOnExit([&](QObject*) { ++exits; });
        form.box->setOnOutOfRange([&](QObject* Sender) { outOfRange.append(Sender); });
        // The text is set after the box is focused, so it is checked as written in the table and
        // can be compared unchanged at the end.
        form.focusBox(text, 0);
        QTest::keyClick(form.box, Qt::Key_Tab);
        if (passes) {
            QVERIFY(form.other->hasFocus());
            QCOMPARE(exits, 1);
            QVERIFY(outOfRange.isEmpty());
        } else {
            QVERIFY(form.box->hasFocus());
            // OnExit belongs to a completed exit. After a failed check the focus returns, the text
            // is selected for retyping and OnOutOfRange is called instead.
            QCOMPARE(exits, 0);
            QCOMPARE(outOfRange, QList<QObject*>{form.box});
            QCOMPARE(form.box->selectedText(), text);
        }
        // The text stays as typed; only entering rewrites it.
        QCOMPARE(form.box->text(), text);
        QCOMPARE(form.box->beeps, 0);
    }

    void rangeFailureWithoutHandlerBeeps() {
        Form form;
        QVERIFY(form.ready());
        form.box->setMinValue(1);
        // 5 is above the minimum. It fails because the maximum was left alone and so bounds the
        // value at zero.
        form.focusBox(u"5"_qs, 1);
        form.other->setFocus();
        // Checked without waiting, so the focus has to be back by the time setFocus() on the other
        // control returns.
        QVERIFY(form.box->hasFocus());
        QCOMPARE(form.box->beeps, 1);
        QCOMPARE(form.box->selectedText(), u"5"_qs);
    }

    // A mouse press normally places the caret and would undo the selection made on entering, so
    // the click that brings the focus must end with the whole text selected.
    void clickFromAnotherControlSelectsAll() {
        Form form;
        QVERIFY(form.ready());
        form.box->setValue(1234.5);
        QTest::mouseClick(form.box, Qt::LeftButton, {}, QPoint(5, form.box->height() / 2));
        QVERIFY(form.box->hasFocus());
        QCOMPARE(form.box->selectedText(), u"1234,50"_qs);
        // A click into the focused box only places the caret.
        QTest::mouseClick(form.box, Qt::LeftButton, {}, QPoint(5, form.box->height() / 2));
        QVERIFY(!form.box->hasSelectedText());
    }

    void alignmentAppliesToTheEditAndSelectsWhenFocused() {
        Form form;
        QVERIFY(form.ready());
        QCOMPARE(form.box->alignment(), Qt::Alignment(Qt::AlignRight));
        form.focusBox(u"12"_qs, 1);
        form.box->setAlignment(Qt::AlignHCenter);
        // Calls the base method by its qualified name, because TNumEdit has an alignment() of its
        // own. The mask removes the vertical part, which the edit keeps next to the horizontal
        // one.
        QCOMPARE(form.box->QLineEdit::alignment() & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(form.box->selectedText(), u"12"_qs);
    }

    // Unfocused, the box paints the formatted number where the edit would write that
    // text itself: the same pixels as a plain edit holding it, grey when disabled.
    void paintsTheFormattedNumberWhenUnfocused_data() {
        // Passed as an int and turned back into flags in the test.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("left") << int(Qt::AlignLeft) << true;
        QTest::newRow("right") << int(Qt::AlignRight) << true;
        QTest::newRow("centre") << int(Qt::AlignHCenter) << true;
        QTest::newRow("disabled") << int(Qt::AlignRight) << false;
    }
    void paintsTheFormattedNumberWhenUnfocused() {
        QFETCH(int, alignment);
        QFETCH(bool, enabled);
        Form form;
        QVERIFY(form.ready());
        form.box->setAlignment(Qt::Alignment(alignment));
        form.box->setValue(1234567.5);
        form.box->setEnabled(enabled);
        // The reference edit is never shown and stands outside the layout, so it takes over the
        // geometry of the box; equal pictures need equal sizes.
        QLineEdit plain(u"1.234.567,50"_qs, &form.window);
        // Setting an alignment replaces the vertical part as well, so centring has to be given
        // along with the horizontal flag.
        plain.setAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
        plain.setGeometry(form.box->geometry());
        plain.setEnabled(enabled);
        const QImage painted = rendered(form.box);
        QVERIFY(painted == rendered(&plain));
        if (qEnvironmentVariableIsSet("KORVA_PNG_DIR")) {
            const QString dir = qEnvironmentVariable("KORVA_PNG_DIR");
            painted.save(dir + u"/numedit-unfocused-"_qs +
                         QString::fromLatin1(QTest::currentDataTag()) + u".png"_qs);
        }
        // Entering switches the picture from the formatted number to the selected edit text. A
        // disabled box cannot take the focus, so that row stops here.
        if (enabled) {
            form.box->setFocus();
            QVERIFY(rendered(form.box) != painted);
        }
    }
};

QTEST_MAIN(tst_NumEdit)
#include "tst_numedit.moc"
