#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

// Translations of the widget suite's built-in texts (grid captions, date-edit buttons,
// ...), read from an INI file with one section per language in file order:
//
//   [Portuguese]
//   DateEditToday=Hoje
//
// While active, suiteText() answers from the selected language; otherwise the suite
// keeps its built-in texts. At most one localizer is active in the process.
class Localizer {
public:
    Localizer() = default;
    ~Localizer();
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;

    // Replaces the loaded languages with those of the file. Throws Exception when the
    // file cannot be read or is not of this format; the localizer then stays as it was.
    void loadFromFile(const QString& path);

    // Language names in the order the file defines them.
    QStringList languages() const;

    // Selects a language by index counted from 0; an index beyond the last selects the last.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_languageIndex; }

    void setActive(bool active);
    bool isActive() const;

    // The selected language's text for `key`, or `builtIn` when there is none.
    QString text(const QString& key, const QString& builtIn) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> m_languages;
    int m_languageIndex = 0;
};

// The text the widget suite shows for `key`: the active localizer's translation, or `builtIn`.
QString suiteText(const QString& key, const QString& builtIn);

} // namespace ui
