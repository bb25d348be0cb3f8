#pragma once

#include <QTreeWidget>
#include <vector>

namespace report {

class ReportViewer;

// The outline of a viewer's report: a root node named after the document and, below it,
// the outline entries the report declares (its groups' captions, nested as the groups
// are, each leading to the page it starts on), or one node per page ("Página N") when it
// declares none. Nodes are added as pages are produced. Choosing a node (click, or the
// keyboard's current item) shows its page; the node of the viewer's page stays selected.
class OutlineView : public QTreeWidget {
    Q_OBJECT

public:
    explicit OutlineView(ReportViewer* viewer, QWidget* parent = nullptr);

private:
    void rebuild();
    void grow(int count);
    void addNode(QTreeWidgetItem* parent, const QString& caption, int page);
    void follow(int page);

    ReportViewer* m_viewer;
    QTreeWidgetItem* m_root = nullptr;
    int m_pages = 0;                             // pages whose nodes exist
    std::vector<QTreeWidgetItem*> m_nodes;       // in page order
    std::vector<QTreeWidgetItem*> m_lastAtLevel; // latest entry of each outline level
    bool m_following = false; // selecting the viewer's page, not the operator's choice
};

} // namespace report
