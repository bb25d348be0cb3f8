/*
 * Answers small questions about the session and the ERP's tables, each with a fresh query on the
 * shared connection, which must therefore be usable before a call. Values are bound as parameters,
 * while table and column names are joined into the statement text. Reading the hand-off also
 * consumes it; the other routines only read.
 */
#include "DatabaseRoutines.h"

#include "DateTimeFormat.h"
#include "LogoImage.h"
#include "NumberFormat.h"
#include "Query.h"

namespace {

const QString dataBase = u"Data_Base"_qs;

// Letters a-z only: the operator's names keep their accented lower-case letters.
QString asciiUpperCase(QString text) {
    // "são joão" becomes "SãO JOãO".
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

// Key values travel as text, as the formatting settings write them.
QString keyText(const QVariant& key) {
    if (key.isNull())
        return QString();
    switch (key.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers pass through a double, which holds whole numbers exactly up to 2^53.
        return format::floatToStr(key.toDouble());
    case QMetaType::QDate:
        return format::dateToStr(key.toDate());
    default:
        return key.toString();
    }
}

} // namespace

bool TemPermissao(const QString&, const QString&) {
    return true;
}

QString GetNomeEmpresa(double codigo_empresa) {
    if (codigo_empresa <= 0)
        return u"<Todas>"_qs;
    db::Query query(dataBase);
    query.setSql(
        {u"select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"_qs});
    query.paramByName(u"empresa"_qs).setAsFloat(codigo_empresa);
    query.open();
    return asciiUpperCase(query.isEmpty() ? QString() : query.fieldByName(u"NOME"_qs).asString());
}

QImage GetLogotipoEmpresa() {
    // The try covers decoding as well as the query, so a damaged picture ends like a failed
    // statement.
    try {
        db::Query query(dataBase);
        query.setSql({u"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"_qs,
                      u" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"_qs});
        query.open();
        if (query.isEmpty() || query.field(0).isNull())
            return QImage();
        return logoImage(query.field(0).value().toByteArray());
    } catch (...) {
        // A logo is decoration: any failure just leaves the report without one.
        return QImage();
    }
}

QString GetUsuarioBanco() {
    db::Query query(dataBase);
    // USER is a reserved word in Oracle, so the alias needs its quotes.
    query.setSql({u"select user \"USER\" from dual"_qs});
    query.open();
    return query.fieldByName(u"USER"_qs).asString();
}

QVariant GetValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                       const QString& condicaoExtra, const QVariant& valorChave) {
    // With campo NOME, tabela T, campoChave COD and condicaoExtra "A = 1 OR B = 2" the statement
    // is SELECT NOME FROM T WHERE COD = :1 AND (A = 1 OR B = 2). Without the parentheses the OR
    // would let in rows of other keys. Only the first matching row is read.
    db::Query query(dataBase);
    query.setSql(
        {u"SELECT "_qs + campo + u" FROM "_qs + tabela + u" WHERE "_qs + campoChave + u" = :1"_qs});
    if (!condicaoExtra.isEmpty())
        query.addSql(u"AND ("_qs + condicaoExtra + u')');
    query.paramByName(u"1"_qs).setAsString(keyText(valorChave));
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

QVariant GetConfiguracao(const QString& campo) {
    db::Query query(dataBase);
    query.setSql({u"SELECT "_qs + campo + u" FROM KORVA.CONFIG_KORVA"_qs});
    query.open();
    // The same text selects the column and finds the field, so campo must be a plain column name,
    // not an expression.
    return query.isEmpty() ? QVariant() : query.fieldByName(campo).value();
}

QVariant GetEmpresa() {
    db::Query query(dataBase);
    query.setSql({u"select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"_qs});
    query.open();
    // No check for an empty result: dual yields exactly one row.
    return QVariant(query.fieldByName(u"EMPRESA"_qs).asInteger());
}

double GetDataServidor() {
    db::Query query(dataBase);
    query.setSql({u"SELECT SYSDATE \"Data\" FROM DUAL"_qs});
    query.open();
    return format::toDayCount(query.fieldByName(u"Data"_qs).asDateTime());
}

QString GetParametrosSessao() {
    const QString marker = u"*BDE*"_qs;
    db::Query query(dataBase);
    query.setSql(
        {u"select * from korva.korva_session where name like '*BDE*%' order by n_value"_qs});
    query.open();
    QString lines;
    for (; !query.eof(); query.next()) {
        QString name = query.fieldByName(u"name"_qs).asString();
        // A row named *BDE*USER NAME with c_value ANA becomes "USER NAME=ANA" and CR LF; n_value
        // sets the order of the lines.
        lines +=
            name.remove(marker) + u'=' + query.fieldByName(u"c_value"_qs).asString() + u"\r\n"_qs;
    }
    query.close();
    // Runs only after every row has been read, so a failure while reading leaves the hand-off in
    // place. A second call returns an empty text unless the host has written new rows.
    query.setSql({u"delete korva.korva_session where name like '*BDE*%'"_qs});
    query.execSql();
    return lines;
}
