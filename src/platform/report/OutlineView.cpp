#include "OutlineView.h"

#include "Document.h"
#include "ReportViewer.h"

#include <QScopedValueRollback>

namespace report {
namespace {

constexpr int PageRole = Qt::UserRole; // the node's page, from 1; none on the root

int pageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, PageRole).toInt() : 0;
}

} // namespace

OutlineView::OutlineView(ReportViewer* viewer, QWidget* parent)
    : QTreeWidget(parent)
    , m_viewer(viewer) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(viewer, &ReportViewer::documentChanged, this, [this] { rebuild(); });
    connect(viewer, &ReportViewer::pageCountChanged, this, [this](int count) { grow(count); });
    connect(viewer, &ReportViewer::pageChanged, this, [this](int page) { follow(page); });
    const auto choose = [this](QTreeWidgetItem* item) {
        if (!m_following && pageOf(item) > 0)
            m_viewer->gotoPage(pageOf(item));
    };
    connect(this, &QTreeWidget::itemClicked, this, choose);
    connect(this, &QTreeWidget::currentItemChanged, this, choose);
    rebuild();
}

void OutlineView::rebuild() {
    const QScopedValueRollback following(m_following, true);
    clear();
    m_root = nullptr;
    m_pages = 0;
    m_nodes.clear();
    m_lastAtLevel.clear();
    Document* document = m_viewer->document();
    if (!document)
        return;
    m_root = new QTreeWidgetItem(this, QStringList(document->documentName()));
    m_root->setExpanded(true);
    grow(document->producedPageCount());
}

void OutlineView::grow(int count) {
    Document* document = m_viewer->document();
    if (!m_root || !document)
        return;
    const QScopedValueRollback following(m_following, true);
    const bool entries = document->hasOutline();
    for (int page = m_pages + 1; page <= count; ++page) {
        if (!entries) {
            addNode(m_root, QStringLiteral("Página %1").arg(page), page);
            continue;
        }
        for (const OutlineEntry& entry : document->outlineEntries(page)) {
            // An entry sits under the latest entry one level out, or under the root.
            const size_t level = size_t(entry.level);
            QTreeWidgetItem* parent =
                level > 0 && level <= m_lastAtLevel.size() ? m_lastAtLevel[level - 1] : m_root;
            addNode(parent, entry.caption, page);
            m_lastAtLevel.resize(level + 1);
            m_lastAtLevel[level] = m_nodes.back();
        }
    }
    m_pages = std::max(m_pages, count);
    follow(m_viewer->currentPage());
}

void OutlineView::addNode(QTreeWidgetItem* parent, const QString& caption, int page) {
    auto* item = new QTreeWidgetItem(parent, QStringList(caption));
    item->setData(0, PageRole, page);
    item->setToolTip(0, QStringLiteral("Página %1").arg(page));
    m_nodes.push_back(item);
}

// Selects the node of the viewer's page: the first that starts on it, else the last that
// started before it (the group the page continues), else the root.
void OutlineView::follow(int page) {
    // Several entries may start on one page: the one chosen there stays.
    if (!m_root || page < 1 || pageOf(currentItem()) == page)
        return;
    QTreeWidgetItem* node = m_root;
    for (QTreeWidgetItem* candidate : m_nodes) {
        if (pageOf(candidate) > page)
            break;
        node = candidate;
        if (pageOf(candidate) == page)
            break;
    }
    if (currentItem() != node) {
        const QScopedValueRollback following(m_following, true);
        setCurrentItem(node);
        scrollToItem(node);
    }
}

} // namespace report
