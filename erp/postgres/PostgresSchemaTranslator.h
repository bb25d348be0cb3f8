#pragma once

#include <QString>
#include <QStringList>

namespace erp {

// Turns the SQLite schema scripts of erp/schema, the one source of the ERP's tables and
// indexes, into the statements that build them in the PostgreSQL schema of the same name:
// declared types mapped (INTEGER bigint, REAL numeric, TEXT varchar, DATE timestamp(0)
// without time zone, BLOB bytea), table names qualified with the schema, and the GLOB checks
// that keep a DATE column's text canonical dropped, since a timestamp holds no text. Objects
// that PostgreSQL builds its own way are named up front and left out together with their
// indexes and triggers. Whatever else it cannot carry over exactly (a type without a mapping,
// another use of GLOB, a view, a trigger, any other statement) is refused with an Exception
// that names it, never passed through.
class PostgresSchemaTranslator {
public:
    // schema: the ERP schema the scripts belong to ("KORVA_MAT"); builtApart: the objects
    // PostgreSQL builds its own way, as SCHEMA.NAME (tables and views), matched without regard
    // to case.
    explicit PostgresSchemaTranslator(QString schema, QStringList builtApart = {});

    // The statements of a script in order, without comments or the closing semicolons.
    QStringList translate(const QString& script) const;

private:
    QString m_schema;
    QStringList m_builtApart;
};

} // namespace erp
