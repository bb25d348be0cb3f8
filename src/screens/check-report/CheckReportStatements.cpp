/*
 * Builds the Oracle SQL of the entry-invoice report and its parameter form as lists of lines;
 * nothing is run here. The report and the invoice lookup join a purchases branch and a
 * customer-returns branch with UNION ALL, which pairs columns by position and takes their names
 * from the first branch, so both branches must keep the same column order. The condition fragments
 * begin with AND and can only follow a fragment that has already opened a WHERE. The tax summary
 * is likewise a union, partly generated from a table of taxes.
 */
#include "CheckReportStatements.h"

#include "LookupSql.h"

using namespace Qt::StringLiterals;

namespace check_report {

namespace {

// The columns both branches share after their own item columns.
QStringList invoiceColumns() {
    // These lines sit in the middle of a select list, so each ends with a comma and the caller
    // must add more columns after them. C, EMP and OBJ have to be aliases in the caller's FROM.
    // Oracle concatenates NULL as empty text, so an invoice without a cost object shows ' - SEM
    // OBJETO DE CUSTO'.
    return {
        u"       C.SEQUENCIAL_CATEGORIA_ENTRADA||' - '||C.DESCRICAO CATEGORIA,"_s,
        u"       C.INFORMAR_EQUIPAMENTO_ITEM,"_s,
        u"       NOTA_ENTRADA.codigo_empenho||' - '||EMP.DESCRICAO EMPENHO,"_s,
        u"       NOTA_ENTRADA.codigo_objeto_custo||' - '||NVL(OBJ.DESCRICAO, 'SEM OBJETO DE CUSTO') OBJETO_CUSTO,"_s,
        u"       KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.concatena_ordem_compra(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) DESC_ORDEM_COMPRA,"_s,
        u"       KORVA_FIN.PKG_TITULO_PAGAR.concatena_vencimento_nota(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VENCIMENTO,"_s,
    };
}

// The filters both branches share; `supplier` is the branch's supplier condition.
QStringList filters(const QString& supplier) {
    // DECODE(:X, 0, column, :X) turns 0 into a comparison of the column with itself: category 0
    // accepts each row that has a category, category 7 only those with 7. A NULL column does not
    // equal itself, so this form also drops rows where it is NULL. BETWEEN includes both ends, so
    // the final value bound must cover the whole last day.
    return {
        u"   AND NOTA_ENTRADA.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL"_s,
        supplier,
        u"   AND NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA = DECODE(:CATEGORIA, 0, NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA, :CATEGORIA)"_s,
        u"   AND NOTA_ENTRADA.NOTA_ENTRADA = DECODE(:NOTA, 0, NOTA_ENTRADA.NOTA_ENTRADA, :NOTA)"_s,
        u"   AND NOTA_ENTRADA.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, NOTA_ENTRADA.CODIGO_EMPRESA, :CODIGO_EMPRESA)"_s,
    };
}

// Outer joins keep invoices that name no cost object or account. The text must come right after
// NOTA_ENTRADA: JOIN binds tighter than the comma in a FROM list, so the ON conditions could not
// see a table placed earlier.
QString invoiceJoins() {
    return u"       LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJ ON NOTA_ENTRADA.CODIGO_OBJETO_CUSTO = "
           u"OBJ.CODIGO_OBJETO_CUSTO"
           u" LEFT JOIN KORVA_GER.EMPENHO EMP ON NOTA_ENTRADA.CODIGO_EMPENHO = EMP.CODIGO_EMPENHO"_s;
}

// The items of purchases, with their supplier, material, warehouse (not 0) and category.
QStringList purchaseItemsFrom() {
    // The comma list and the WHERE make inner joins, so a line without a matching supplier,
    // material or warehouse gives no row. NOTA_ENTRADA stands last before invoiceJoins() for its
    // joins to reach it, and the added comma carries on the table list.
    return {
        u"  FROM KORVA_MAT.ITEM_ENTRADA, KORVA_MAT.NOTA_ENTRADA"_s,
        invoiceJoins() + u","_s,
        u"       KORVA_MAT.FORNECEDOR, KORVA_MAT.MATERIAL, KORVA_MAT.ALMOXARIFADO,"_s,
        u"       KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"_s,
        u" WHERE ITEM_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"   AND FORNECEDOR.CODIGO_FORNECEDOR = NOTA_ENTRADA.CODIGO_FORNECEDOR"_s,
        u"   AND MATERIAL.CODIGO_MATERIAL = ITEM_ENTRADA.CODIGO_MATERIAL"_s,
        u"   AND ITEM_ENTRADA.CODIGO_ALMOXARIFADO > 0"_s,
        u"   AND ALMOXARIFADO.CODIGO_ALMOXARIFADO = ITEM_ENTRADA.CODIGO_ALMOXARIFADO"_s,
        u"   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA"_s,
    };
}

// What makes an invoice a purchase rather than a customer's return.
QStringList purchaseConditions() {
    // NOT EXISTS drops an invoice that a customer return refers to, whatever its category says.
    // Without these tests an invoice could show up in both branches, as UNION ALL removes no
    // duplicates.
    return {
        u"   AND NOTA_ENTRADA.ORIGEM IN ('M', 'D')"_s,
        u"   AND C.devolucao = 0"_s,
        u"   AND NOT EXISTS (SELECT 1 FROM korva_ven.devolucao_cliente d"_s,
        u"                    WHERE d.sequencial_nota_entrada = NOTA_ENTRADA.sequencial_nota_entrada)"_s,
    };
}

// The items of customers' returns, with their customer, product, warehouse (not 0) and
// category.
QStringList returnItemsFrom() {
    // Keeps the alias C and the place of NOTA_ENTRADA from purchaseItemsFrom(), so the shared
    // columns and filters fit both branches. The supplier table is not joined here, which lets an
    // invoice without a supplier code through.
    return {
        u"  FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO, KORVA_MAT.NOTA_ENTRADA"_s,
        invoiceJoins() + u","_s,
        u"       KORVA_FIN.CLIENTE, KORVA_VEN.PRODUTO, KORVA_MAT.ALMOXARIFADO,"_s,
        u"       KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"_s,
        u" WHERE ITEM_DEVOLUCAO_PRODUTO.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"   AND CLIENTE.CODIGO_CLIENTE = NOTA_ENTRADA.CODIGO_CLIENTE"_s,
        u"   AND PRODUTO.SEQUENCIAL_PRODUTO = ITEM_DEVOLUCAO_PRODUTO.SEQUENCIAL_PRODUTO"_s,
        u"   AND ITEM_DEVOLUCAO_PRODUTO.CODIGO_ALMOXARIFADO > 0"_s,
        u"   AND ALMOXARIFADO.CODIGO_ALMOXARIFADO = ITEM_DEVOLUCAO_PRODUTO.CODIGO_ALMOXARIFADO"_s,
        u"   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA"_s,
    };
}

// A purchase always names its supplier; a customer return may name none, and "all
// suppliers" (0) takes it too.
const QString purchaseSupplier =
    u"   AND NOTA_ENTRADA.CODIGO_FORNECEDOR = DECODE(:FORNECEDOR, 0, NOTA_ENTRADA.CODIGO_FORNECEDOR, :FORNECEDOR)"_s;
// DECODE would compare a NULL supplier code with itself and lose the row. Here 0 makes the first
// half true whatever the column holds, while 15 leaves out returns that name no supplier.
const QString returnSupplier =
    u"   AND (:FORNECEDOR = 0 OR NOTA_ENTRADA.CODIGO_FORNECEDOR = :FORNECEDOR)"_s;

} // namespace

// The purchases branch comes first because its aliases name the columns of the whole result.
// withoutItems changes just the FROM part of that branch; the returns branch is the same either
// way. A column added to one branch needs a partner of a compatible type at the same position in
// the other.
QStringList relatorio(bool withoutItems) {
    // Invoice 120 with complement 125 reads '120 a 125', and without one '120', as DECODE matches
    // NULL with NULL. The discount adds a percentage and a fixed amount: a line total of 200 with
    // 5 percent and 3 fixed gives 200 * 0.05 + 3 = 13, and the surcharge works the same way.
    // TO_CHAR makes the material code text, to pair with the product code of the returns.
    QStringList sql{
        u"SELECT /*PRG# 1980*/ * FROM ("_s,
        u"SELECT NOTA_ENTRADA.*,"_s,
        u"       DECODE(NOTA_ENTRADA.NUMERO_COMPLEMENTO,NULL,to_char(NOTA_ENTRADA.NOTA_ENTRADA),TO_CHAR(NOTA_ENTRADA.NOTA_ENTRADA)||' a '||NOTA_ENTRADA.NUMERO_COMPLEMENTO) NOTA_ENTRADA_COMPLEMENTO,"_s,
        u"       ITEM_ENTRADA.SEQUENCIAL_ITEM_ENTRADA ORDEM,"_s,
        u"       ITEM_ENTRADA.CODIGO_ALMOXARIFADO,"_s,
        u"       TO_CHAR(ITEM_ENTRADA.CODIGO_MATERIAL) CODIGO_MATERIAL,"_s,
        u"       ITEM_ENTRADA.QUANTIDADE,"_s,
        u"       ITEM_ENTRADA.VALOR_TOTAL VALOR_TOTAL_ITEM,"_s,
        u"       ITEM_ENTRADA.ICMS, ITEM_ENTRADA.IPI, ITEM_ENTRADA.VALOR_UNITARIO,"_s,
        u"       ( (ITEM_ENTRADA.VALOR_TOTAL * (ITEM_ENTRADA.PERCENTUAL_DESCONTO/100)) + ITEM_ENTRADA.VALOR_DESCONTO ) DESCONTO_ITEM,"_s,
        u"       ( (ITEM_ENTRADA.VALOR_TOTAL * (ITEM_ENTRADA.PERCENTUAL_ACRESCIMO/100)) + ITEM_ENTRADA.VALOR_ACRESCIMO ) ACRESCIMO_ITEM,"_s,
        u"       FORNECEDOR.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,"_s,
        u"       FORNECEDOR.CGC CGC_FORNECEDOR,"_s,
        u"       FORNECEDOR.CGC||' - '||FORNECEDOR.RAZAO_SOCIAL FORNECEDOR,"_s,
        u"       FORNECEDOR.ENDERECO||' '||FORNECEDOR.NUMERO ENDERECO_FORNECEDOR,"_s,
        u"       FORNECEDOR.FONE FONE_FORNECEDOR,"_s,
        u"       SUBSTR(MATERIAL.NOME,0,100) NOME_MATERIAL,"_s,
        u"       MATERIAL.CODIGO_UNIDADE_MEDIDA,"_s,
        u"       ALMOXARIFADO.NOME NOME_ALMOXARIFADO,"_s,
        u"       ITEM_ENTRADA.VALOR_IPI ITEM_IPI,"_s,
    };
    sql << invoiceColumns();
    sql << QStringList{
        u"       FORNECEDOR.CODIGO_BANCO BANCO, FORNECEDOR.CODIGO_AGENCIA, FORNECEDOR.DIGITO_AGENCIA,"_s,
        u"       FORNECEDOR.CONTA_CORRENTE_FORNECEDOR, FORNECEDOR.DIGITO_CONTA_CORRENTE,"_s,
        u"       ITEM_ENTRADA.VALOR_UNITARIO_ITEM, ITEM_ENTRADA.VALOR_FRETE VALOR_FRETE_ITEM,"_s,
        u"       ITEM_ENTRADA.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_ITEM,"_s,
        u"       ITEM_ENTRADA.CODIGO_NATUREZA_OPERACAO,"_s,
        u"       ITEM_ENTRADA.SITUACAO_TRIBUTARIA_ICMS, ITEM_ENTRADA.ALIQUOTA_ICMS_NFE, ITEM_ENTRADA.REDUCAO_ICMS,"_s,
        u"       ITEM_ENTRADA.SITUACAO_TRIBUTARIA_IPI, ITEM_ENTRADA.ALIQUOTA_IPI_NFE, ITEM_ENTRADA.ALIQUOTA_ICMS_ST,"_s,
        u"       ITEM_ENTRADA.ALIQUOTA_REDUCAO_ICMS_ST, ITEM_ENTRADA.SITUACAO_TRIBUTARIA_PIS, ITEM_ENTRADA.ALIQUOTA_PIS,"_s,
        u"       ITEM_ENTRADA.SITUACAO_TRIBUTARIA_COFINS, ITEM_ENTRADA.ALIQUOTA_COFINS"_s,
    };
    if (withoutItems) {
        // Starting from the invoice and joining outward keeps an invoice without lines as one row.
        // Conditions on item columns must stay out of this WHERE, since a test on NULL would drop
        // the very rows this variant is for.
        sql << QStringList{
            u"  FROM KORVA_MAT.NOTA_ENTRADA"_s,
            u"       LEFT JOIN KORVA_MAT.ITEM_ENTRADA ON ITEM_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA"_s,
            u"       LEFT JOIN KORVA_MAT.MATERIAL ON MATERIAL.CODIGO_MATERIAL = ITEM_ENTRADA.CODIGO_MATERIAL"_s,
            u"       LEFT JOIN KORVA_MAT.ALMOXARIFADO ON ALMOXARIFADO.CODIGO_ALMOXARIFADO = ITEM_ENTRADA.CODIGO_ALMOXARIFADO"_s,
            invoiceJoins() + u","_s,
            u"       KORVA_MAT.FORNECEDOR, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"_s,
            u" WHERE FORNECEDOR.CODIGO_FORNECEDOR = NOTA_ENTRADA.CODIGO_FORNECEDOR"_s,
            u"   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA"_s,
        };
    } else {
        sql << purchaseItemsFrom();
    }
    sql << filters(purchaseSupplier);
    // Applies to both FROM variants, so customer returns stay out of this branch even when the
    // lines are joined outward.
    sql << purchaseConditions();
    // The customer's data take the supplier's aliases, so the report reads one set of field names
    // for both kinds of row. Values not selected for a return line are filled with 0 or NULL to
    // keep the positions aligned.
    sql << QStringList{
        u"UNION ALL"_s,
        u"SELECT NOTA_ENTRADA.*,"_s,
        u"       DECODE(NOTA_ENTRADA.NUMERO_COMPLEMENTO,NULL,to_char(NOTA_ENTRADA.NOTA_ENTRADA),TO_CHAR(NOTA_ENTRADA.NOTA_ENTRADA)||' a '||NOTA_ENTRADA.NUMERO_COMPLEMENTO) NOTA_ENTRADA_COMPLEMENTO,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.SEQUENCIAL_ITEM_DEVOLUCAO ORDEM,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.CODIGO_ALMOXARIFADO,"_s,
        u"       PRODUTO.CODIGO_PRODUTO CODIGO_MATERIAL,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.QUANTIDADE,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.VALOR_TOTAL VALOR_TOTAL_ITEM,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.ICMS, ITEM_DEVOLUCAO_PRODUTO.IPI, ITEM_DEVOLUCAO_PRODUTO.VALOR_UNITARIO,"_s,
        u"       0 DESCONTO_ITEM, 0 ACRESCIMO_ITEM,"_s,
        u"       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,"_s,
        u"       CLIENTE.CGC CGC_FORNECEDOR,"_s,
        u"       CLIENTE.CGC||' - '||CLIENTE.RAZAO_SOCIAL FORNECEDOR,"_s,
        u"       CLIENTE.ENDERECO||' '||CLIENTE.NUMERO ENDERECO_FORNECEDOR,"_s,
        u"       CLIENTE.FONE FONE_FORNECEDOR,"_s,
        u"       SUBSTR(PRODUTO.DESCRICAO,0,100) NOME_MATERIAL,"_s,
        u"       PRODUTO.CODIGO_UNIDADE_MEDIDA,"_s,
        u"       ALMOXARIFADO.NOME NOME_ALMOXARIFADO,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.VALOR_IPI ITEM_IPI,"_s,
    };
    sql << invoiceColumns();
    // These line up one by one with the bank and tax columns of the first branch, and their own
    // aliases have no effect: the fourth is called CODIGO_CONTA_CORRENTE here but comes out as
    // CONTA_CORRENTE_FORNECEDOR.
    sql << QStringList{
        u"       NULL BANCO, NULL CODIGO_AGENCIA, NULL DIGITO_AGENCIA,"_s,
        u"       NULL CODIGO_CONTA_CORRENTE, NULL DIGITO_CONTA_CORRENTE,"_s,
        u"       ITEM_DEVOLUCAO_PRODUTO.VALOR_UNITARIO VALOR_UNITARIO_ITEM, 0 VALOR_FRETE_ITEM,"_s,
        u"       0 DESPESAS_ACESSORIAS_ITEM, 0 CODIGO_NATUREZA_OPERACAO,"_s,
        u"       NULL SITUACAO_TRIBUTARIA_ICMS, NULL ALIQUOTA_ICMS_NFE, NULL REDUCAO_ICMS,"_s,
        u"       NULL SITUACAO_TRIBUTARIA_IPI, NULL ALIQUOTA_IPI_NFE, NULL ALIQUOTA_ICMS_ST,"_s,
        u"       NULL ALIQUOTA_REDUCAO_ICMS_ST, NULL SITUACAO_TRIBUTARIA_PIS, NULL ALIQUOTA_PIS,"_s,
        u"       NULL SITUACAO_TRIBUTARIA_COFINS, NULL ALIQUOTA_COFINS"_s,
    };
    sql << returnItemsFrom();
    sql << filters(returnSupplier);
    // Sorting by the invoice key keeps the rows of one invoice together. The item code is text, so
    // '10' sorts before '9'.
    sql << QStringList{
        u"   AND NOTA_ENTRADA.ORIGEM = 'M'"_s,
        u")x ORDER BY SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL"_s,
    };
    return sql;
}

QStringList empresas() {
    // The alias razao_social covers the column of that name, so the outer sort works on the
    // composed text and follows the padded code: company 3 comes before company 12. TO_CHAR keeps
    // a blank for the sign, which gives '( 03) name'. EXISTS lists a company once however many
    // employee links match the session user.
    return {
        u"select * from ("_s,
        u"select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social"_s,
        u"  from korva_fis.empresa"_s,
        u" where exists (select 1 from korva_rh.funcionario_empresa E, korva_rh.funcionario F"_s,
        u"                where F.username = USER"_s,
        u"                  and E.codigo_funcionario = F.codigo_funcionario"_s,
        u"                  and E.codigo_empresa = empresa.codigo_empresa)"_s,
        u"union all"_s,
        u"select 0 codigo_empresa, '<Todas>' razao_social from dual"_s,
        u") order by razao_social"_s,
    };
}

QStringList fornecedorLookup() {
    // The form takes the second column as the result, so the code must stay there. Both sides of
    // LIKE go through the same plainLetters() wrapper; changing one side alone would stop them
    // from matching.
    return {
        u"SELECT razao_social \"Razão Social\", Codigo_Fornecedor \"Código\""_s,
        u"FROM KORVA_MAT.Fornecedor"_s,
        u"WHERE "_s + lookup::plainLetters(u"UPPER(razao_social)"_s) + u" like "_s +
            lookup::plainLetters(u":wordsearch"_s),
    };
}

QStringList categoriaLookup() {
    // DESCRICAO is compared as stored, without the wrapper of the supplier lookup. The key must
    // stay the second column.
    return {
        u"SELECT DESCRICAO \"Descrição\", SEQUENCIAL_CATEGORIA_ENTRADA \"Sequencial\""_s,
        u"FROM KORVA_MAT.Categoria_nota_entrada"_s,
        u"WHERE DESCRICAO like :wordsearch"_s,
    };
}

// Shares the report's FROM fragments and conditions, so both agree on what counts as a purchase or
// a return. The date parameters are in the text only with withPeriod, and the caller must bind
// accordingly.
QStringList notaLookup(bool withPeriod) {
    const QString period =
        withPeriod ? u"   AND NOTA_ENTRADA.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL"_s
                   : QString();
    QStringList sql{
        u"SELECT x.Nota_Entrada \"Nota\", x.Serie \"Série\", x.Especie \"Esp.\","_s,
        u"       x.Data_Entrada \"Entrada\", x.Codigo_Empresa \"Empresa\""_s,
        u"  FROM ("_s,
        u"SELECT NOTA_ENTRADA.Nota_entrada, NOTA_ENTRADA.Serie, NOTA_ENTRADA.Especie,"_s,
        u"       NOTA_ENTRADA.Data_Entrada, NOTA_ENTRADA.Codigo_Empresa"_s,
    };
    // Repeats the company line of filters(), because the whole fragment would also bring in the
    // category, number and period conditions.
    const QString company =
        u"   AND NOTA_ENTRADA.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, NOTA_ENTRADA.CODIGO_EMPRESA, :CODIGO_EMPRESA)"_s;
    sql << purchaseItemsFrom() << purchaseSupplier << company << purchaseConditions() << period;
    sql << QStringList{
        u"UNION ALL"_s,
        u"SELECT NOTA_ENTRADA.Nota_entrada, NOTA_ENTRADA.Serie, NOTA_ENTRADA.Especie,"_s,
        u"       NOTA_ENTRADA.Data_Entrada, NOTA_ENTRADA.Codigo_Empresa"_s,
    };
    sql << returnItemsFrom() << returnSupplier << company << u"   AND NOTA_ENTRADA.ORIGEM = 'M'"_s
        << period << u") x ORDER BY x.Nota_entrada"_s;
    // Without a period each branch has added one empty entry; a null QString equals an empty one,
    // so both go.
    sql.removeAll(QString());
    return sql;
}

QStringList fornecedorCheck() {
    return {
        u"SELECT codigo_fornecedor FORNECEDOR FROM KORVA_MAT.Fornecedor "_s,
        u"WHERE (codigo_fornecedor = :fornecedor)"_s,
    };
}

QStringList notaCheck() {
    // The OR lets a customer return without a supplier count as existing when :fornecedor is 0.
    // Period and category are not tested, so a number can pass here and the report still find
    // nothing for the chosen dates.
    return {
        u"SELECT * FROM KORVA_MAT.Nota_Entrada "_s,
        u"WHERE (:fornecedor = 0 OR CODIGO_FORNECEDOR = :fornecedor)"_s,
        u"AND (Nota_Entrada = :nota_entrada) "_s,
        u"AND (Codigo_empresa = DECODE(:Empresa, 0, Codigo_Empresa, :Empresa))"_s,
    };
}

QStringList categoriaCheck() {
    return {
        u"SELECT * FROM KORVA_MAT.Categoria_Nota_Entrada e"_s,
        u"WHERE e.sequencial_categoria_entrada = :categoria "_s,
    };
}

namespace {

// One of the five item taxes, summed per CFOP, tax kind, situation and taxed rate: the
// situation table classifies each line as taxed (1), exempt (2) or other (3).
struct ItemTax {
    // itemTaxBranch() puts this between quotes in the SQL, so it must contain no apostrophe.
    QString description;
    QString situation;      // the item's situation column
    QString situationTable; // with its alias
    QString situationJoin;  // the condition joining it
    QString base;
    QString rate;
    QString value;
    // Written to the ORDEM column; the item taxes use 1 to 5, and the last two branches of
    // tributacao() use 6 and 7.
    int order;
};

// kind names the column holding the class 1, 2 or 3 and must belong to tax.situationTable. The
// join is inner, so an item whose situation has no entry in that table adds nothing for this tax.
QStringList itemTaxBranch(const ItemTax& tax, const QString& kind) {
    // DECODE passes the column on when the class matches and gives 0 otherwise. A taxed line with
    // base 100 adds 100 to BASE_TRIBUTADA and 0 to the other two bases; an exempt line with base
    // 40 adds to BASE_ISENTAS alone.
    const auto sumWhen = [&kind](int taxation, const QString& column) {
        return u"SUM(DECODE(%1,%2,%3,0))"_s.arg(kind).arg(taxation).arg(column);
    };
    // Just the taxed lines keep their rate. Two exempt lines of one situation with rates 12 and 18
    // therefore share a group at rate 0, while two taxed lines with those rates stay apart.
    const QString taxedRate = u"DECODE(%1,1,%2,0)"_s.arg(kind, tax.rate);
    // Item expressions outside a SUM must be repeated in GROUP BY, so taxedRate is built once and
    // used in both places.
    return {
        u"SELECT IE.CODIGO_NATUREZA_OPERACAO, %1 CODIGO_SITUACAO_TRIBUTARIA,"_s.arg(tax.situation),
        u"       IE.CODIGO_TIPO_IMPOSTO, '%1' DESCRICAO,"_s.arg(tax.description),
        sumWhen(1, tax.base) + u" BASE_TRIBUTADA,"_s,
        taxedRate + u" ALIQUOTA_TRIBUTADA,"_s,
        sumWhen(1, tax.value) + u" IMPOSTO_TRIBUTADA,"_s,
        sumWhen(2, tax.base) + u" BASE_ISENTAS,"_s,
        sumWhen(3, tax.base) + u" BASE_OUTRAS,"_s,
        u"       %1 ORDEM"_s.arg(tax.order),
        u"  FROM KORVA_MAT.ITEM_ENTRADA IE, %1"_s.arg(tax.situationTable),
        u" WHERE %1"_s.arg(tax.situationJoin),
        u"   AND IE.SEQUENCIAL_NOTA_ENTRADA = DECODE(:NOTA, 0, IE.SEQUENCIAL_NOTA_ENTRADA, :NOTA)"_s,
        u" GROUP BY IE.CODIGO_NATUREZA_OPERACAO, IE.CODIGO_TIPO_IMPOSTO, %1, %2"_s.arg(
            tax.situation, taxedRate),
    };
}

} // namespace

QStringList tributacao() {
    const QString icmsSituation = u"KORVA_FIS.SITUACAO_TRIBUTARIA ST"_s;
    const QString icmsJoin = u"IE.CODIGO_SITUACAO_TRIBUTARIA = ST.CODIGO_SITUACAO_TRIBUTARIA"_s;
    const QString pisCofins = u"KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STPC"_s;
    // ICMS and ICMS ST read the same situation table and differ in base, rate and value; PIS and
    // COFINS share another table in the same way.
    const ItemTax taxes[] = {
        {u"ICMS"_s, u"IE.CODIGO_SITUACAO_TRIBUTARIA"_s, icmsSituation, icmsJoin,
         u"IE.BASE_CALCULO_ICMS"_s, u"IE.ALIQUOTA_ICMS_NFE"_s, u"IE.VALOR_ICMS_NFE"_s, 1},
        {u"IPI"_s, u"IE.SITUACAO_TRIBUTARIA_IPI"_s, u"KORVA_FIS.SITUACAO_TRIBUTARIA_IPI STI"_s,
         u"IE.SITUACAO_TRIBUTARIA_IPI = STI.CODIGO_SITUACAO_IPI"_s, u"IE.BASE_CALCULO_IPI"_s,
         u"IE.ALIQUOTA_IPI_NFE"_s, u"IE.VALOR_IPI"_s, 2},
        {u"ICMS ST"_s, u"IE.CODIGO_SITUACAO_TRIBUTARIA"_s, icmsSituation, icmsJoin,
         u"IE.BASE_CALCULO_ICMS_ST"_s, u"IE.ALIQUOTA_ICMS_ST"_s, u"IE.VALOR_ICMS_ST"_s, 3},
        {u"PIS"_s, u"IE.SITUACAO_TRIBUTARIA_PIS"_s, pisCofins,
         u"IE.SITUACAO_TRIBUTARIA_PIS = STPC.CODIGO_SITUACAO_PIS_COFINS"_s,
         u"IE.BASE_CALCULO_PIS"_s, u"IE.ALIQUOTA_PIS"_s, u"IE.VALOR_PIS_NFE"_s, 4},
        {u"COFINS"_s, u"IE.SITUACAO_TRIBUTARIA_COFINS"_s, pisCofins,
         u"IE.SITUACAO_TRIBUTARIA_COFINS = STPC.CODIGO_SITUACAO_PIS_COFINS"_s,
         u"IE.BASE_CALCULO_COFINS"_s, u"IE.ALIQUOTA_COFINS"_s, u"IE.VALOR_COFINS_NFE"_s, 5},
    };
    // Entry i classifies taxes[i], and its alias must be the one given in that tax's
    // situationTable. A further tax needs an entry in both arrays and a higher loop bound.
    const QString kinds[] = {u"ST.CODIGO_TIPO_TRIBUTACAO"_s, u"STI.CODIGO_TIPO_TRIBUTACAO"_s,
                             u"ST.CODIGO_TIPO_TRIBUTACAO"_s, u"STPC.CODIGO_TIPO_TRIBUTACAO"_s,
                             u"STPC.CODIGO_TIPO_TRIBUTACAO"_s};
    QStringList sql{
        u"SELECT V.*, 'CFOP '||V.CODIGO_NATUREZA_OPERACAO DESC_CFOP, ROW_NUMBER() OVER () ORDEM2"_s,
        u"  FROM ("_s,
    };
    for (int i = 0; i < 5; ++i) {
        sql << itemTaxBranch(taxes[i], kinds[i]);
        // Correct after the last generated branch too, as the rate-difference branch comes next.
        sql << u"UNION ALL"_s;
    }
    // The rate-difference base falls back to the ICMS base unless it is above 0: with NULL there
    // and an ICMS base of 500, the line counts 500. Adding 9999 gives each rate its own tax code,
    // 10005 for a rate of 6. The last branch does not group by rate, so MAX picks one: taxed rates
    // 5 and 8 in one group show 8.
    sql << QStringList{
        u"SELECT I.CODIGO_NATUREZA_OPERACAO, I.CODIGO_SITUACAO_TRIBUTARIA,"_s,
        u"       (I.DIFERENCIAL_ALIQUOTA+9999) CODIGO_TIPO_IMPOSTO, 'Dif. Aliquota' DESCRICAO,"_s,
        u"       SUM(CASE WHEN NVL(I.BASE_DIFERENCIAL_ALIQUOTA,0) > 0 THEN I.BASE_DIFERENCIAL_ALIQUOTA ELSE I.BASE_CALCULO_ICMS END) BASE_TRIBUTADA,"_s,
        u"       I.DIFERENCIAL_ALIQUOTA ALIQUOTA_TRIBUTADA,"_s,
        u"       SUM(NVL(I.VALOR_DIFERENCIAL_ALIQUOTA,0)) IMPOSTO_TRIBUTADA,"_s,
        u"       0 BASE_ISENTAS, 0 BASE_OUTRAS, 6 ORDEM"_s,
        u"  FROM KORVA_MAT.ITEM_ENTRADA I"_s,
        u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
        u"   AND I.DIFERENCIAL_ALIQUOTA > 0"_s,
        u" GROUP BY I.CODIGO_NATUREZA_OPERACAO, I.DIFERENCIAL_ALIQUOTA, I.CODIGO_SITUACAO_TRIBUTARIA,"_s,
        u"       (I.DIFERENCIAL_ALIQUOTA+9999)"_s,
        u"UNION ALL"_s,
        u"SELECT T.CODIGO_NATUREZA_OPERACAO, NULL CODIGO_SITUACAO_TRIBUTARIA, T.CODIGO_TIPO_IMPOSTO,"_s,
        u"       UPPER(I.DESCRICAO) DESCRICAO,"_s,
        u"       SUM(DECODE(T.CODIGO_TIPO_TRIBUTACAO,1,T.BASE_CALCULO,0)) BASE_TRIBUTADA,"_s,
        u"       MAX(DECODE(T.CODIGO_TIPO_TRIBUTACAO,1,T.ALIQUOTA,0)) ALIQUOTA_TRIBUTADA,"_s,
        u"       SUM(DECODE(T.CODIGO_TIPO_TRIBUTACAO,1,T.IMPOSTO_CREDITADO,0)) IMPOSTO_TRIBUTADA,"_s,
        u"       SUM(DECODE(T.CODIGO_TIPO_TRIBUTACAO,2,T.BASE_CALCULO,0)) BASE_ISENTAS,"_s,
        u"       SUM(DECODE(T.CODIGO_TIPO_TRIBUTACAO,3,T.BASE_CALCULO,0)) BASE_OUTRAS,"_s,
        u"       7 ORDEM"_s,
        u"  FROM KORVA_MAT.TRIBUTACAO_ENTRADA T, KORVA_FIS.TIPO_IMPOSTO I"_s,
        u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = DECODE(:NOTA, 0, T.SEQUENCIAL_NOTA_ENTRADA, :NOTA)"_s,
        u"   AND I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO"_s,
        u"   AND I.CODIGO_TIPO_IMPOSTO > 4"_s,
        u" GROUP BY T.CODIGO_NATUREZA_OPERACAO, T.CODIGO_TIPO_IMPOSTO, I.DESCRICAO"_s,
        u") V ORDER BY V.CODIGO_NATUREZA_OPERACAO, ORDEM2"_s,
    };
    return sql;
}

QStringList notaEntradaCusto() {
    // Column names and order must match custoTituloPagar(), because the form loads either text
    // into the same query. The account is an inner join, so a cost row without a known account is
    // not listed.
    return {
        u"SELECT NEC.SEQUENCIAL_NOTA_ENTRADA,"_s,
        u"       NEC.codigo_empenho||' - '||EMP.DESCRICAO \"Empenho\","_s,
        u"       NEC.codigo_objeto_custo||' - '||NVL(OBJ.DESCRICAO, 'SEM OBJETO DE CUSTO') \"Objeto de Custo\","_s,
        u"       NEC.VALOR \"Valor\""_s,
        u"  FROM KORVA_MAT.NOTA_ENTRADA_CUSTO NEC"_s,
        u"       LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJ ON NEC.CODIGO_OBJETO_CUSTO = OBJ.CODIGO_OBJETO_CUSTO,"_s,
        u"       KORVA_GER.EMPENHO EMP, KORVA_MAT.NOTA_ENTRADA NOTA"_s,
        u" WHERE NEC.SEQUENCIAL_NOTA_ENTRADA = NOTA.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"   AND NEC.CODIGO_EMPENHO = EMP.CODIGO_EMPENHO"_s,
        u"   AND NOTA.SEQUENCIAL_NOTA_ENTRADA = DECODE(:NOTA, 0, NOTA.SEQUENCIAL_NOTA_ENTRADA, :NOTA)"_s,
    };
}

QStringList custoTituloPagar() {
    // An invoice can have several payable titles, so their cost rows are added up: 60 and 40 for
    // the same account and cost object give one row of 100. CUSTO_TITULO_PAGAR stands last before
    // the LEFT JOIN so that its ON condition can refer to CTP.
    return {
        u"SELECT TP.SEQUENCIAL_NOTA_ENTRADA,"_s,
        u"       CTP.codigo_empenho||' - '||EMP.DESCRICAO \"Empenho\","_s,
        u"       CTP.codigo_objeto_custo||' - '||NVL(OBJ.DESCRICAO, 'SEM OBJETO DE CUSTO') \"Objeto de Custo\","_s,
        u"       SUM(CTP.VALOR) \"Valor\""_s,
        u"  FROM KORVA_FIN.TITULO_PAGAR TP, KORVA_FIN.CUSTO_TITULO_PAGAR CTP"_s,
        u"       LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJ ON CTP.CODIGO_OBJETO_CUSTO = OBJ.CODIGO_OBJETO_CUSTO,"_s,
        u"       KORVA_GER.EMPENHO EMP, KORVA_MAT.NOTA_ENTRADA NOTA"_s,
        u" WHERE TP.SEQUENCIAL_NOTA_ENTRADA = NOTA.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"   AND TP.SEQUENCIAL_TITULO_PAGAR = CTP.SEQUENCIAL_TITULO_PAGAR"_s,
        u"   AND CTP.CODIGO_EMPENHO = EMP.CODIGO_EMPENHO"_s,
        u"   AND NOTA.SEQUENCIAL_NOTA_ENTRADA = DECODE(:NOTA, 0, NOTA.SEQUENCIAL_NOTA_ENTRADA, :NOTA)"_s,
        u" GROUP BY TP.SEQUENCIAL_NOTA_ENTRADA, CTP.codigo_objeto_custo, OBJ.DESCRICAO,"_s,
        u"          CTP.codigo_empenho, EMP.DESCRICAO"_s,
    };
}

// The inner query collects the cost rows and the outer one formats them. A row without a cost
// object shows the fixed text alone, with no code before it. Asset 15 described as 'Pump' reads
// '15 - Pump', and a row without an asset gives NULL. A NULL :ITEM finds nothing, as a comparison
// with NULL is not true.
QStringList objetoCustoEmpenho() {
    // The cost rows belong to one item line; the warehouse test keeps what the report has
    // always required (an item line in the cost row's warehouse) without crossing the rows
    // with every item of that warehouse.
    return {
        u"SELECT DECODE(TMP.OBJETO_CUSTO, 'SEM OBJETO DE CUSTO', TMP.OBJETO_CUSTO,"_s,
        u"              TMP.CODIGO_OBJETO_CUSTO||' - '||TMP.OBJETO_CUSTO) \"Objeto de Custo\","_s,
        u"       TMP.CODIGO_EMPENHO||' - '||TMP.DESC_EMPENHO \"Empenho\","_s,
        u"       TRIM(TMP.CODIGO_BEM||DECODE(TMP.DESCRICAO_BEM, NULL, NULL, ' - '||TMP.DESCRICAO_BEM)) BEM,"_s,
        u"       TMP.VALOR \"Valor do Empenho\""_s,
        u"  FROM (SELECT /*PRG# 1980*/ DISTINCT EMP.DESCRICAO DESC_EMPENHO,"_s,
        u"               NVL(OBJ.DESCRICAO, 'SEM OBJETO DE CUSTO') OBJETO_CUSTO, OCIE.VALOR,"_s,
        u"               OCIE.SEQUENCIAL_NOTA_ENTRADA, ocie.codigo_objeto_custo, ocie.codigo_empenho,"_s,
        u"               ocie.id_bem, b.codigo_bem, b.descricao Descricao_bem"_s,
        u"          FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OCIE"_s,
        u"               LEFT JOIN KORVA_FIS.BEM B ON OCIE.ID_BEM = B.ID_BEM"_s,
        u"               LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJ ON OCIE.CODIGO_OBJETO_CUSTO = OBJ.CODIGO_OBJETO_CUSTO,"_s,
        u"               KORVA_GER.EMPENHO EMP, KORVA_MAT.NOTA_ENTRADA NOTA"_s,
        u"         WHERE OCIE.SEQUENCIAL_NOTA_ENTRADA = NOTA.SEQUENCIAL_NOTA_ENTRADA"_s,
        u"           AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA ITEM"_s,
        u"                        WHERE ITEM.CODIGO_ALMOXARIFADO = OCIE.CODIGO_ALMOXARIFADO)"_s,
        u"           AND OCIE.CODIGO_EMPENHO = EMP.CODIGO_EMPENHO"_s,
        u"           AND NOTA.SEQUENCIAL_NOTA_ENTRADA = DECODE(:NOTA, 0, NOTA.SEQUENCIAL_NOTA_ENTRADA, :NOTA)"_s,
        u"           AND OCIE.SEQUENCIAL_ITEM_ENTRADA = :ITEM"_s,
        u"           AND OCIE.CODIGO_MATERIAL = nvl(:MATERIAL,0)) TMP"_s,
    };
}

} // namespace check_report
