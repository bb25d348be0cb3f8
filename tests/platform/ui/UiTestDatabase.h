#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// A small SQLite database in memory adopted by the engine as Data_Base, for the widget
// tests: ITEM (ID, NOME, VALOR, DATA, SEL) with `rows` rows, VALOR = ID * 1000.5, DATA on
// consecutive days from 2025-03-01, SEL 0, NOME 'ITEM <ID>'.
class UiTestDatabase {
public:
    explicit UiTestDatabase(int rows = 1000);
    ~UiTestDatabase();

    // Runs a statement directly on the connection; returns the first value of the first row.
    QVariant scalar(const QString& sql) const;
    QString exec(const QString& sql) const; // error text, empty on success

private:
    QString m_name;
    std::unique_ptr<db::Database> m_database;
};
