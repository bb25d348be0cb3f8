#include "HandOff.h"

#include "Exception.h"

#include <QSqlError>
#include <QSqlQuery>

void writeHandOff(QSqlDatabase& database, const QStringList& parameterLines) {
    QSqlQuery insert(database);
    if (!insert.prepare(
            u"insert into korva.korva_session (name, c_value, n_value) values (?, ?, ?)"_qs))
        throw Exception(insert.lastError().text());
    int order = 0;
    for (const QString& line : parameterLines) {
        const qsizetype equals = line.indexOf(u'=');
        insert.addBindValue(QString(u"*BDE*"_qs + line.left(equals)));
        insert.addBindValue(line.mid(equals + 1));
        insert.addBindValue(++order);
        if (!insert.exec())
            throw Exception(insert.lastError().text());
    }
}

void setSessionCompany(QSqlDatabase& database, int company) {
    QSqlQuery set(database);
    if (!set.prepare(u"SELECT KORVA__PKG_KORVA__SET_EMPRESA(?)"_qs))
        throw Exception(set.lastError().text());
    set.addBindValue(company);
    if (!set.exec())
        throw Exception(set.lastError().text());
}
