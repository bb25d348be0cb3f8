/*
 * Builds the host's parameters as NAME=value lines and stores them as rows in the session table,
 * where they can be counted again. The two builders only make text; the other functions work on
 * the open database they are given. A failed statement is thrown as an Exception that says what
 * was tried and where.
 */
#include "HandOff.h"

#include "Exception.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The file of the schema KORVA, where the session's state and its hand-off rows live.
QString sessionFile(QSqlDatabase& database) {
    // A query of its own, so the error held by the failed query is still there when the message is
    // built.
    QSqlQuery list(database);
    if (list.exec(u"PRAGMA database_list"_qs)) {
        while (list.next()) {
            if (list.value(1).toString() == u"KORVA")
                return QDir::toNativeSeparators(list.value(2).toString());
        }
    }
    return u"KORVA"_qs;
}

// What failed, where, and the database's words.
Exception failure(QSqlDatabase& database, const QString& operation, const QSqlQuery& query) {
    return Exception(
        u"%1 in %2: %3"_qs.arg(operation, sessionFile(database), query.lastError().text()));
}

} // namespace

QStringList serverHandOff(const QString& conninfo, const QString& userName, int language) {
    return {u"SERVER NAME=postgres:"_qs + conninfo, u"USER NAME="_qs + userName,
            u"LANGUAGE="_qs + QString::number(language)};
}

QStringList filesHandOff(const QString& directory, const QString& userName,
                         const QString& extension, int language) {
    return {u"SERVER NAME="_qs + directory + u"/korva.db"_qs, u"USER NAME="_qs + userName,
            u"SQLITE EXTENSION="_qs + extension, u"LANGUAGE="_qs + QString::number(language)};
}

// Prepares once and inserts the lines one by one. It starts no transaction, so whether earlier
// rows stay after a failure depends on the caller's.
void writeHandOff(QSqlDatabase& database, const QStringList& parameterLines) {
    QSqlQuery insert(database);
    if (!insert.prepare(
            u"insert into korva.korva_session (name, c_value, n_value) values (?, ?, ?)"_qs))
        throw failure(database, u"cannot hand the session parameters over"_qs, insert);
    int order = 0;
    for (const QString& line : parameterLines) {
        // Only the first "=" splits the line, so a connection string keeps its own. "USER
        // NAME=COMPRADOR" as the second line becomes the name "*BDE*USER NAME", the value
        // "COMPRADOR" and the number 2.
        const qsizetype equals = line.indexOf(u'=');
        insert.addBindValue(QString(u"*BDE*"_qs + line.left(equals)));
        insert.addBindValue(line.mid(equals + 1));
        insert.addBindValue(++order);
        if (!insert.exec())
            throw failure(database, u"cannot hand the session parameters over"_qs, insert);
    }
}

void setSessionCompany(QSqlDatabase& database, int company) {
    QSqlQuery set(database);
    if (!set.prepare(u"SELECT KORVA__PKG_KORVA__SET_EMPRESA(?)"_qs))
        throw failure(database, u"cannot set the session's company"_qs, set);
    set.addBindValue(company);
    if (!set.exec())
        throw failure(database, u"cannot set the session's company"_qs, set);
}

// In LIKE the asterisks are plain characters and only "%" is a wildcard, so this matches names
// that begin with "*BDE*".
int handOffRowsSeen(QSqlDatabase& database) {
    QSqlQuery count(database);
    if (!count.exec(u"select count(*) from korva.korva_session where name like '*BDE*%'"_qs) ||
        !count.next())
        throw failure(database, u"cannot read the session's hand-off rows"_qs, count);
    return count.value(0).toInt();
}
