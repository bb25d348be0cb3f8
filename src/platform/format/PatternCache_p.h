#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <memory>

namespace format::detail {

// Parsed patterns by pattern text, shared by all threads. Formatting a grid column or a
// report field asks for the same pattern many times in a row, so the last hit is
// checked before the hash. Entries are shared: one handed out stays valid when the
// cache starts over (past Limit patterns, so that patterns built at run time cannot
// make it grow without bound) while it is in use. A plain static rather than a
// thread_local one, so that unloading the plug-in frees it.
template <typename Pattern> class PatternCache {
public:
    static std::shared_ptr<const Pattern> get(QStringView text) {
        static PatternCache cache;
        const QMutexLocker lock(&cache.m_mutex);
        return cache.find(text);
    }

private:
    static constexpr qsizetype Limit = 256;

    std::shared_ptr<const Pattern> find(QStringView text) {
        if (m_last && QStringView(m_lastText) == text)
            return m_last;
        // A key over the caller's characters: no copy unless the pattern is new.
        const QString key = QString::fromRawData(text.data(), text.size());
        auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd()) {
            if (m_entries.size() >= Limit)
                m_entries.clear();
            it = m_entries.insert(text.toString(), std::make_shared<const Pattern>(text));
        }
        m_lastText = it.key();
        m_last = it.value();
        return m_last;
    }

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<const Pattern>> m_entries;
    QString m_lastText;
    std::shared_ptr<const Pattern> m_last;
};

} // namespace format::detail
