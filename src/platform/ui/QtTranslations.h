#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

namespace ui {

// Qt's own texts (the print dialog, the calendar, the standard buttons, the file dialog) in the
// language the host hands over: 1 Portuguese, 2 Spanish, 3 English (Qt's built-in texts). Loads
// Qt's translation files from the Qt installation and installs them on the host's
// application while a language is set; removes them again on setLanguage(0) and on
// destruction, so nothing of the plug-in stays installed once it is gone. A language
// without translation files leaves Qt's built-in texts. One object is active at a time.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Replaces the installed translations by those of `language`; 0 removes them.
    void setLanguage(int language);
    int language() const { return m_language; }

    // The locale of the language (month and day names of the calendar); Portuguese
    // (Brazil) for an unknown number, as the library's own texts are.
    static QLocale localeOf(int language);
    // The locale of the language set on the active object, or of language 1 without one.
    static QLocale interfaceLocale();

private:
    void remove();

    int m_language = 0;
    std::unique_ptr<QTranslator> m_translator;
    // Qt 6's context for texts of m_translator's that it files under Qt 5's; refers to it.
    std::unique_ptr<QTranslator> m_fileTypeTexts;
};

} // namespace ui
