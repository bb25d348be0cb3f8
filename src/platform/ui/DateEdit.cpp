/*
 * Couples a masked line edit with a button that opens a calendar popup, and keeps one date,
 * m_date, behind both. Enter, opening the calendar and losing the focus read the text through
 * parsed() and hand a readable result to setDate(), where the calendar's choices also end.
 * Unreadable text leaves m_date alone; when the focus moves to another control, it leads to
 * confirmText() instead of exited().
 */
#include "DateEdit.h"

#include "MessageBox.h"
#include "QtTranslations.h"

#include "DateTimeFormat.h"
#include "Exception.h"
#include "Localizer.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The mask of the short date format: a digit for each d, m and y, the separators as written.
QString dateMask() {
    const format::RegionalSettings& settings = format::RegionalSettings::global();
    QString mask;
    // Separators are escaped so that the mask takes them literally: dd/mm/yyyy with '/' as the
    // regional separator becomes 99\/99\/9999. A 9 permits a digit without requiring it, so the
    // edit can stay blank or half typed.
    for (const QChar c : settings.shortDateFormat) {
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'm' || lower == u'y')
            mask += u'9';
        else
            mask += u'\\' + QString(c == u'/' ? settings.dateSeparator : c);
    }
    return mask + QStringLiteral("; ");
}

// A calendar button's text: the suite's translation file's, else the built-in one of the
// interface's language (the language the host handed over).
QString buttonText(const QString& key, const QString& portuguese, const QString& spanish,
                   const QString& english) {
    const QLocale::Language language = QtTranslations::interfaceLocale().language();
    return suiteText(key, language == QLocale::Portuguese ? portuguese
                          : language == QLocale::Spanish  ? spanish
                                                          : english);
}

// The mask's separators show even when nothing is typed, so digits, not length, tell whether the
// edit is blank.
bool hasDigits(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

DateEdit::DateEdit(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QLineEdit(this))
    , m_button(new QToolButton(this)) {
    setObjectName(name);
    m_editor->setObjectName(name + QStringLiteral("_Editor"));
    m_editor->setInputMask(dateMask());
    m_editor->installEventFilter(this);
    m_button->setObjectName(name + QStringLiteral("_DropDown"));
    m_button->setArrowType(Qt::DownArrow);
    // Clicking the button leaves the focus in the editor, so the click itself does not set off the
    // focus-out check.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(17);
    setFocusProxy(m_editor);
    setFocusPolicy(m_editor->focusPolicy());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_editor);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::dropDown);
    connect(m_editor, &QLineEdit::returnPressed, this, &DateEdit::commit);
    showDate(QDate());
}

// Blank text succeeds with a null date, and unreadable text fails with one too: callers must look
// at ok to tell them apart.
QDate DateEdit::parsed(bool* ok) const {
    const QString typed = m_editor->displayText();
    *ok = true;
    if (!hasDigits(typed))
        return QDate();
    try {
        return format::strToDate(typed);
    } catch (const EConvertError&) {
        *ok = false;
        return QDate();
    }
}

QString DateEdit::typedText() const {
    // With a mask, text() leaves out the blanks of the positions not typed yet.
    return m_editor->text().trimmed();
}

bool DateEdit::showsADate() const {
    bool ok = false;
    parsed(&ok);
    return ok;
}

bool DateEdit::confirmText() {
    if (showsADate())
        return true;
    // The operator is told and corrects it: the text stays, the focus comes back.
    showMessage(u"%1 não é uma data válida."_qs.arg(typedText()), MessageIcon::Error);
    // With the whole text selected, the next typing replaces it.
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
    return false;
}

// Reads the text without committing it, so the result can be ahead of m_date and of dateChanged().
QDate DateEdit::date() const {
    bool ok = false;
    const QDate typed = parsed(&ok);
    return ok ? typed : m_date;
}

void DateEdit::setDate(const QDate& date) {
    const bool changed = date != m_date;
    m_date = date;
    // Done even for an unchanged date, to bring the text back to the standard format, and before
    // the signal, because date() reads the text and a slot may call it.
    showDate(date);
    if (changed)
        emit dateChanged(date);
}

void DateEdit::showDate(const QDate& date) {
    m_editor->setText(date.isNull() ? QString() : format::dateToStr(date));
}

void DateEdit::commit() {
    bool ok = false;
    const QDate typed = parsed(&ok);
    if (ok)
        setDate(typed);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup is not leaving: readable text is still committed,
        // but unreadable text waits without a message.
        const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        bool ok = false;
        const QDate typed = parsed(&ok);
        if (ok) {
            setDate(typed);
        } else if (leaves) {
            confirmText();
            // Skips exited(), since the operator is sent back to this edit.
            return QWidget::eventFilter(watched, event);
        }
        if (leaves)
            emit exited();
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::dropDown() {
    // Typed text is taken first so that the calendar opens on it; if it is unreadable, the
    // calendar opens on the last date.
    commit();
    auto* popup = new QFrame(this, Qt::Popup);
    // Each opening builds a new popup, which is freed with its calendar and buttons when it
    // closes.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(objectName() + QStringLiteral("_Popup"));
    popup->setFrameShape(QFrame::Box);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setLocale(QtTranslations::interfaceLocale());
    calendar->setSelectedDate(m_date.isNull() ? QDate::currentDate() : m_date);
    auto* today =
        new QPushButton(buttonText(u"DateEditToday"_qs, u"Hoje"_qs, u"Hoy"_qs, u"Today"_qs), popup);
    auto* clear = new QPushButton(
        buttonText(u"DateEditClear"_qs, u"Limpar"_qs, u"Borrar"_qs, u"Clear"_qs), popup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(today);
    buttons->addWidget(clear);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar);
    layout->addLayout(buttons);
    auto choose = [this, popup](const QDate& date) {
        setDate(date);
        popup->close();
        m_editor->setFocus(Qt::PopupFocusReason);
    };
    // The popup is the context of these connections, so they end with it and choose cannot run on
    // a deleted popup.
    connect(calendar, &QCalendarWidget::clicked, popup, choose);
    connect(calendar, &QCalendarWidget::activated, popup, choose);
    connect(today, &QPushButton::clicked, popup, [choose] { choose(QDate::currentDate()); });
    connect(clear, &QPushButton::clicked, popup, [choose] { choose(QDate()); });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

} // namespace ui
