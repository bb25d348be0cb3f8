#pragma once

#include <QStringList>

// The plug-in's own statements that the ERP stand-in must answer, as the plug-in writes them
// (Oracle SQL; outer joins in the ANSI form): the consultation of materials on incoming
// invoices and the check report's main statement.
namespace plugin_statements {

// Items of incoming invoices issued between :DATA_INICIAL and :DATA_FINAL, optionally of one
// warehouse (:CODALMOX) and one material (:CODMATERIAL), 0 meaning all, with the totals.
QStringList consultation();

// One row per item line of the invoices entered between :DATA_INICIAL and :DATA_FINAL, filtered
// by :FORNECEDOR, :CATEGORIA, :NOTA and :CODIGO_EMPRESA (0 meaning all); withoutItems: invoices
// without item lines (or with items in warehouse 0) give rows too.
QStringList checkReport(bool withoutItems);

// The check report's sub-reports, reopened per invoice (:NOTA, its SEQUENCIAL_NOTA_ENTRADA, 0
// meaning all) or per item line (:NOTA and :MATERIAL): the taxes per CFOP, tax and rate; the
// invoice's financial distribution from its own cost rows or from its payable titles' cost
// rows; the cost objects of one item line.
QStringList taxSummary();
QStringList invoiceCostDistribution();
QStringList titleCostDistribution();
QStringList itemCostObjects();

} // namespace plugin_statements
