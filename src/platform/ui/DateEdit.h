#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ui {

// The suite's date edit: a masked entry in the library's short date format (date only)
// with a drop-down calendar offering "Today" and "Clear" in the interface's language
// (QtTranslations; suite texts DateEditToday and DateEditClear override them). It can be empty:
// date() is then a null QDate. Typed text becomes the date when it reads as one. Leaving the edit
// with text that does not (31/02/2026) tells the operator "<text> não é uma data válida." and keeps
// the text and the focus there; date() stays the last date meanwhile.
class DateEdit : public QWidget {
    Q_OBJECT

public:
    DateEdit(const QString& name, QWidget* parent);

    // The date shown: the typed one when the text reads as a date, else the last one.
    QDate date() const;
    // Whether the text shown reads as a date or is blank, so that date() is what it shows.
    bool showsADate() const;
    // When the text shown is no date (31/09/2026, a half-typed 15/11/), tells the operator
    // "<typed> não é uma data válida." and puts the focus back here; returns whether it is one.
    bool confirmText();
    void setDate(const QDate& date); // a null date empties the edit
    void clear() { setDate(QDate()); }

    QLineEdit* editor() const { return m_editor; }
    QToolButton* dropDownButton() const { return m_button; }
    // Opens the calendar below the edit.
    void dropDown();

signals:
    void dateChanged(const QDate& date);
    // The focus moved from this edit to another control of the window.
    void exited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate parsed(bool* ok) const;
    // What was typed, without the mask's blanks.
    QString typedText() const;
    // Takes the typed text as the date when it reads as one.
    void commit();
    void showDate(const QDate& date);

    QLineEdit* m_editor;
    QToolButton* m_button;
    QDate m_date;
};

} // namespace ui
