#pragma once

#include "Params.h"
#include "SelectItemTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {

// The SQL a translation is written for, chosen per connection by its driver.
enum class Backend { SQLite, PostgreSQL };

// One backend statement produced by the translation.
struct TranslatedStatement {
    QString sql; // with positional '?' placeholders
    // One entry per '?' of `sql`, in order: the index of the parameter in
    // Translation::parameterNames, or -1 for Translation::ownValue.
    QList<int> bindings;
    // A query (SELECT, WITH, a parenthesised query, or EXPLAIN of one): the only statements
    // that may be opened, which is known before anything runs.
    bool returnsRows = false;
};

// The result of translating one Oracle statement text.
struct Translation {
    // Distinct parameter names in order of first appearance, as first written.
    QStringList parameterNames;
    // One statement, or the inner statements of an anonymous block in order.
    QList<TranslatedStatement> statements;
    // An anonymous block: run all statements or none (a savepoint).
    bool isBlock = false;
    // A value the translation took out of the text to bind it (the SET ROLE password).
    QVariant ownValue;
    // Its values are secrets (the SET ROLE password): they travel apart from the statement's
    // text, which a server writes to its log when the statement fails.
    bool bindsSecret = false;
    // The parameters of the filters where 0 means all, `X = DECODE(:P, 0, X, :P)`, as indices
    // into parameterNames in ascending order: the text translates differently for each set of
    // them whose value is 0 (see OracleDialect::translate).
    QList<int> zeroMeansAll;
    // A query's select items as its text types them (selectItemTypes); empty otherwise.
    QList<SelectItemType> selectItems;
};

// Translates the library's Oracle SQL into SQLite or PostgreSQL SQL on a token stream (never
// on the raw text); literals, quoted identifiers and comments are kept as written. Both write
// the same calls for the stored units and the function pack (installed on SQLite connections
// by the engine, on PostgreSQL with the schema); PostgreSQL gets native expressions where they
// carry Oracle's semantics (DECODE as CASE ... IS NOT DISTINCT FROM, NVL as COALESCE, '||' as
// CONCAT) and a cast for each parameter whose type the context does not fix. Constructs it
// cannot translate raise EDatabaseError naming the construct (and never quoting a
// password). Translations are cached per text (and set of zero-means-all parameters bound to
// 0), except those that carry a secret.
// UI thread only.
class OracleDialect {
public:
    // zeros: those of the text's Translation::zeroMeansAll whose bound value is 0, in
    // ascending order (zeroParameters()). A filter `X = DECODE(:P, 0, X, :P)` becomes `X = +X`
    // when :P is among them and `X = :P` otherwise, so that SQLite, which plans a statement once
    // without looking at the values, can search an index on X for one value.
    // types: on PostgreSQL, the bound type of each parameter (boundTypes()), which chooses the
    // casts; the translation is cached per backend, text, zeros and types.
    static std::shared_ptr<const Translation> translate(const QString& text,
                                                        const QList<int>& zeros = {},
                                                        Backend backend = Backend::SQLite,
                                                        const QList<ParamType>& types = {});

    // The type of each parameter's bound value, in the order of `params` (ParamType::Null for
    // NULL, DateTime for date-times, Integer for whole numbers, Float, String); throws as
    // binding would for a parameter never assigned.
    static QList<ParamType> boundTypes(const ParamList& params);
    // The types a translation for `backend` casts for: boundTypes() on PostgreSQL, none on
    // SQLite.
    static QList<ParamType> castTypes(const ParamList& params, Backend backend);

    // A text translated for the values its parameters hold now.
    struct BoundTranslation {
        std::shared_ptr<const Translation> translation;
        QList<int> zeros;       // zeroParameters()
        QList<ParamType> types; // castTypes()
    };
    // `text` (whose parameters are `params`, as parameterNames() lists them) translated for the
    // backend with its zero-means-all parameters as bound and the types castTypes() gives.
    // `backend` is asked once those parameters' values are known to bind, so that a statement
    // refused for them opens no connection.
    static BoundTranslation translateBound(const QString& text, const ParamList& params,
                                           const std::function<Backend()>& backend);

    // The translation's zero-means-all parameters whose value in `params` (the text's, in the
    // order of Translation::parameterNames) matches DECODE's search value 0: a number equal
    // to 0 or a text that reads as one; NULL does not. A text that is no number throws
    // EDatabaseError "ORA-01722: invalid number", as DECODE does; a parameter never assigned
    // throws as binding it would.
    static QList<int> zeroParameters(const Translation& translation, const ParamList& params);

    // A column name as Oracle reports it, from the name PostgreSQL gives: an unquoted name,
    // which PostgreSQL folds to lower case, in upper case; a name with a capital letter was
    // quoted and stays as written.
    static QString reportedName(const QString& postgresName);

    // The distinct parameter names of a text (`:NAME`, `:1`), in order of first
    // appearance, matched without regard to case; names inside literals and comments
    // are not parameters. Same order as Translation::parameterNames.
    static QStringList parameterNames(const QString& text);
};

} // namespace db
