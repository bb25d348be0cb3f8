#pragma once

#include "Page.h"

#include <QList>
#include <QStringList>

namespace report {
class Document;
}

// A produced page of a report as the screen tests read it: its texts with their boxes in mm
// from the paper's edge, and how many pictures it draws.
struct PrintedPage {
    static constexpr double margin = 6.35; // in mm: the reports' margins on every side

    QList<report::PageItem> texts;
    int images = 0;

    QStringList strings() const;
    bool has(const QString& text) const { return strings().contains(text); }
    int count(const QString& text) const { return int(strings().count(text)); }
    // The top of the first text equal to `text`; -1 when there is none.
    double top(const QString& text) const;
    // The text whose box starts at `left` (mm from the band's left edge) on the line at `top`.
    QString at(double left, double top) const;
};

// In which order a page's texts are read.
enum class TextOrder { AsPrinted, TopDown };

// Every page of `document`, produced if needed.
QList<PrintedPage> printedPages(report::Document& document, TextOrder order = TextOrder::AsPrinted);

// The text of a PDF file as pdftotext lays it out.
QString pdfText(const QString& pdfFile);

// How many pictures a PDF file draws, as pdfimages lists them; -1 when it cannot tell.
int pdfImageCount(const QString& pdfFile);
