#pragma once

#include "Element.h"
#include "Font.h"

namespace report {

class DataPipeline;

// Base of the elements that print text: font, alignment in the box, and auto-size (the
// box takes the width of its text; a right-aligned box keeps its right edge, a centred
// one its centre). A text wider than a fixed box is cut at the box's edges (one at most
// 0.5 mm wider prints whole), unless the element shrinks to fit: the text is then set in the
// largest size of its font, in steps of half a point down to two thirds of the size, that
// fits the box, and cut only if even that is too wide. A height of 0 means one line of the font.
class TextElement : public Element {
public:
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    HAlign alignment() const { return m_alignment; }
    void setAlignment(HAlign alignment) { m_alignment = alignment; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool shrinksToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }

protected:
    using Element::Element;

private:
    Font m_font;
    HAlign m_alignment = HAlign::Left;
    bool m_autoSize = false;
    bool m_shrinkToFit = false;
};

// The data an element prints: a field of a pipeline. Without a pipeline of its own the
// element reads the pipeline of the report or sub-report that prints its band.
class DataField {
public:
    DataPipeline* pipeline() const { return m_pipeline; }
    void setPipeline(DataPipeline* pipeline) { m_pipeline = pipeline; }
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& fieldName) { m_fieldName = fieldName; }

protected:
    explicit DataField(QString fieldName)
        : m_fieldName(std::move(fieldName)) {}
    ~DataField() = default;

private:
    DataPipeline* m_pipeline = nullptr;
    QString m_fieldName;
};

} // namespace report
