#pragma once

#include <QComboBox>
#include <QVariant>

namespace db {
class Query;
}

namespace ui {

class QueryTableModel;

// A data-aware lookup combo: a drop-down list of the rows of a query (the list source),
// each shown by its list field (as the field displays it), chosen by its key field. The
// combo holds a key value rather than a row: setKeyValue() shows the row whose key field
// holds that value (numbers compare as numbers, so 1 and 1.0 match), and the key stays
// when no row matches, when the list source closes and across reopenings, which show the
// matching row of the new result (or nothing). Choosing a row with the mouse, the arrow
// keys or by typing the start of its text sets the key to that row's key value.
//
// The combo follows its list source through the source's listeners and never moves the
// source's current row. Every row is loaded when the source opens, so a key can be found
// anywhere in the list.
//
// Event: changed() when keyValue() changes, whether the operator chose a row or the code
// set a key (bind it through ui::guarded).
class DBLookupComboBox : public QComboBox {
    Q_OBJECT

public:
    DBLookupComboBox(const QString& name, QWidget* parent);
    ~DBLookupComboBox() override;

    db::Query* listSource() const;
    void setListSource(db::Query* query); // nullptr: an empty list

    // Field names, matched without regard to case.
    const QString& keyField() const { return m_keyField; }
    void setKeyField(const QString& fieldName);
    const QString& listField() const { return m_listField; }
    void setListField(const QString& fieldName);

    // The chosen key; a null QVariant when none is.
    const QVariant& keyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant& value);

    // The text shown: the list field of the row whose key matches; empty when none does.
    QString text() const { return currentText(); }

signals:
    void changed();

private:
    // Shows the row matching the key, or none.
    void showKey();
    int rowOfKey() const;
    void rowChosen(int row);

    QueryTableModel* m_model;
    QString m_keyField;
    QString m_listField;
    QVariant m_keyValue;
};

} // namespace ui
