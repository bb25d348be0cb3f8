#pragma once

#include <QTreeWidget>

namespace report {

class ReportViewer;

// The outline of a viewer's report: a root node named after the document and one node
// per produced page ("Página N"); choosing a node shows its page, and the viewer's page
// stays selected.
class OutlineView : public QTreeWidget {
    Q_OBJECT

public:
    explicit OutlineView(ReportViewer* viewer, QWidget* parent = nullptr);

private:
    void rebuild();
    void grow(int count);

    ReportViewer* m_viewer;
    QTreeWidgetItem* m_root = nullptr;
};

} // namespace report
