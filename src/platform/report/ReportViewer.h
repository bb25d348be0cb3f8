#pragma once

#include "TextSearch.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QTimer>
#include <memory>

namespace report {

class Document;
class PageRenderer;
class Report;

// The on-screen page viewer: shows one page of a report at a time, at a zoom that fits
// the page's width, the whole page, or a percentage of its printed size, with scroll bars
// around it. produce() starts a new generation: pages are produced in slices from the
// event loop, page 1 shows as soon as it exists and the rest follow in the background
// once it has been painted, while the operator reads (the status text says which page is
// being produced); asking
// for a page not yet produced shows it once it is. Failures during production go to the
// application-wide handler. Also: printing through the print dialog, and text search over
// the produced pages with the matches highlighted; pages produced after a search join it.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report produce() generates; the viewer neither owns nor closes it.
    void setReport(Report* report);
    Report* report() const { return m_report; }
    // Discards the pages shown and generates the report again.
    void produce();
    // The pages of the last produce(), or nullptr.
    Document* document() const { return m_document.get(); }

    // Absolute page numbers, from 1; 0 while no page is shown.
    int currentPage() const { return m_currentPage; }
    // Pages produced so far (all of them once isComplete()).
    int pageCount() const;
    bool isComplete() const;
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Shows page `number`, or the last one when the report has fewer.
    void gotoPage(int number);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    // The zoom in effect, in percent of the printed size.
    int zoomPercentage() const;
    // Switches to a fixed percentage.
    void setZoomPercentage(int percent);

    // "Gerando página N" while pages are produced, "Página X de Y" once all are,
    // "Página X" while production waits (background production off).
    QString statusText() const { return m_status; }

    // Space around the page, in pixels.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor& color);
    // Whether pages after the requested one are produced while the viewer is idle.
    bool backgroundProduction() const { return m_background; }
    void setBackgroundProduction(bool background) { m_background = background; }

    // Produces every page, shows the print dialog and prints them; returns whether it
    // printed. A report that fails prints nothing (PrinterOutput).
    bool print();

    // Searches the produced pages; shows the first match from the current page on.
    // Returns the number of matches.
    int findText(const QString& text, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
    // The match after (before) the one shown; false when it is the last (first).
    bool findNext();
    bool findPrevious();
    // Shows match `index` of searchHits() on its page, scrolled into view.
    void showHit(int index);
    void clearSearch();
    // The text of the last findText(), empty after clearSearch().
    const QString& searchText() const { return m_searchText; }
    const QList<SearchHit>& searchHits() const { return m_hits; }
    // Index of the match shown; -1 for none.
    int currentHit() const { return m_currentHit; }

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);
    // A new document replaced the old one (produce()).
    void documentChanged();
    void pageCountChanged(int count);
    // The matches or the match shown changed.
    void searchChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void produceSlice();
    // Whether the viewport is on an exposed window, so that an update paints it.
    bool willPaint() const;
    void pagesProduced(int before);
    void showPage(int number);
    void updateStatus();
    void updateScrollBars();
    double scale() const; // screen pixels per mm
    QSize pagePixels() const;
    QPoint pageOrigin() const;

    Report* m_report = nullptr;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<PageRenderer> m_renderer;
    QTimer m_producer;
    int m_currentPage = 0;
    int m_targetPage = 0; // page to show once produced; 0 = none
    bool m_background = true;
    bool m_producing = false;
    bool m_resumeAfterPaint = false; // background production waits for the page's paint
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
    QColor m_pageColor = Qt::white;
    QString m_status;
    QString m_searchText;
    Qt::CaseSensitivity m_sensitivity = Qt::CaseInsensitive;
    QList<SearchHit> m_hits;
    int m_currentHit = -1;
};

} // namespace report
