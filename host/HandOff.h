#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The parameters the host hands over for an ERP database on a PostgreSQL server (its libpq
// connection string, which carries no password: a connection of the plug-in's own takes the
// password from the installation's settings) and for one in SQLite files.
QStringList serverHandOff(const QString& conninfo, const QString& userName, int language);
QStringList filesHandOff(const QString& directory, const QString& userName,
                         const QString& extension, int language);

// Writes the host's parameter hand-off into korva.korva_session on its own session: one
// row per NAME=value line, marked "*BDE*" and numbered in order. Throws Exception.
void writeHandOff(QSqlDatabase& database, const QStringList& parameterLines);

// Makes `company` the current company of the host's session, as the ERP does when the
// operator enters a company: the plug-in's company routines (its logo among them) read it.
// Throws Exception.
void setSessionCompany(QSqlDatabase& database, int company);

// The hand-off rows the host's session sees in korva.korva_session: its own only, however
// many sessions handed over at once. Throws Exception.
int handOffRowsSeen(QSqlDatabase& database);
