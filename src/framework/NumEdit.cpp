#include "NumEdit.h"

#include "Exception.h"
#include "GuardedBinding.h"
#include "NumberFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <cmath>

namespace {

// Pixels the line edit keeps between its contents rectangle and the text, on each side.
constexpr int HorizontalMargin = 2;
// Pixels the line edit keeps for the caret after the text.
constexpr int CaretWidth = 1;

// The characters the key filter lets through besides digits, "-", "," and ".".
constexpr QChar Backspace{8};
constexpr QChar CopyKey{3};   // Ctrl+C
constexpr QChar PasteKey{22}; // Ctrl+V
constexpr QChar CutKey{24};   // Ctrl+X

QChar decimalSeparator() {
    return format::RegionalSettings::global().decimalSeparator;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isEditingControl(QChar c) {
    return c == Backspace || c == CopyKey || c == PasteKey || c == CutKey;
}

// The character a key stroke types, as the desktop delivers it to an edit's key-press
// step: printable text, Backspace (8), Ctrl+Backspace (127), Enter (13), Esc (27) and
// Ctrl+letter as the control codes 1 to 26. Null for keys that type nothing (arrows,
// Home, Delete, function keys, Alt combinations); the edit handles those itself.
QChar typedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Backspace:
            return Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar(13);
        case Qt::Key_Escape:
            return QChar(27);
        default:
            break;
        }
        const QString text = event.text();
        return !text.isEmpty() && text.at(0) >= u' ' ? text.at(0) : QChar();
    }
    if (modifiers == Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        if (key == Qt::Key_Backspace)
            return QChar(127);
    }
    return {};
}

// What value() reads of a text: "0" followed by its digits and its first decimal separator.
QString numberPart(const QString& text) {
    const QChar separator = decimalSeparator();
    QString number = u"0"_qs;
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            number += c;
        } else if (c == separator && !hasSeparator) {
            number += c;
            hasSeparator = true;
        }
    }
    return number;
}

bool holdsADouble(const QString& text) {
    try {
        (void)format::strToFloat(numberPart(text));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

QString numberPattern(quint8 decimals, bool separators) {
    QString pattern = separators ? u"#,0"_qs : u"0"_qs;
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return pattern;
}

// The value in fixed or number notation. Display patterns turn values of 19 integer
// digits and more into scientific notation, which the box could not read back as the
// same number: those are written out in full here.
QString numberText(double value, quint8 decimals, bool separators) {
    constexpr double ScientificFrom = 1e18;
    if (!std::isfinite(value) || std::abs(value) < ScientificFrom)
        return format::formatFloat(numberPattern(decimals, separators), value);
    const format::RegionalSettings& settings = format::RegionalSettings::global();
    const QString plain = QString::number(std::abs(value), 'f', decimals);
    const qsizetype point = plain.indexOf(u'.');
    QString integer = point < 0 ? plain : plain.left(point);
    if (separators) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, settings.thousandSeparator);
    }
    QString text = value < 0 ? u'-' + integer : integer;
    if (point >= 0)
        text += settings.decimalSeparator + plain.mid(point + 1);
    return text;
}

} // namespace

// The edit takes no more characters once its text fills the visible width: an edit that
// would make a fitting text wider than the box is undone by the line edit.
class TNumEdit::WidthLimit : public QValidator {
public:
    explicit WidthLimit(TNumEdit* edit)
        : QValidator(edit)
        , m_edit(edit) {}

    State validate(QString& input, int&) const override {
        const int room = m_edit->textArea().width() - 2 * HorizontalMargin;
        return m_edit->fontMetrics().horizontalAdvance(input) + CaretWidth <= room ? Acceptable
                                                                                   : Invalid;
    }

private:
    TNumEdit* m_edit;
};

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    setValidator(new WidthLimit(this));
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
    selectAllIfFocused();
}

void TNumEdit::setDecimals(quint8 decimals) {
    m_decimals = decimals;
    setText(fixedText(value()));
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::value() const {
    const QString text = this->text();
    const QString number = numberPart(text);
    const double result = format::strToFloat(number);
    return number != u"0"_qs && text.startsWith(u'-') ? -result : result;
}

void TNumEdit::setValue(double value) {
    setText(fixedText(value));
    selectAllIfFocused();
    update();
}

QString TNumEdit::fixedText(double value) const {
    return numberText(value, m_decimals, false);
}

QString TNumEdit::formattedText() const {
    return numberText(value(), m_decimals, m_showSeparator);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (m_onKeyDown) {
        m_onKeyDown(this, key, event->modifiers());
        if (key == 0)
            return;
    }
    const QChar typed = typedCharacter(*event);
    if (typed.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    ui::runGuarded([&] { keyPress(typed, *event); });
}

// The key filter: refuses what cannot be part of the number, toggles the sign, keeps one
// decimal separator and at most decimals() digits after it; what passes is typed.
void TNumEdit::keyPress(QChar key, QKeyEvent& event) {
    const QChar separator = decimalSeparator();
    if (key == u',' || key == u'.')
        key = separator;
    const bool editing = isEditingControl(key);
    const bool accepted = isDigit(key) || key == u'-' || key == u',' || key == u'.' || editing;
    const bool beforeSign =
        !hasSelectedText() && cursorPosition() == 0 && key != u'-' && value() < 0;
    if (!accepted || beforeSign || (key == separator && m_decimals == 0)) {
        beep();
        return;
    }
    // A sign with no number behind it yet: what is typed before it goes after it, so that
    // the sign stays first and the digits after the separator stay countable.
    if (!hasSelectedText() && cursorPosition() == 0 && key != u'-' && !editing &&
        text().startsWith(u'-'))
        setCursorPosition(1);

    // An empty text counts as wholly selected.
    const bool allSelected = selectionLength() == text().size();
    if (key == u'-') {
        if (!allSelected) {
            toggleSign();
            return;
        }
    } else if (key == separator && !allSelected) {
        const QString current = text();
        const qsizetype existing = current.indexOf(separator);
        if (existing >= 0) {
            setCursorPosition(int(existing + 1));
            return;
        }
        // The digits after the caret become the fraction: keep no more than fit in it.
        const int caret = cursorPosition();
        if (current.size() - caret > m_decimals) {
            setText(current.left(caret + m_decimals));
            setCursorPosition(caret);
        }
    }
    // Clipboard keys and Backspace act on the text as it is.
    if (!editing && !makeRoomInFraction(key)) {
        beep();
        return;
    }

    const QString before = text();
    const int caretBefore = cursorPosition();
    if (editing || event.text() == QString(key)) {
        QLineEdit::keyPressEvent(&event);
    } else {
        QKeyEvent replaced(QEvent::KeyPress, event.key(), event.modifiers(), QString(key));
        QLineEdit::keyPressEvent(&replaced);
    }
    // A text set wider than the box escapes the width limit, so a key could take it past
    // what a double holds; only a pasted text may go there.
    if (key != PasteKey && !holdsADouble(text())) {
        setText(before);
        setCursorPosition(caretBefore);
        beep();
    }
}

// "-" anywhere but over a wholly selected text: a positive value gets a leading "-", a
// negative one loses it, zero stays; the caret keeps its distance from the end.
void TNumEdit::toggleSign() {
    const double current = value();
    if (current == 0)
        return;
    const QString text = this->text();
    const int fromEnd = int(text.size()) - cursorPosition();
    const QString toggled = current > 0 ? u'-' + text : text.mid(1);
    setText(toggled);
    setCursorPosition(int(toggled.size()) - fromEnd);
}

// A full fraction takes a typed digit in place of its last one when the caret is inside
// it, and refuses it when the caret is at its end. False when the key is refused.
bool TNumEdit::makeRoomInFraction(QChar key) {
    const QString current = text();
    const qsizetype separator = current.indexOf(decimalSeparator());
    const int caret = cursorPosition();
    if (separator < 0 || caret <= separator || hasSelectedText())
        return true;
    const auto fraction = std::count_if(current.cbegin() + separator + 1, current.cend(), isDigit);
    if (fraction < m_decimals)
        return true;
    if (caret < current.size()) {
        setText(current.chopped(1));
        setCursorPosition(caret);
        return true;
    }
    return key == Backspace;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (m_entered) {
        QLineEdit::focusInEvent(event);
        if (m_selectOnFocus && hasFocus()) {
            m_selectOnFocus = false;
            selectAll();
        }
        return;
    }
    m_entered = true;
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
    // A dialog announces the focus of its first control while it opens, before the
    // window is active and the control really has the focus.
    m_selectOnFocus = !hasFocus();
    ui::runGuarded([&] { setText(fixedText(value())); });
    QLineEdit::focusInEvent(event);
    if (m_onEnter)
        m_onEnter(this);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    m_selectOnClick = false;
    m_selectOnFocus = false;
    const Qt::FocusReason reason = event->reason();
    const bool staysInWindow = reason == Qt::ActiveWindowFocusReason ||
                               reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    if (staysInWindow || !m_entered) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    bool passes = true;
    ui::runGuarded([&] { passes = inRange(); });
    if (!passes) {
        if (m_onOutOfRange)
            m_onOutOfRange(this);
        else
            beep();
        selectAll();
        setFocus();
        return;
    }
    m_entered = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (m_onExit)
        m_onExit(this);
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    const bool selectAfter = m_selectOnClick && event->button() == Qt::LeftButton;
    m_selectOnClick = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter)
        selectAll();
}

bool TNumEdit::inRange() const {
    if (m_maxValue == 0 && m_minValue == 0)
        return true;
    const double current = value();
    return m_minValue <= current && current <= m_maxValue;
}

void TNumEdit::selectAllIfFocused() {
    if (hasFocus())
        selectAll();
}

void TNumEdit::beep() {
    QApplication::beep();
}

QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    ui::runGuarded([this] { paintFormatted(); });
}

// The unfocused box: the frame and background of the edit in the box's colours, and the
// formatted number where the edit would put its text.
void TNumEdit::paintFormatted() {
    const QString shown = formattedText();
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    const QFontMetrics metrics = fontMetrics();
    // Placed as the edit places its text, so that it does not move when the focus comes
    // or goes: the edit counts the caret's pixel in the text's width.
    const int used = metrics.horizontalAdvance(shown) + CaretWidth;
    const int room = area.width() - 2 * HorizontalMargin;
    int x = area.left() + HorizontalMargin;
    if (m_alignment == Qt::AlignRight)
        x += room - used - 1;
    else if (m_alignment == Qt::AlignHCenter)
        x -= (used - room) / 2;
    const int top = area.top() + (area.height() - metrics.height() + 1) / 2;

    painter.setClipRect(area);
    painter.setFont(font());
    // A disabled box writes in the system's grey.
    painter.setPen(isEnabled() ? palette().color(QPalette::Text)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(x, top + metrics.ascent(), shown);
}
