#pragma once

#include "Element.h"

#include <QImage>

namespace report {

// A picture in a frame: stretched to the frame (optionally keeping its proportions), or
// at its own size (96 dots per inch) and optionally centred. An empty picture prints
// nothing.
class Image : public Element {
public:
    Image(QString name, const QRectF& geometry)
        : Element(Kind::Image, std::move(name), geometry) {}

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    void clearPicture() { m_picture = QImage(); }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    bool maintainAspectRatio() const { return m_keepAspect; }
    void setMaintainAspectRatio(bool keep) { m_keepAspect = keep; }
    bool isCentered() const { return m_center; }
    void setCentered(bool center) { m_center = center; }

private:
    QImage m_picture;
    bool m_stretch = true;
    bool m_keepAspect = false;
    bool m_center = true;
};

} // namespace report
