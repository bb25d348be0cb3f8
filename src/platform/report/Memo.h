#pragma once

#include "TextElement.h"

namespace report {

// Multi-line text wrapped to the box's width, at word boundaries (a word longer than the
// line is cut) or at any character. Line breaks in the text start new lines and empty
// lines are kept. A stretching memo grows downwards with its lines (and may continue on
// the next page); a fixed one prints only the lines that fit its height.
// With an entry separator the text is a list of entries ("1 de 01/11/2026, 2 de ..."):
// lines break only after a separator, so no entry is split, unless one entry alone is
// wider than the line (it then wraps at its word boundaries).
class Memo : public TextElement {
public:
    enum class WrapMode : unsigned char { Word, Anywhere };

    Memo(QString name, const QRectF& geometry)
        : Memo(Kind::Memo, std::move(name), geometry) {}

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    WrapMode wrapMode() const { return m_wrapMode; }
    void setWrapMode(WrapMode mode) { m_wrapMode = mode; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    const QString& entrySeparator() const { return m_entrySeparator; }
    void setEntrySeparator(const QString& separator) { m_entrySeparator = separator; }

protected:
    Memo(Kind kind, QString name, const QRectF& geometry)
        : TextElement(kind, std::move(name), geometry) {}

private:
    QString m_text;
    QString m_entrySeparator; // empty: no entries, lines wrap by the wrap mode
    WrapMode m_wrapMode = WrapMode::Word;
    bool m_stretch = false;
};

// A memo showing a text field of the current row.
class DBMemo : public Memo, public DataField {
public:
    DBMemo(QString name, QString fieldName, const QRectF& geometry)
        : Memo(Kind::DBMemo, std::move(name), geometry)
        , DataField(std::move(fieldName)) {}
};

} // namespace report
