#include "OutlineView.h"

#include "Document.h"
#include "ReportViewer.h"

namespace report {

OutlineView::OutlineView(ReportViewer* viewer, QWidget* parent)
    : QTreeWidget(parent)
    , m_viewer(viewer) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(viewer, &ReportViewer::documentChanged, this, [this] { rebuild(); });
    connect(viewer, &ReportViewer::pageCountChanged, this, [this](int count) { grow(count); });
    connect(viewer, &ReportViewer::pageChanged, this, [this](int page) {
        if (m_root && page >= 1 && page <= m_root->childCount())
            setCurrentItem(m_root->child(page - 1));
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int page = item->data(0, Qt::UserRole).toInt();
        if (page > 0)
            m_viewer->gotoPage(page);
    });
    rebuild();
}

void OutlineView::rebuild() {
    clear();
    m_root = nullptr;
    Document* document = m_viewer->document();
    if (!document)
        return;
    m_root = new QTreeWidgetItem(this, QStringList(document->documentName()));
    m_root->setExpanded(true);
    grow(document->producedPageCount());
}

void OutlineView::grow(int count) {
    if (!m_root)
        return;
    for (int page = m_root->childCount() + 1; page <= count; ++page) {
        auto* item =
            new QTreeWidgetItem(m_root, QStringList(QStringLiteral("Página %1").arg(page)));
        item->setData(0, Qt::UserRole, page);
    }
}

} // namespace report
