#pragma once

#include <QStringList>

// The statements of the check report "Conferência Notas Entrada" and of its parameter
// screen, as the ERP's Oracle SQL (outer joins and row numbers in the ANSI form). Each is a
// list of lines, fixed texts only: every value reaches them as a bound parameter.
namespace check_report {

// One row per item line of the invoices entered between :DATA_INICIAL and :DATA_FINAL,
// filtered by :FORNECEDOR, :CATEGORIA, :NOTA and :CODIGO_EMPRESA (0 meaning all), ordered by
// invoice and item code as text. withoutItems: an invoice without item lines gives one row
// with empty item columns, and items in warehouse 0 are listed too. A customer return
// booked without a supplier is among "all suppliers".
QStringList relatorio(bool withoutItems);

// The companies the session user works for, as "(NN) name", plus "<Todas>" with key 0.
QStringList empresas();

// The lookups of the three code fields.
QStringList fornecedorLookup();
QStringList categoriaLookup();
// One row per item line of the invoices of :FORNECEDOR and :CODIGO_EMPRESA (0 meaning all),
// entered between :DATA_INICIAL and :DATA_FINAL when `withPeriod`.
QStringList notaLookup(bool withPeriod);

// The run command's existence checks.
QStringList fornecedorCheck(); // :fornecedor
QStringList notaCheck();       // :fornecedor, :nota_entrada, :Empresa (0 meaning all)
QStringList categoriaCheck();  // :categoria

// The invoice's taxes per CFOP, tax and rate (taxed, exempt and other bases) for the
// invoice key :NOTA, each CFOP's lines in the order the branches give them.
QStringList tributacao();

// The invoice's financial distribution for the invoice key :NOTA: from the invoice's own
// cost rows, or from its payable titles' cost rows summed per account and cost object.
QStringList notaEntradaCusto();
QStringList custoTituloPagar();

// The cost objects, accounts and assets of one item line: invoice key :NOTA, item line
// :ITEM and material :MATERIAL (NULL reads as 0).
QStringList objetoCustoEmpenho();

} // namespace check_report
