/*
 * Builds elements that belong to no container; band() asks the container, so it is null until one
 * adopts the element.
 */
#include "Element.h"

#include "ElementContainer.h"

namespace report {

Element::Element(Kind kind, QString name, const QRectF& geometry)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_geometry(geometry) {}

Element::~Element() = default;

Band* Element::band() const {
    return m_container ? m_container->band() : nullptr;
}

} // namespace report
