#pragma once

#include "Database.h"
#include "ErpTestDatabase.h"

#include <QSqlDatabase>
#include <QVariant>

#include <memory>

// A demo ERP database adopted by the engine as Data_Base, for the lookup dialogs' tests,
// with a few materials of their own whose names hold what operators type in searches:
// quotes, percent signs, underscores, comment markers and accented letters.
class LookupTestDatabase {
public:
    // Codes of the materials added to the demo data, and their names.
    static constexpr int firstOwnMaterial = 90001;
    static QStringList ownMaterialNames();

    LookupTestDatabase();
    ~LookupTestDatabase();

    bool isValid() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // Values of the first column of a statement run directly on the host's connection.
    QVariantList column(const QString& sql, const QVariantList& values = {}) const;
    QString exec(const QString& sql) const; // error text, empty on success

private:
    ErpTestDatabase m_erp;
    QSqlDatabase m_host;
    std::unique_ptr<db::Database> m_database;
    QString m_failure;
};
