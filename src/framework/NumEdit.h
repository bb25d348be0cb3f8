#pragma once

#include <QLineEdit>

#include <functional>

// A single-line edit for one number. While it has the focus it is a plain edit holding
// the number's digits, and it refuses every key that cannot be part of a number with
// decimals() decimals ("." and "," both type the decimal separator, "-" toggles the
// sign); while it has not, it paints the number formatted, with thousands separators if
// wanted. The text is the only store: value() parses it on every read. Leaving the box
// checks the range [minValue(), maxValue()] when either bound is non-zero; a value out
// of range keeps the focus in the box. The text never grows wider than the box.
//
// Events are called with the box as Sender; bind them through ui::guarded. Entering and
// leaving are the moves of the focus between the controls of the window: the window
// losing activation, or a popup menu opening, neither leaves nor enters the box.
class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject* Sender)>;
    // `Key` is the Qt key code; a handler that sets it to 0 keeps the box from acting on
    // the key. `Shift` holds the modifier keys.
    using KeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    // Placement of the text, in the box and when painted: Qt::AlignLeft, Qt::AlignRight
    // (the default) or Qt::AlignHCenter.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Decimals shown and accepted (2 by default); setting them rewrites the text.
    quint8 decimals() const { return m_decimals; }
    void setDecimals(quint8 decimals);
    // Thousands separators in the painted form (on by default).
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // The number the text holds: its digits and first decimal separator, negative when
    // the text starts with "-" (an empty text or a lone "-" is 0). Throws EConvertError
    // only for a pasted text with more digits than a double can hold.
    double value() const;
    // Sets the text to the value in fixed notation (no thousands separators).
    void setValue(double value);

    // Both 0 (the default): no range check.
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    // Raised when leaving fails the range check; without a handler the box beeps.
    void setOnOutOfRange(NotifyEvent handler) { m_onOutOfRange = std::move(handler); }
    // Raised when the focus enters the box, after the text was rewritten.
    void setOnEnter(NotifyEvent handler) { m_onEnter = std::move(handler); }
    // Raised when the focus leaves the box and the range check passed.
    void setOnExit(NotifyEvent handler) { m_onExit = std::move(handler); }
    // Raised for every key pressed in the box, before the box acts on it.
    void setOnKeyDown(KeyEvent handler) { m_onKeyDown = std::move(handler); }

    // The value in fixed notation: `decimals` decimals after the decimal separator of the
    // regional settings, no thousands separators (1234,50).
    QString fixedText(double value) const;
    // What the box paints while it has not the focus: the value in number notation
    // (1.234,50) when showSeparator(), else in fixed notation.
    QString formattedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The system's default beep, for a refused key or a failed range check.
    virtual void beep();

private:
    class WidthLimit;

    void keyPress(QChar key, QKeyEvent& event);
    void toggleSign();
    bool makeRoomInFraction(QChar key);
    bool inRange() const;
    void selectAllIfFocused();
    void paintFormatted();
    QRect textArea() const;

    Qt::Alignment m_alignment = Qt::AlignRight;
    quint8 m_decimals = 2;
    bool m_showSeparator = true;
    double m_maxValue = 0;
    double m_minValue = 0;
    // The focus is in the box as far as the window's controls are concerned.
    bool m_entered = false;
    // The focus came with a mouse click; the click selects the whole text.
    bool m_selectOnClick = false;
    // Entered while the window was still opening; the text is selected when the focus
    // actually arrives.
    bool m_selectOnFocus = false;
    NotifyEvent m_onOutOfRange;
    NotifyEvent m_onEnter;
    NotifyEvent m_onExit;
    KeyEvent m_onKeyDown;
};
