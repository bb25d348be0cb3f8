#pragma once

#include "TextElement.h"

namespace report {

// A fixed text; band events may change its caption between printings.
class Label : public TextElement {
public:
    Label(QString name, QString caption, const QRectF& geometry)
        : TextElement(Kind::Label, std::move(name), geometry)
        , m_caption(std::move(caption)) {}

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

private:
    QString m_caption;
};

} // namespace report
