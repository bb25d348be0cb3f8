#pragma once

#include <QLineEdit>

namespace ui {

// The numeric edit the screens use for codes: a right-aligned number that shows its value
// through a display pattern (format::formatFloat) while it does not have the focus, and
// the plain number while the operator types. Only digits, the decimal separator and the
// minus sign can be typed. value() is the number the text holds at that moment; leaving
// the edit rounds what the operator typed to the decimals the pattern shows.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT

public:
    CurrencyEdit(const QString& name, QWidget* parent);

    double value() const;
    void setValue(double value);

    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern);

signals:
    // The focus moved from this edit to another control of the window.
    void exited();
    // A key went down; a handler may set `key` to 0 so the edit does not see it.
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double typedValue() const;
    int shownDecimals() const;
    void showValue();

    double m_value = 0;
    QString m_displayFormat = QStringLiteral(",0.00");
};

} // namespace ui
