/*
 * Shows the viewer's pages as one column of small pictures and keeps the current row and the
 * viewer's page in step. The viewer's signals drive the model: a new document empties it, a higher
 * page count adds rows, and the view then asks for the pictures it needs. Page changes run both
 * ways, so m_following is set while the strip moves its own current row, which keeps that move
 * from going back to the viewer as a request. Rows count from 0 and pages from 1.
 */
#include "ThumbnailStrip.h"

#include "Document.h"
#include "Page.h"
#include "PageRenderer.h"
#include "ReportViewer.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>

namespace report {

// The viewer's produced pages as list rows whose decoration is the page drawn small;
// pictures are drawn when the view first asks for them and kept in a bounded cache.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(ReportViewer* viewer)
        : m_viewer(viewer) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows)
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::DecorationRole)
            return thumbnail(index.row() + 1);
        return {};
    }

    // The renderer goes too, as it was built on the styles of the document shown before; the next
    // thumbnail makes a new one.
    void reset() {
        beginResetModel();
        m_rows = 0;
        m_cache.clear();
        m_renderer.reset();
        endResetModel();
    }

    // Counts that add nothing are ignored. Going from 3 rows to 5 inserts rows 3 and 4 and leaves
    // the cached pictures alone.
    void grow(int count) {
        if (count <= m_rows)
            return;
        beginInsertRows({}, m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }

    int width() const { return m_width; }
    // The rows stay; only the pictures, drawn for the old width, are dropped and drawn again on
    // request.
    void setWidth(int pixels) {
        beginResetModel();
        m_width = pixels;
        m_cache.clear();
        endResetModel();
    }

private:
    QPixmap thumbnail(int number) const {
        if (const QPixmap* cached = m_cache.object(number))
            return *cached;
        Document* document = m_viewer->document();
        const Page* page = document ? document->producedPage(number) : nullptr;
        // Nothing is cached for a page that is not there, so a later request tries again.
        if (!page)
            return {};
        if (!m_renderer)
            m_renderer = std::make_unique<PageRenderer>(document->styles());
        // A page 210 wide and 297 high at 120 pixels gives a scale of 0.571 and a picture 170
        // pixels high.
        const double scale = m_width / page->size().width();
        QImage image(m_width, qRound(page->size().height() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_renderer->render(painter, *page, scale);
        painter.setPen(Qt::gray);
        // An outline covers one pixel more than its rectangle to the right and below, so it is
        // shrunk by one to stay inside the picture.
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        painter.end();
        auto* pixmap = new QPixmap(QPixmap::fromImage(image));
        // Copied before the insert, because the cache then owns the pixmap and may delete it; the
        // copy shares its pixels.
        const QPixmap result = *pixmap;
        m_cache.insert(number, pixmap);
        return result;
    }

    ReportViewer* m_viewer;
    int m_rows = 0;
    int m_width = 120; // in pixels
    mutable std::unique_ptr<PageRenderer> m_renderer;
    // Each picture has the default cost of 1, so at most 200 are kept.
    mutable QCache<int, QPixmap> m_cache{200};
};

ThumbnailStrip::ThumbnailStrip(ReportViewer* viewer, QWidget* parent)
    : QListView(parent)
    , m_viewer(viewer)
    , m_model(new ThumbnailModel(viewer)) {
    m_model->setParent(this);
    setModel(m_model);
    // Icon mode puts the number below the picture; the next calls replace its wrapped,
    // left-to-right, movable layout by one fixed column.
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSpacing(6);
    setThumbnailWidth(m_model->width());

    connect(viewer, &ReportViewer::documentChanged, this, [this] {
        const QScopedValueRollback following(m_following, true);
        m_model->reset();
    });
    connect(viewer, &ReportViewer::pageCountChanged, this,
            [this](int count) { m_model->grow(count); });
    connect(viewer, &ReportViewer::pageChanged, this, [this](int page) {
        const QModelIndex index = m_model->index(page - 1);
        if (index.isValid() && currentIndex() != index) {
            const QScopedValueRollback following(m_following, true);
            setCurrentIndex(index);
            scrollTo(index);
        }
    });
    // Clicking the row that is already current does not change it, so clicks are handled besides
    // currentChanged.
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_viewer->gotoPage(index.row() + 1); });
    // The arrow keys move through the pages too.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (!m_following && index.isValid())
                    m_viewer->gotoPage(index.row() + 1);
            });
    // Pages produced before the strip existed were announced to nobody here, so they are added
    // now.
    m_model->grow(viewer->pageCount());
}

ThumbnailStrip::~ThumbnailStrip() = default;

int ThumbnailStrip::thumbnailWidth() const {
    return m_model->width();
}

void ThumbnailStrip::setThumbnailWidth(int pixels) {
    m_model->setWidth(pixels);
    // A4 proportions leave room for the page's number below it.
    setIconSize(QSize(pixels, qRound(pixels * 1.42)));
    setFixedWidth(pixels + 40);
}

} // namespace report
