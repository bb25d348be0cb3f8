#pragma once

#include <QLabel>

namespace db {
class Query;
}

namespace ui {

// A data-aware label: shows one field of a query's current record as the field displays
// it (its display format), and nothing while the query is closed, empty or gone.
class DBLabel : public QLabel {
    Q_OBJECT

public:
    DBLabel(const QString& name, QWidget* parent);
    ~DBLabel() override;

    void setDataField(db::Query* query, const QString& fieldName);

private:
    void refresh();
    void detach();

    db::Query* m_query = nullptr;
    QString m_fieldName;
    int m_listener = -1;
};

} // namespace ui
