#include "CurrencyEdit.h"

#include "Exception.h"
#include "NumberFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

CurrencyEdit::CurrencyEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showValue();
}

double CurrencyEdit::typedValue() const {
    const QString typed = text().trimmed();
    if (typed.isEmpty() || typed == u"-")
        return 0;
    try {
        return format::strToFloat(typed);
    } catch (const EConvertError&) {
        return m_value;
    }
}

double CurrencyEdit::value() const {
    return hasFocus() ? typedValue() : m_value;
}

void CurrencyEdit::setValue(double value) {
    m_value = value;
    showValue();
}

void CurrencyEdit::setDisplayFormat(const QString& pattern) {
    m_displayFormat = pattern;
    showValue();
}

void CurrencyEdit::showValue() {
    setText(hasFocus() ? format::floatToStr(m_value)
                       : format::formatFloat(m_displayFormat, m_value));
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    showValue();
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    m_value = typedValue();
    QLineEdit::focusOutEvent(event);
    showValue();
    // Losing the focus to another window or a popup is not leaving the edit.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    emit keyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        const QChar c = typed.at(0);
        const QChar separator = format::RegionalSettings::global().decimalSeparator;
        const bool allowed =
            c.isDigit() || c == u'-' || (c == separator && !text().contains(separator));
        if (!allowed) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
