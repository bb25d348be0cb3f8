// The Oracle dialect: tokenizing, parameter scanning and translation of any text.
// Properties: the tokens join back to the input and none is empty; parameter names are
// distinct (regardless of case) and each occurs after a colon in the text; translation
// gives one statement (a block: any number) whose placeholders match their bindings, or
// EDatabaseError.

#include "EDatabaseError.h"
#include "FuzzInput.h"
#include "OracleDialect.h"
#include "SqlTokenizer.h"

#include <QSet>

using fuzz::require;

namespace {

// Every '?' outside literals and comments of a translated statement.
qsizetype placeholderCount(const QString& sql) {
    qsizetype count = 0;
    for (const db::SqlToken& token : db::tokenizeSql(sql))
        count += token.kind == db::SqlToken::Kind::Placeholder;
    return count;
}

void checkTokens(const QString& text) {
    QList<db::SqlToken> tokens;
    try {
        tokens = db::tokenizeSql(text);
    } catch (const db::EDatabaseError&) {
        return;
    }
    QString joined;
    for (const db::SqlToken& token : tokens) {
        require(!token.text.isEmpty(), "empty token", text);
        if (token.kind == db::SqlToken::Kind::Parameter)
            require(token.text.startsWith(u':') && token.text.size() > 1, "parameter token",
                    token.text);
        joined += token.text;
    }
    require(joined == text, "tokens do not join back to the input", text);
}

QStringList checkParameterNames(const QString& text) {
    QStringList names;
    try {
        names = db::OracleDialect::parameterNames(text);
    } catch (const db::EDatabaseError&) {
        return {};
    }
    QSet<QString> seen;
    for (const QString& name : names) {
        require(!name.isEmpty(), "empty parameter name", text);
        require(text.contains(u':' + name, Qt::CaseInsensitive), "name not in the text", name);
        const QString key = name.toUpper();
        require(!seen.contains(key), "parameter name repeated", name);
        seen.insert(key);
    }
    return names;
}

void checkTranslation(const QString& text, const QStringList& names, const QList<int>& zeros) {
    std::shared_ptr<const db::Translation> translation;
    try {
        translation = db::OracleDialect::translate(text, zeros);
    } catch (const db::EDatabaseError&) {
        return;
    }
    require(translation != nullptr, "null translation", text);
    // A block may do nothing (BEGIN NULL; END;); any other text is one statement.
    require(translation->isBlock || translation->statements.size() == 1,
            "statement count of a text that is no block", text);
    require(translation->parameterNames == names, "translation names differ from the scan",
            translation->parameterNames.join(u',') + u" / " + names.join(u','));
    const qsizetype count = translation->parameterNames.size();
    for (const db::TranslatedStatement& statement : translation->statements) {
        require(placeholderCount(statement.sql) == statement.bindings.size(),
                "placeholders and bindings differ", statement.sql);
        for (int index : statement.bindings)
            require(index >= -1 && index < count, "binding out of range", statement.sql);
        require(!statement.sql.contains(QChar(0)), "NUL in translated text", statement.sql);
    }
    int previous = -1;
    for (int index : translation->zeroMeansAll) {
        require(index > previous && index < count, "zero-means-all index", text);
        previous = index;
    }
    // Each zero-means-all parameter bound to 0 gives a translation of its own.
    if (zeros.isEmpty() && !translation->zeroMeansAll.isEmpty())
        checkTranslation(text, names, translation->zeroMeansAll);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkTokens(text);
    const QStringList names = checkParameterNames(text);
    checkTranslation(text, names, {});
    return 0;
}
