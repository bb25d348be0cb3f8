#include "CurrencyEdit.h"

#include "Exception.h"
#include "NumberFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {
namespace {

QString decimalsPattern(int decimals) {
    return decimals > 0 ? u"0."_qs + QString(decimals, u'0') : u"0"_qs;
}

} // namespace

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

// The pattern's decimals in its first section: those after the decimal point up to an
// exponent or a literal.
int CurrencyEdit::shownDecimals() const {
    const QString section = m_displayFormat.section(u';', 0, 0);
    const qsizetype point = section.indexOf(u'.');
    int decimals = 0;
    for (qsizetype i = point + 1; point >= 0 && i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c != u'0' && c != u'#' && c != u',')
            break;
        decimals += c == u',' ? 0 : 1;
    }
    return decimals;
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    // What the operator typed becomes the number the pattern shows, so that what is
    // shown is what is used (1,5 under "0" shows 2, and is 2).
    m_value = typedValue();
    if (isModified())
        m_value =
            format::strToFloat(format::formatFloat(decimalsPattern(shownDecimals()), m_value));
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
