/*
 * Builds the consultation's SQL as a list of lines and formats the fields of its opened result.
 * The select list is joined to a shared FROM and WHERE block, then closed by the sort order.
 * ConsultationListing reuses the whole list and swaps only its last line to sort by material. The
 * display formats look fields up by the select list's names, so a renamed alias must change in
 * both places.
 */
#include "ConsultationStatements.h"

#include "Field.h"
#include "Query.h"

using namespace Qt::StringLiterals;

namespace consultation {

QStringList rowsStatement() {
    // TOTAL_ITEM is the line's own total, while VALOR_TOTAL is the invoice's and repeats on each
    // of its lines: summed over the rows, an invoice of three items would count three times.
    QStringList lines{
        u"SELECT NE.DATA_ENTRADA,"_s,
        u"       NE.DATA_EMISSAO,"_s,
        u"       NE.CODIGO_EMPRESA,"_s,
        u"       IE.CODIGO_MATERIAL,"_s,
        u"       MAT.NOME NOME_MATERIAL,"_s,
        u"       NE.NOTA_ENTRADA,"_s,
        u"       TO_CHAR(CAT.SEQUENCIAL_CATEGORIA_ENTRADA)|| ' - ' || CAT.DESCRICAO CATEGORIA,"_s,
        u"       TO_CHAR(FORNE.CODIGO_FORNECEDOR , '00000000')|| ' - ' || FORNE.RAZAO_SOCIAL FORNECEDOR,"_s,
        u"       CAT.SEQUENCIAL_CATEGORIA_ENTRADA,"_s,
        u"       FORNE.CODIGO_FORNECEDOR,"_s,
        u"       IE.CODIGO_ALMOXARIFADO,"_s,
        u"       IE.QUANTIDADE,"_s,
        u"       IE.CODIGO_UNIDADE_MEDIDA,"_s,
        u"       IE.VALOR_UNITARIO,"_s,
        u"       IE.VALOR_UNITARIO_ITEM,"_s,
        u"       IE.VALOR_DESCONTO,"_s,
        u"       IE.VALOR_TOTAL TOTAL_ITEM,"_s,
        u"       NE.VALOR_TOTAL,"_s,
        u"       ALMO.NOME ALMOXARIFADO_NOME"_s,
    };
    lines << fromAndFilter();
    // Must stay one element and the last, because ConsultationListing::statement() overwrites
    // lines.last().
    lines << u" ORDER BY NE.DATA_EMISSAO DESC"_s;
    return lines;
}

QStringList fromAndFilter() {
    // Inner joins drop an item lacking a matching supplier, warehouse, category or material.
    // BETWEEN includes both ends. DECODE turns code 0 into the column compared with itself, which
    // holds for every joined line; code 7 keeps only 7.
    return {
        u"  FROM KORVA_MAT.NOTA_ENTRADA NE,"_s,
        u"       KORVA_MAT.ITEM_ENTRADA IE,"_s,
        u"       KORVA_MAT.FORNECEDOR FORNE,"_s,
        u"       KORVA_MAT.ALMOXARIFADO ALMO,"_s,
        u"       KORVA_MAT.MATERIAL MAT,"_s,
        u"       KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT"_s,
        u" WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"   AND IE.CODIGO_ALMOXARIFADO = ALMO.CODIGO_ALMOXARIFADO"_s,
        u"   AND NE.CODIGO_FORNECEDOR = FORNE.CODIGO_FORNECEDOR"_s,
        u"   AND NE.SEQUENCIAL_CATEGORIA_ENTRADA = CAT.SEQUENCIAL_CATEGORIA_ENTRADA"_s,
        u"   AND NE.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL"_s,
        u"   AND IE.CODIGO_ALMOXARIFADO = DECODE(:CODALMOX,0,IE.CODIGO_ALMOXARIFADO,:CODALMOX)"_s,
        u"   AND MAT.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"_s,
        u"   AND IE.CODIGO_MATERIAL = DECODE(:CODMATERIAL,0,IE.CODIGO_MATERIAL,:CODMATERIAL)"_s,
    };
}

// Needs the query open, as its fields are looked up by name; the listing calls it from its
// after-open handler.
void setDisplayFormats(db::Query& DataSet) {
    const std::pair<const char16_t*, const char16_t*> formats[] = {
        {u"VALOR_TOTAL", u"##,###,###0.000"},
        {u"VALOR_UNITARIO", u"##,###,###0.000"},
        {u"VALOR_UNITARIO_ITEM", u"##,###,###0.00"},
        {u"TOTAL_ITEM", u"##,###,###0.00"},
    };
    for (const auto& [field, pattern] : formats)
        DataSet.fieldByName(QString::fromUtf16(field))
            .setDisplayFormat(QString::fromUtf16(pattern));
}

} // namespace consultation
