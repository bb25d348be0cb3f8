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

} // namespace

QtTranslations::QtTranslations() {
    active() = this;
}

QtTranslations::~QtTranslations() {
    remove();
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
    m_language = language;
    // English is what Qt writes without translations.
    if (language == 0 || language == 3 || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(localeOf(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}

void QtTranslations::remove() {
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_language = 0;
}

} // namespace ui
