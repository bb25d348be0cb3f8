/*
 * Parses a translation file into one key-to-text table per language and answers lookups through a
 * process-wide pointer to the active localizer. Loading fills a separate list and moves it in only
 * after the whole file has parsed. suiteText() follows the pointer to text(), and both fall back
 * to the caller's built-in text. The pointer owns nothing and has no lock.
 */
#include "Localizer.h"

#include "Exception.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace ui {
namespace {

const Localizer* activeLocalizer = nullptr;

[[noreturn]] void failRead(const QString& path, const QString& reason) {
    throw Exception(u"Não foi possível ler o arquivo de tradução \"%1\": %2"_qs.arg(path, reason));
}

} // namespace

Localizer::~Localizer() {
    // Clears the global pointer only if it names this object, so suiteText() is not left with a
    // dangling one.
    setActive(false);
}

void Localizer::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failRead(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failRead(path, file.errorString());

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString content = utf8(bytes);
    if (utf8.hasError())
        failRead(path, u"o texto não está em UTF-8"_qs);

    std::vector<Language> languages;
    int lineNumber = 0;
    for (const QStringView rawLine : QStringView(content).split(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.push_back({line.mid(1, line.size() - 2).trimmed().toString(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Rejects a line without '=' (-1), one with an empty key such as "=Hoje" (0), and an entry
        // before the first section.
        if (equals <= 0 || languages.empty())
            failRead(path, u"linha %1 inválida"_qs.arg(lineNumber));
        // Only the first '=' splits: "A=B=C" stores "B=C" under "A". A repeated key replaces the
        // earlier text.
        languages.back().texts.insert(line.left(equals).trimmed().toString(),
                                      line.mid(equals + 1).trimmed().toString());
    }
    if (languages.empty())
        failRead(path, u"nenhum idioma definido"_qs);

    m_languages = std::move(languages);
    // Clamps the kept index to the new list: 2 becomes 1 when the file has two languages.
    setLanguageIndex(m_languageIndex);
}

QStringList Localizer::languages() const {
    QStringList names;
    for (const Language& language : m_languages)
        names << language.name;
    return names;
}

void Localizer::setLanguageIndex(int index) {
    // With nothing loaded this is 0, so an index chosen before loading becomes 0.
    const int last = std::max(0, int(m_languages.size()) - 1);
    m_languageIndex = std::clamp(index, 0, last);
}

void Localizer::setActive(bool active) {
    if (active)
        activeLocalizer = this;
    else if (activeLocalizer == this)
        activeLocalizer = nullptr;
}

bool Localizer::isActive() const {
    return activeLocalizer == this;
}

QString Localizer::text(const QString& key, const QString& builtIn) const {
    if (!isActive() || m_languages.empty())
        return builtIn;
    return m_languages[size_t(m_languageIndex)].texts.value(key, builtIn);
}

QString suiteText(const QString& key, const QString& builtIn) {
    return activeLocalizer ? activeLocalizer->text(key, builtIn) : builtIn;
}

} // namespace ui
