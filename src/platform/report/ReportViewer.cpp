/*
 * Shows a report one page at a time in a scrolling viewport and produces its pages in short
 * timer-driven slices, so the window keeps responding. produce() creates the document and starts
 * the timer; each timeout runs produceSlice(), which restarts the timer while there is more to do.
 * m_targetPage (0 = none) ties navigation to production: gotoPage() sets it for a page that does
 * not exist yet, and a slice shows that page once it is made. Navigation, zoom and scrolling
 * change state and request a repaint, and paintEvent() draws the page and the search hits from
 * that state.
 */
#include "ReportViewer.h"

#include "Document.h"
#include "GuardedCall.h"
#include "Page.h"
#include "PageRenderer.h"
#include "PrinterOutput.h"
#include "Report.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWindow>
#include <climits>

namespace report {
namespace {

constexpr int SliceMilliseconds = 40; // production per turn of the event loop
constexpr int ScrollIncrement = 20;   // pixels per scroll-bar line
constexpr double MmPerInch = 25.4;

} // namespace

ReportViewer::ReportViewer(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // One timeout gives one slice, so production stops by itself unless produceSlice() or a caller
    // starts the timer again. The zero interval lets pending events run between slices.
    m_producer.setSingleShot(true);
    m_producer.setInterval(0);
    connect(&m_producer, &QTimer::timeout, this, [this] { produceSlice(); });
    horizontalScrollBar()->setSingleStep(ScrollIncrement);
    verticalScrollBar()->setSingleStep(ScrollIncrement);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) {
    // Setting the same report again keeps its pages; produce() is the way to generate them anew.
    if (m_report == report)
        return;
    m_producer.stop();
    m_resumeAfterPaint = false;
    m_report = report;
    m_document.reset();
    m_renderer.reset();
    m_currentPage = 0;
    m_targetPage = 0;
    clearSearch();
    emit documentChanged();
    updateStatus();
    updateScrollBars();
    viewport()->update();
}

// Starts over from nothing. Until the first slice shows page 1, m_currentPage is 0 and only the
// background is painted.
void ReportViewer::produce() {
    m_producer.stop();
    m_resumeAfterPaint = false;
    m_document.reset();
    m_renderer.reset();
    m_currentPage = 0;
    clearSearch();
    if (m_report) {
        m_document = std::make_unique<Document>(*m_report);
        m_renderer = std::make_unique<PageRenderer>(m_document->styles());
        // Pages produced outside the slices (printing asks for them all) are announced too.
        connect(m_document.get(), &Document::pageProduced, this, [this](int number) {
            // Within a slice produceSlice() announces the whole batch itself, so this would
            // announce pages twice. pagesProduced() takes the count before the new page, hence the
            // minus one: page 5 is passed as 4.
            if (!m_producing)
                pagesProduced(number - 1);
        });
        connect(m_document.get(), &Document::completed, this, [this] {
            if (!m_producing)
                updateStatus();
            // Page totals are filled in now.
            viewport()->update();
        });
        m_targetPage = 1;
        m_producer.start();
    }
    emit documentChanged();
    emit pageCountChanged(0);
    updateStatus();
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::produceSlice() {
    // A band event that opens a dialog runs the event loop inside the generation.
    if (!m_document || m_producing)
        return;
    // Restored on every way out, including an exception, or no later slice would run.
    const QScopedValueRollback producing(m_producing, true);
    const int before = m_document->producedPageCount();
    QElapsedTimer clock;
    clock.start();
    try {
        // The clock is read between pages, so one slow page can overrun the slice. With 5 pages
        // made and a target of 8, the loop makes 6, 7 and 8 and stops, or leaves the rest to the
        // next slice when time runs out.
        while (!m_document->isComplete() && clock.elapsed() < SliceMilliseconds) {
            if (m_targetPage > 0 && m_document->producedPageCount() >= m_targetPage)
                break;
            m_document->produceNextPage();
            // Without a target or background production a slice makes a single page. This happens
            // when gotoPage() drops the target while the timer is already running.
            if (m_targetPage == 0 && !m_background)
                break;
        }
    } catch (...) {
        // The generation stopped; what it produced stays viewable.
        core::handleException(std::current_exception());
    }
    if (m_document->producedPageCount() != before)
        pagesProduced(before);
    bool shown = false;
    if (m_targetPage > 0 &&
        (m_document->producedPageCount() >= m_targetPage || m_document->isComplete())) {
        // A target past the end becomes the last page: INT_MAX with 12 pages gives 12. It is 0
        // when the document has no pages, and then nothing is shown.
        const int target = std::min(m_targetPage, m_document->producedPageCount());
        // Cleared before showPage(), because a slot on pageChanged may call gotoPage() and set a
        // new target that must survive.
        m_targetPage = 0;
        if (target > 0) {
            showPage(target);
            shown = true;
        }
    }
    if (!m_document->isComplete() && (m_targetPage > 0 || m_background)) {
        // The page asked for is painted before the background production goes on, so the
        // operator never waits for a slice of pages nobody asked for yet.
        if (shown && m_targetPage == 0 && willPaint())
            m_resumeAfterPaint = true;
        else
            m_producer.start();
    }
    // Comes after the decision above, since updateStatus() reads the timer and m_resumeAfterPaint
    // to tell whether production goes on.
    updateStatus();
}

// Tells whether a paint event can be expected. Without one, m_resumeAfterPaint would never be
// taken up and background production would stall, so the caller then starts the timer directly.
bool ReportViewer::willPaint() const {
    const QWindow* window = this->window()->windowHandle();
    return viewport()->isVisible() && window && window->isExposed();
}

// Announces the pages produced after the first `before` and adds them to a search.
void ReportViewer::pagesProduced(int before) {
    // Only the new pages are searched. Their hits go at the end, which leaves m_currentHit
    // pointing at the same match.
    if (!m_searchText.isEmpty()) {
        const QList<SearchHit> more =
            TextSearch::find(*m_document, m_searchText, m_sensitivity, before + 1);
        if (!more.isEmpty()) {
            m_hits.append(more);
            emit searchChanged();
        }
    }
    emit pageCountChanged(m_document->producedPageCount());
    updateStatus();
}

int ReportViewer::pageCount() const {
    return m_document ? m_document->producedPageCount() : 0;
}

bool ReportViewer::isComplete() const {
    return m_document && m_document->isComplete();
}

void ReportViewer::firstPage() {
    gotoPage(1);
}

void ReportViewer::priorPage() {
    gotoPage(std::max(1, m_currentPage - 1));
}

void ReportViewer::nextPage() {
    gotoPage(m_currentPage + 1);
}

void ReportViewer::lastPage() {
    // A number beyond any page count keeps production going to the end; the number is then cut to
    // the real last page.
    gotoPage(INT_MAX);
}

// A page that exists is shown at once and cancels a pending target. Past the end of a complete
// document the last page is shown. Otherwise the present page stays on screen until produceSlice()
// reaches the number.
void ReportViewer::gotoPage(int number) {
    if (!m_document)
        return;
    number = std::max(1, number);
    if (number <= m_document->producedPageCount()) {
        m_targetPage = 0;
        showPage(number);
    } else if (m_document->isComplete()) {
        m_targetPage = 0;
        if (m_document->producedPageCount() > 0)
            showPage(m_document->producedPageCount());
    } else {
        m_targetPage = number;
        // The timer starts right here, so there is no paint left to wait for.
        m_resumeAfterPaint = false;
        m_producer.start();
        updateStatus();
    }
}

// Showing the current page again scrolls back to its top but does not emit pageChanged. The signal
// comes last, so its slots see the new state.
void ReportViewer::showPage(int number) {
    const bool changed = number != m_currentPage;
    m_currentPage = number;
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    updateStatus();
    if (changed)
        emit pageChanged(number);
}

void ReportViewer::setZoomSetting(ZoomSetting setting) {
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percent) {
    m_percent = std::clamp(percent, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

int ReportViewer::zoomPercentage() const {
    // The inverse of the percentage branch of scale(), so it also reports the zoom that a fitting
    // mode arrived at.
    return qRound(scale() / (logicalDpiX() / MmPerInch) * 100);
}

void ReportViewer::setDeadSpace(int pixels) {
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setPageColor(const QColor& color) {
    m_pageColor = color;
    viewport()->update();
}

// Pixels per millimetre. At 96 dpi, 100 % is 96 / 25.4 = 3.78, and 50 % is 1.89, which makes a
// page 210 mm wide 397 pixels wide.
double ReportViewer::scale() const {
    const double screen = logicalDpiX() / MmPerInch;
    if (m_zoomSetting == ZoomSetting::Percentage || !m_report)
        return screen * m_percent / 100.0;
    const QSizeF page = m_report->pageSetup().pageSize();
    // The size without scroll bars, so that a bar appearing or going does not change the fit and
    // in turn the need for the bar.
    const QSize area = maximumViewportSize();
    const double room = 2.0 * m_deadSpace;
    double fit = (area.width() - room) / page.width();
    if (m_zoomSetting == ZoomSetting::WholePage) {
        fit = std::min(fit, (area.height() - room) / page.height());
    } else if (page.height() * fit + room > area.height()) {
        // The vertical scroll bar will take part of the width.
        fit = (area.width() - verticalScrollBar()->sizeHint().width() - room) / page.width();
    }
    // At least 5 %, which keeps the scale positive when the viewport is smaller than the dead
    // space around the page.
    return std::max(fit, screen * 0.05);
}

QSize ReportViewer::pagePixels() const {
    if (!m_report)
        return {};
    // The size comes from the page setup, not from a produced page, so the scroll ranges are right
    // before any page exists.
    const QSizeF page = m_report->pageSetup().pageSize();
    const double s = scale();
    return QSize(qRound(page.width() * s), qRound(page.height() * s));
}

QPoint ReportViewer::pageOrigin() const {
    const QSize page = pagePixels();
    const int contentWidth = page.width() + 2 * m_deadSpace;
    // A page that fits is centred: 600 pixels with a dead space of 10 in a viewport of 800 starts
    // at 100. In a viewport of 500 scrolled by 50 it starts at 10 - 50 = -40.
    const int x = contentWidth <= viewport()->width()
                      ? (viewport()->width() - page.width()) / 2
                      : m_deadSpace - horizontalScrollBar()->value();
    return QPoint(x, m_deadSpace - verticalScrollBar()->value());
}

void ReportViewer::updateScrollBars() {
    const QSize page = pagePixels();
    const QSize area = viewport()->size();
    const int contentWidth = page.isEmpty() ? 0 : page.width() + 2 * m_deadSpace;
    const int contentHeight = page.isEmpty() ? 0 : page.height() + 2 * m_deadSpace;
    // The range is what does not fit: content of 1000 pixels in a viewport of 600 scrolls from 0
    // to 400.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int) {
    // pageOrigin() reads the scroll bars at paint time, so a full repaint is all that scrolling
    // needs.
    viewport()->update();
}

void ReportViewer::paintEvent(QPaintEvent*) {
    // The page asked for is being painted: later pages may follow once the paint is over.
    if (m_resumeAfterPaint) {
        m_resumeAfterPaint = false;
        m_producer.start();
    }
    const Page* page =
        m_document && m_currentPage > 0 ? m_document->producedPage(m_currentPage) : nullptr;
    if (!page)
        return;
    QPainter painter(viewport());
    const QRect sheet(pageOrigin(), pagePixels());
    // The shadow goes first; the sheet then covers all but a 3 pixel edge at the right and bottom.
    painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(sheet, m_pageColor);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const double s = scale();
    m_renderer->render(painter, *page, s, sheet.topLeft());

    // m_hits spans all searched pages, so hits elsewhere are skipped. The colours are translucent
    // because they are laid over text already drawn, with the current hit in orange.
    for (qsizetype i = 0; i < m_hits.size(); ++i) {
        const SearchHit& hit = m_hits.at(i);
        if (hit.page != m_currentPage)
            continue;
        const QRectF box = m_renderer->textPart(*viewport(), *page, hit.item, hit.from, hit.length,
                                                s, sheet.topLeft());
        painter.fillRect(box,
                         i == m_currentHit ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 90));
    }
}

void ReportViewer::updateStatus() {
    QString status;
    if (m_document) {
        // A total is given only for a complete document, since until then the count can still
        // grow.
        const bool producing =
            !m_document->isComplete() && (m_producer.isActive() || m_resumeAfterPaint);
        if (producing)
            status = m_document->statusText();
        else if (m_currentPage > 0 && m_document->isComplete())
            status = QStringLiteral("Página %1 de %2")
                         .arg(m_currentPage)
                         .arg(m_document->producedPageCount());
        else if (m_currentPage > 0)
            status = QStringLiteral("Página %1").arg(m_currentPage);
    }
    if (status != m_status) {
        m_status = status;
        emit statusChanged(status);
    }
}

bool ReportViewer::print() {
    if (!m_document)
        return false;
    return PrinterOutput::print(*m_document, this);
}

int ReportViewer::findText(const QString& text, Qt::CaseSensitivity sensitivity) {
    clearSearch();
    if (!m_document)
        return 0;
    // Kept even when nothing matches, so pagesProduced() goes on searching the pages still to
    // come.
    m_searchText = text;
    m_sensitivity = sensitivity;
    m_hits = TextSearch::find(*m_document, text, sensitivity);
    if (m_hits.isEmpty()) {
        emit searchChanged();
        return 0;
    }
    qsizetype first = 0;
    // Starts at the first hit on or after the current page, else at the first of all. With hits on
    // pages 2, 5 and 9, page 6 leads to the one on 9, and page 10 to the one on 2.
    while (first < m_hits.size() && m_hits.at(first).page < m_currentPage)
        ++first;
    showHit(int(first < m_hits.size() ? first : 0));
    return int(m_hits.size());
}

bool ReportViewer::findNext() {
    // Stepping does not wrap round, and without a current hit (-1) it does nothing.
    if (m_currentHit < 0 || m_currentHit + 1 >= m_hits.size())
        return false;
    showHit(m_currentHit + 1);
    return true;
}

bool ReportViewer::findPrevious() {
    if (m_currentHit <= 0)
        return false;
    showHit(m_currentHit - 1);
    return true;
}

void ReportViewer::clearSearch() {
    // Noted before clearing, so that searchChanged is emitted only when there was a search to
    // drop.
    const bool had = !m_searchText.isEmpty() || !m_hits.isEmpty();
    m_searchText.clear();
    m_hits.clear();
    m_currentHit = -1;
    viewport()->update();
    if (had)
        emit searchChanged();
}

void ReportViewer::showHit(int index) {
    if (index < 0 || index >= m_hits.size())
        return;
    m_currentHit = index;
    const SearchHit& hit = m_hits.at(index);
    // showPage() scrolls to the top, so it must run before the scroll positions are compared
    // below.
    if (hit.page != m_currentPage)
        showPage(hit.page);
    // Scroll the match into view, a third down from the top and clear of the left edge.
    const double s = scale();
    // Millimetres on the page become pixels in the scrolled content. At 3.78 pixels per mm and a
    // dead space of 10, a hit at 150 mm lies at 577; in an unscrolled viewport 400 high it is out
    // of view, so the bar moves to 577 - 133 = 444, within its range.
    const int top = m_deadSpace + int(hit.rect.top() * s);
    const int bottom = m_deadSpace + int(hit.rect.bottom() * s);
    QScrollBar* vertical = verticalScrollBar();
    if (top < vertical->value() || bottom > vertical->value() + viewport()->height())
        vertical->setValue(top - viewport()->height() / 3);
    const int left = m_deadSpace + int(hit.rect.left() * s);
    const int right = m_deadSpace + int(hit.rect.right() * s);
    QScrollBar* horizontal = horizontalScrollBar();
    if (left < horizontal->value() || right > horizontal->value() + viewport()->width())
        horizontal->setValue(left - m_deadSpace);
    viewport()->update();
    emit searchChanged();
}

} // namespace report
