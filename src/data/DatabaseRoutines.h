#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// Small pieces of context the screens ask the database for. Each routine runs its
// statement on a temporary query on Data_Base and keeps no state. Database failures
// propagate as EDatabaseError, except from GetLogotipoEmpresa, which fails quietly.
// Table, column and condition arguments are fixed texts of the calling code, never
// operator input; key values are always bound.

// The access check for an action on a screen: every request is granted.
bool TemPermissao(const QString& acao, const QString& tela);

// The legal name of a company, upper-cased in the ASCII range only; "<Todas>" for a code
// of zero or below (without touching the database); empty when there is no such company.
QString GetNomeEmpresa(double codigo_empresa);

// The logo of the current company, or a null image when there is none or it cannot be read.
QImage GetLogotipoEmpresa();

// The database user of the session.
QString GetUsuarioBanco();

// One value of `tabela` looked up by key (bound as text); Null when no row matches.
QVariant GetValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                       const QString& condicaoExtra, const QVariant& valorChave);

// One column of the ERP's configuration row; Null when there is no row.
QVariant GetConfiguracao(const QString& campo);

// The current company of the session as a 32-bit integer (0 when it is null).
QVariant GetEmpresa();

// The server's current date and time, in days since 30 December 1899.
double GetDataServidor();

// Reads and deletes the host's parameter hand-off: NAME=value lines, each ended by CR LF.
QString GetParametrosSessao();
