#include "DBLookupComboBox.h"

#include "Query.h"
#include "QueryTableModel.h"

namespace ui {

namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// Whether two key values are the same key. Numbers compare by value whatever their type
// (a key column read as a float matches an integer key); a null key matches nothing.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b))
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

DBLookupComboBox::DBLookupComboBox(const QString& name, QWidget* parent)
    : QComboBox(parent)
    , m_model(new QueryTableModel(this)) {
    setObjectName(name);
    m_model->setFetchAll(true);
    setModel(m_model);
    // The combo's own handling of a reset picks the first row; the key decides instead.
    // Connected after setModel() so it runs after the combo's.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBLookupComboBox::showKey);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBLookupComboBox::showKey);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::rowChosen);
    showKey();
}

DBLookupComboBox::~DBLookupComboBox() = default;

db::Query* DBLookupComboBox::listSource() const {
    return m_model->query();
}

void DBLookupComboBox::setListSource(db::Query* query) {
    m_model->setQuery(query);
    showKey();
}

void DBLookupComboBox::setKeyField(const QString& fieldName) {
    m_keyField = fieldName;
    showKey();
}

void DBLookupComboBox::setListField(const QString& fieldName) {
    m_listField = fieldName;
    ModelColumn column;
    column.fieldName = fieldName;
    m_model->setColumns({column});
}

void DBLookupComboBox::setKeyValue(const QVariant& value) {
    const bool same = (isNull(value) && isNull(m_keyValue)) || sameKey(value, m_keyValue);
    m_keyValue = isNull(value) ? QVariant() : value;
    showKey();
    if (!same)
        emit changed();
}

int DBLookupComboBox::rowOfKey() const {
    db::Query* query = m_model->query();
    if (isNull(m_keyValue) || !query || !query->isActive())
        return -1;
    const db::Field* key = query->findField(m_keyField);
    if (!key)
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (sameKey(query->valueAt(row, key->index()), m_keyValue))
            return row;
    return -1;
}

void DBLookupComboBox::showKey() {
    setCurrentIndex(rowOfKey());
}

void DBLookupComboBox::rowChosen(int row) {
    db::Query* query = m_model->query();
    const db::Field* key = query && query->isActive() ? query->findField(m_keyField) : nullptr;
    if (!key || row < 0 || row >= m_model->rowCount())
        return;
    setKeyValue(query->valueAt(row, key->index()));
}

} // namespace ui
