#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Writes the host's parameter hand-off into korva.korva_session on its own session: one
// row per NAME=value line, marked "*BDE*" and numbered in order. Throws Exception.
void writeHandOff(QSqlDatabase& database, const QStringList& parameterLines);

// Makes `company` the current company of the host's session, as the ERP does when the
// operator enters a company: the plug-in's company routines (its logo among them) read it.
// Throws Exception.
void setSessionCompany(QSqlDatabase& database, int company);
