#include "DBLabel.h"

#include "Field.h"
#include "GuardedBinding.h"
#include "Query.h"

namespace ui {

DBLabel::DBLabel(const QString& name, QWidget* parent)
    : QLabel(parent) {
    setObjectName(name);
}

DBLabel::~DBLabel() {
    detach();
}

void DBLabel::setDataField(db::Query* query, const QString& fieldName) {
    detach();
    m_query = query;
    m_fieldName = fieldName;
    if (m_query)
        m_listener = m_query->addListener([this](db::QueryChange change, int) {
            if (change == db::QueryChange::Destroyed) {
                m_query = nullptr;
                m_listener = -1;
            }
            // Opened is told before the after-open event sets the display formats: show
            // the value once the opening is over. Listeners must not throw, so a failing
            // display is reported like any handler's.
            if (change == db::QueryChange::Opened)
                QMetaObject::invokeMethod(
                    this, [this] { runGuarded([this] { refresh(); }); }, Qt::QueuedConnection);
            else
                runGuarded([this] { refresh(); });
        });
    refresh();
}

void DBLabel::detach() {
    if (m_query && m_listener >= 0)
        m_query->removeListener(m_listener);
    m_query = nullptr;
    m_listener = -1;
}

void DBLabel::refresh() {
    const db::Field* field = m_query && m_query->isActive() && !m_query->isEmpty()
                                 ? m_query->findField(m_fieldName)
                                 : nullptr;
    setText(field ? field->displayText() : QString());
}

} // namespace ui
