#pragma once

#include <QStringList>

namespace ui {

// Records the active language of the library, numbered from 1. No screen carries
// translations that follow it, so the number is only kept; no range check is made.
class LanguageDispatcher {
public:
    explicit LanguageDispatcher(QStringList languageNames)
        : m_names(std::move(languageNames)) {}

    const QStringList& languageNames() const { return m_names; }
    int activeLanguage() const { return m_active; }
    void setActiveLanguage(int language) { m_active = language; }

private:
    QStringList m_names;
    int m_active = 1;
};

} // namespace ui
