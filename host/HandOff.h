#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Writes the host's parameter hand-off into korva.korva_session on its own session: one
// row per NAME=value line, marked "*BDE*" and numbered in order. Throws Exception.
void writeHandOff(QSqlDatabase& database, const QStringList& parameterLines);
