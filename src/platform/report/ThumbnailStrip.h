#pragma once

#include <QListView>

namespace report {

class ReportViewer;
class ThumbnailModel;

// A strip of small pictures of the pages a viewer has produced, filled in as pages come;
// clicking one (or moving to it with the arrow keys) shows that page, and the viewer's
// page stays selected.
class ThumbnailStrip : public QListView {
    Q_OBJECT

public:
    explicit ThumbnailStrip(ReportViewer* viewer, QWidget* parent = nullptr);
    ~ThumbnailStrip() override;

    // Width of a thumbnail, in pixels.
    int thumbnailWidth() const;
    void setThumbnailWidth(int pixels);

private:
    ReportViewer* m_viewer;
    ThumbnailModel* m_model;
    bool m_following = false; // selecting the viewer's page, not the operator's choice
};

} // namespace report
