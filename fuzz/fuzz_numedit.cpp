// The numeric edit driven by key strokes, values, selections and decimals. Properties, after
// every step: the text holds only digits, one decimal separator at most (none without
// decimals) with no more digits after it than the decimals allow, and "-" only in front; the
// value is finite; what the box paints reads back as the value it holds; a text of up to 15
// digits reads back exactly from the value's fixed notation; a value set shows as its fixed
// notation.

#include "Exception.h"
#include "FuzzInput.h"
#include "NumEdit.h"
#include "NumberFormat.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

using fuzz::require;

namespace {

// One key press as the edit receives it. The text travels in the event beside the key code, and it
// is empty for the keys and combinations that only move, select or edit.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

// Ctrl+V is left out: a pasted text goes in as it is.
const Stroke strokes[] = {
    {Qt::Key_Minus, Qt::NoModifier, "-"},   {Qt::Key_Comma, Qt::NoModifier, ","},
    {Qt::Key_Period, Qt::NoModifier, "."},  {Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {Qt::Key_Delete, Qt::NoModifier, ""},   {Qt::Key_Left, Qt::NoModifier, ""},
    {Qt::Key_Right, Qt::NoModifier, ""},    {Qt::Key_Home, Qt::NoModifier, ""},
    {Qt::Key_End, Qt::NoModifier, ""},      {Qt::Key_Left, Qt::ShiftModifier, ""},
    {Qt::Key_Right, Qt::ShiftModifier, ""}, {Qt::Key_Home, Qt::ShiftModifier, ""},
    {Qt::Key_End, Qt::ShiftModifier, ""},   {Qt::Key_A, Qt::ControlModifier, ""},
    {Qt::Key_X, Qt::ControlModifier, ""},   {Qt::Key_C, Qt::ControlModifier, ""},
    {Qt::Key_Z, Qt::ControlModifier, ""},   {Qt::Key_A, Qt::NoModifier, "a"},
    {Qt::Key_Space, Qt::NoModifier, " "},   {Qt::Key_E, Qt::NoModifier, "e"},
};
// Counted from the array, so a stroke added to the table is drawn by the fuzzer without another
// change.
constexpr unsigned strokeCount = sizeof(strokes) / sizeof(strokes[0]);

// Sends a press and its release straight to the edit. sendEvent returns only after the event is
// handled and does not take ownership, so the events can live on the stack and the caller can
// check the edit at once.
void press(TNumEdit& edit, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &up);
}

// The number a text holds, as the box reads it.
double readBack(const QString& text) {
    // A second box does the reading, so that the edit under test keeps its text, cursor and
    // selection. It is made on the first call, when the QApplication already exists, and is kept
    // for all later inputs.
    static TNumEdit* reader = new TNumEdit;
    reader->setText(text);
    return reader->value();
}

QString describe(const TNumEdit& edit, const QString& steps) {
    return QStringLiteral("text \"%1\", %2 decimals, steps: %3")
        .arg(edit.text())
        .arg(edit.decimals())
        .arg(steps);
}

// Checks the shape of the text in one pass, character by character, without asking the edit for
// its value. An empty text and a lone "-" both pass here; whether they can be read is left to
// checkValue.
void checkTyped(const TNumEdit& edit, const QString& steps) {
    const QString text = edit.text();
    const QChar separator = format::RegionalSettings::global().decimalSeparator;
    qsizetype separatorAt = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-') {
            require(i == 0, "a sign not in front", describe(edit, steps));
        } else if (c == separator) {
            // separatorAt stays -1 until a separator is met, so a second one fails here. The
            // position is used again below to count the decimals.
            require(separatorAt < 0, "two decimal separators", describe(edit, steps));
            separatorAt = i;
        } else {
            require(c >= u'0' && c <= u'9', "a character that is no part of a number",
                    describe(edit, steps));
        }
    }
    if (separatorAt >= 0) {
        require(edit.decimals() > 0, "a decimal separator without decimals", describe(edit, steps));
        // With "12,34" the separator is at 2 and the size is 5, so 5 - 2 - 1 gives 2 decimals.
        require(text.size() - separatorAt - 1 <= edit.decimals(), "more decimals than allowed",
                describe(edit, steps));
    }
}

// Compares three readings of the same number: the edit's own value, its fixed notation and the
// painted text. The last two go through readBack, so they are rounded and parsed in the same way
// before they are compared for exact equality.
void checkValue(const TNumEdit& edit, const QString& steps) {
    double value = 0;
    try {
        value = edit.value();
    } catch (const EConvertError&) {
        fuzz::fail("a text that cannot be read as a number", describe(edit, steps));
    }
    require(std::isfinite(value), "a value that is not finite", describe(edit, steps));
    // The painted text is compared with this and not with the value itself, because a text with
    // very many digits may not survive the trip through a double.
    const double fixed = readBack(edit.fixedText(value));
    require(readBack(edit.formattedText()) == fixed, "what the box paints reads back otherwise",
            describe(edit, steps) + QStringLiteral(", painted ") + edit.formattedText());
    const QString text = edit.text();
    // Counts digits only, without sign and separator; leading zeros count too. A double keeps any
    // decimal number of up to 15 significant digits, so exact equality can be demanded up to that
    // length and not beyond.
    const auto digits =
        std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QChar separator = format::RegionalSettings::global().decimalSeparator;
    const qsizetype separatorAt = text.indexOf(separator);
    const bool fitsDecimals = separatorAt < 0 || text.size() - separatorAt - 1 <= edit.decimals();
    if (digits <= 15 && fitsDecimals)
        require(fixed == value, "the value does not read back from its fixed notation",
                describe(edit, steps) + QStringLiteral(", fixed ") + edit.fixedText(value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt picks its platform plugin while the QApplication is constructed, so this has to come
    // first. Offscreen lets the fuzzer run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals may be gone before it.
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    // The checks take the decimal separator from this global object, so it is set once before any
    // input runs.
    format::RegionalSettings::global() = format::RegionalSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    TNumEdit edit;
    edit.resize(120, 21);
    edit.setDecimals(quint8(in.choice(5)));
    QString steps;
    int count = 0;
    // At most 200 steps are run for one input, which bounds the time and the length of the step
    // text. A skipped value counts as a step too.
    while (!in.atEnd() && ++count <= 200) {
        const unsigned op = in.choice(16);
        if (op == 0) {
            const double value = in.raw<double>();
            // Infinities and NaN are drawn from the raw bytes as well, but they are not set. The
            // edit is unchanged then, so the checks are skipped with the step.
            if (!std::isfinite(value))
                continue;
            steps += QStringLiteral("setValue(%1) ").arg(value, 0, 'g', 17);
            edit.setValue(value);
            require(edit.text() == edit.fixedText(value), "setValue does not show the value",
                    describe(edit, steps));
        } else if (op == 1) {
            const quint8 decimals = quint8(in.choice(5));
            steps += QStringLiteral("setDecimals(%1) ").arg(decimals);
            edit.setDecimals(decimals);
        } else if (op == 2) {
            // The added 1 allows a start just behind the last character and keeps the number of
            // choices above zero for an empty text. The length is drawn separately, so start and
            // length together may reach past the end.
            const int at = int(in.choice(unsigned(edit.text().size() + 1)));
            const int length = int(in.choice(unsigned(edit.text().size() + 1)));
            steps += QStringLiteral("select(%1,%2) ").arg(at).arg(length);
            edit.setSelection(at, length);
        } else if (op < 7) {
            // Operations 3 to 6 type a digit, 4 of the 16 choices; 7 to 15 take a stroke from the
            // table.
            const QChar digit(u'0' + in.choice(10));
            steps += digit + u' ';
            press(edit, Qt::Key_0 + (digit.unicode() - u'0'), Qt::NoModifier, QString(digit));
        } else {
            const Stroke& stroke = strokes[in.choice(strokeCount)];
            steps += QStringLiteral("key(%1,%2) ").arg(stroke.key, 0, 16).arg(stroke.modifiers);
            press(edit, stroke.key, stroke.modifiers, QString::fromLatin1(stroke.text));
        }
        // The steps are logged before they are carried out, so a failed check reports the whole
        // sequence that led to it, including the last one.
        checkTyped(edit, steps);
        checkValue(edit, steps);
    }
    return 0;
}
