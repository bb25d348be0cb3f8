/*
 * Prepares a demo ERP database for lookup tests: connects as the host, adds the special materials
 * as the owner, then hands the connection to the engine under the name Data_Base. The first
 * failure ends the constructor with its text kept, leaving no engine database.
 */
#include "LookupTestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QStringList LookupTestDatabase::ownMaterialNames() {
    return {u"ARRUELA D'ÁGUA"_s,          u"FITA 50% ALGODÃO"_s,  u"FITA_CREPE LARGA"_s,
            u"TUBO -- ESPECIAL"_s,        u"CAIXA /* TESTE */"_s, u"MANGUEIRA \"PRETA\""_s,
            u"CONEXÃO EM Ç PARA AÇÚCAR"_s};
}

LookupTestDatabase::LookupTestDatabase() {
    if (!m_erp.isValid()) {
        m_failure = m_erp.failure();
        return;
    }
    m_host = m_erp.connect(u"host"_s);
    if (!m_host.isOpen()) {
        m_failure = m_erp.failure();
        return;
    }
    // Codes follow the order of the names, from 90001 for the first to 90007 for the seventh.
    int code = firstOwnMaterial;
    for (const QString& name : ownMaterialNames()) {
        m_failure = m_erp.execAsOwner(u"INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, "
                                      u"CODIGO_UNIDADE_MEDIDA, ATIVO) VALUES (?, ?, 'PC', 1)"_s,
                                      {QString::number(code++), name});
        if (!m_failure.isEmpty())
            return;
    }
    m_database = std::make_unique<db::Database>(u"Data_Base"_s);
    m_database->setHandle(&m_host);
}

// The engine's database holds the address of m_host, so it is dropped while that connection still
// exists.
LookupTestDatabase::~LookupTestDatabase() {
    m_database.reset();
}

QVariantList LookupTestDatabase::column(const QString& sql, const QVariantList& bound) const {
    QVariantList values;
    QSqlQuery q(m_host);
    q.prepare(sql);
    for (const QVariant& value : bound)
        q.addBindValue(value);
    // A failing statement ends the whole test program here, whereas exec() returns the error text
    // to its caller.
    if (!q.exec())
        qFatal("%s -- %s", qPrintable(q.lastError().text()), qPrintable(sql));
    while (q.next())
        values << q.value(0);
    return values;
}

QString LookupTestDatabase::exec(const QString& sql) const {
    QSqlQuery q(m_host);
    return q.exec(sql) ? QString() : q.lastError().text() + u" -- "_s + sql;
}
