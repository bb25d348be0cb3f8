/*
 * Installs up to two translators for Qt's own texts: the catalogue of the chosen language and
 * FileTypeTexts, which forwards the lookups of one context to that catalogue. setLanguage() starts
 * with remove(), so an object never has two languages installed. The constructor enters the object
 * in active(), the state from which the static interfaceLocale() reads the language.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {
namespace {

QtTranslations*& active() {
    static QtTranslations* instance = nullptr;
    return instance;
}

// The file dialog's type column ("Folder", "Drive") asks under the context Qt 6 gave those
// texts; the catalogues Debian ships still hold them under Qt 5's, QFileDialog. This
// answers the one from the other.
class FileTypeTexts : public QTranslator {
public:
    explicit FileTypeTexts(const QTranslator& qtbase)
        : m_qtbase(qtbase) {}

    QString translate(const char* context, const char* sourceText, const char*,
                      int n) const override {
        // A null string tells Qt to ask the next installed translator.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_qtbase.translate("QFileDialog", sourceText, nullptr, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& m_qtbase;
};

} // namespace

QtTranslations::QtTranslations() {
    active() = this;
}

QtTranslations::~QtTranslations() {
    remove();
    // A newer object may have taken the slot since; it must stay there.
    if (active() == this)
        active() = nullptr;
}

QLocale QtTranslations::localeOf(int language) {
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

QLocale QtTranslations::interfaceLocale() {
    const QtTranslations* translations = active();
    return localeOf(translations && translations->m_language != 0 ? translations->m_language : 1);
}

void QtTranslations::setLanguage(int language) {
    remove();
    // Set after remove(), which clears it, and before the returns below, so English or a language
    // without a catalogue still gives its number and locale.
    m_language = language;
    // English is what Qt writes without translations.
    if (language == 0 || language == 3 || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(localeOf(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    auto fileTypes = std::make_unique<FileTypeTexts>(*translator);
    QCoreApplication::installTranslator(translator.get());
    QCoreApplication::installTranslator(fileTypes.get());
    m_translator = std::move(translator);
    m_fileTypeTexts = std::move(fileTypes);
}

void QtTranslations::remove() {
    if (QCoreApplication::instance()) {
        // FileTypeTexts refers to m_translator, so it is uninstalled and destroyed first. Qt does
        // not own installed translators, hence the removal before the resets.
        if (m_fileTypeTexts)
            QCoreApplication::removeTranslator(m_fileTypeTexts.get());
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
    }
    m_fileTypeTexts.reset();
    m_translator.reset();
    m_language = 0;
}

} // namespace ui
