#pragma once

// A check of a produced report as it lands on paper: every text that was cut at its box
// (a fixed box too narrow, a fixed memo with lines left out), every text that leaves the
// area inside the page's margins (a printer may not reach beyond them) and every other item
// that leaves the paper, and every pair of texts whose inked parts overlap or come closer
// than a blank on the same line. Texts are taken where they are drawn (the measured text
// anchored in its box), their leading and trailing blanks left out.

#include "Document.h"
#include "LayoutServices.h"
#include "Page.h"
#include "PageSetup.h"
#include "Report.h"
#include "TextMeasurer.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace reporttest {

struct PrintFault {
    enum class Kind { Cut, OffPage, Overlap };
    Kind kind = Kind::Cut;
    int page = 0;
    QString text;
    QString other; // the text it collides with
    QRectF rect;   // in mm on the page

    QString describe() const {
        const QString where = QStringLiteral("p%1 (%2, %3)")
                                  .arg(page)
                                  .arg(rect.x(), 0, 'f', 1)
                                  .arg(rect.y(), 0, 'f', 1);
        switch (kind) {
        case Kind::Cut:
            return where + QStringLiteral(" cut: \"%1\"").arg(text);
        case Kind::OffPage:
            return where + QStringLiteral(" off the page: \"%1\"").arg(text);
        case Kind::Overlap:
            break;
        }
        return where + QStringLiteral(" collides: \"%1\" / \"%2\"").arg(text, other);
    }
};

// A fault a layout keeps on purpose: the kind and a text it involves, with the reason.
struct AllowedFault {
    PrintFault::Kind kind;
    QString text;
    QString reason;

    bool matches(const PrintFault& fault) const {
        return fault.kind == kind && (fault.text == text || fault.other == text);
    }
};

class PrintoutCheck {
public:
    // Closer than this on one line reads as one word: about a blank of an 8-point font.
    static constexpr double MinimumGap = 0.6; // in mm
    static constexpr double Tolerance = 0.05; // in mm: rounding of packed positions

    explicit PrintoutCheck(report::Document& document)
        : m_document(document)
        , m_measurer(document.styles()) {}

    // The faults of every page, producing them all.
    QList<PrintFault> faults() {
        QList<PrintFault> found;
        const int pages = m_document.pageCount();
        for (int number = 1; number <= pages; ++number)
            checkPage(*m_document.page(number), found);
        return found;
    }

    // The faults no allowed one covers, one line each; empty when the printout is clean.
    QString unexpected(const QList<AllowedFault>& allowed = {}) {
        QStringList lines;
        for (const PrintFault& fault : faults()) {
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const AllowedFault& a) { return a.matches(fault); }))
                lines.append(fault.describe());
        }
        lines.removeDuplicates();
        return lines.join(u'\n');
    }

private:
    struct Ink {
        QRectF rect; // in mm on the page
        QString text;
    };

    void checkPage(const report::Page& page, QList<PrintFault>& found) {
        const report::PageSetup& setup = m_document.report().pageSetup();
        const QRectF printable(setup.margins.left(), setup.margins.top(),
                               page.size().width() - setup.margins.left() - setup.margins.right(),
                               page.size().height() - setup.margins.top() - setup.margins.bottom());
        std::vector<Ink> inks;
        for (int i = 0; i < page.count(); ++i) {
            QRectF rect = page.rect(i);
            QString text;
            if (page.kind(i) == report::ItemKind::Text) {
                text = page.text(i);
                if (page.isCut(i))
                    found.append({PrintFault::Kind::Cut, page.number(), text, {}, rect});
                rect = inkOf(page, i, text);
                if (rect.width() <= 0)
                    continue;
                inks.push_back({rect, text});
            }
            const QRectF allowed = page.kind(i) == report::ItemKind::Text
                                       ? printable
                                       : QRectF(QPointF(0, 0), page.size());
            if (!allowed.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance).contains(rect))
                found.append({PrintFault::Kind::OffPage, page.number(), text, {}, rect});
        }
        std::sort(inks.begin(), inks.end(),
                  [](const Ink& a, const Ink& b) { return a.rect.top() < b.rect.top(); });
        for (size_t a = 0; a < inks.size(); ++a) {
            for (size_t b = a + 1; b < inks.size() && inks[b].rect.top() < inks[a].rect.bottom();
                 ++b) {
                if (collide(inks[a].rect, inks[b].rect))
                    found.append({PrintFault::Kind::Overlap, page.number(), inks[a].text,
                                  inks[b].text, inks[a].rect});
            }
        }
    }

    // Where the text's visible characters are drawn.
    QRectF inkOf(const report::Page& page, int index, const QString& text) {
        const int style = page.style(index);
        const QRectF drawn = report::anchoredBox(page.rect(index), m_measurer.width(style, text),
                                                 page.alignment(index));
        qsizetype first = 0;
        while (first < text.size() && text.at(first).isSpace())
            ++first;
        qsizetype last = text.size();
        while (last > first && text.at(last - 1).isSpace())
            --last;
        if (first == last)
            return {};
        const double lead = m_measurer.width(style, text.left(first));
        const double ink = m_measurer.width(style, text.mid(first, last - first));
        return QRectF(drawn.left() + lead, drawn.top(), ink, drawn.height());
    }

    // On one line (sharing most of their height) and closer than a blank, or overlapping.
    static bool collide(const QRectF& a, const QRectF& b) {
        const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        if (shared <= 0.5 * std::min(a.height(), b.height()))
            return false;
        const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
        return gap < MinimumGap - Tolerance;
    }

    report::Document& m_document;
    report::TextMeasurer m_measurer;
};

} // namespace reporttest
