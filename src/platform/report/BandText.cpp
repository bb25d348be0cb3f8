/*
 * Turns a BandText record into an element of a container: the container creates it at the given
 * position, then alignment and font are set before the pointer is returned.
 */
#include "BandText.h"

#include "DBText.h"
#include "ElementContainer.h"
#include "Label.h"

namespace report {

Label* placeLabel(ElementContainer& into, const QString& name, const BandText& text, double top,
                  const Font& font, LabelWidth width) {
    Label* label = into.addLabel(name, text.text, text.left, top, text.width);
    label->setAlignment(text.alignment);
    label->setFont(font);
    // Width 0 leaves no box to fit the caption in, so it turns auto-size on even under AsDesigned.
    if (width == LabelWidth::ToCaption || text.width == 0)
        label->setAutoSize(true);
    return label;
}

DBText* placeField(ElementContainer& into, const QString& name, const BandText& text, double top,
                   const Font& font) {
    DBText* field = into.addDBText(name, text.text, text.left, top, text.width);
    field->setAlignment(text.alignment);
    field->setFont(font);
    field->setDisplayFormat(text.format);
    return field;
}

} // namespace report
