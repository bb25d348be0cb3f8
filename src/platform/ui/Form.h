#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QVBoxLayout;
class QWindow;

namespace ui {

// The platform's form: the window class every screen and dialog of the library derives
// from. It behaves as the screens expect rather than as a Qt dialog does:
//  - Esc and Enter mean nothing to the form itself (no default button, no reject on Esc);
//    screens bind them through popup menus or their key preview;
//  - every key press is first offered to the short-cuts of the popup menus attached to the
//    focused control and its parents, closest first, then (key preview on) to
//    previewKeyPress(), and only then reaches the focused control;
//  - a modal showing returns the modal result (QDialog::Accepted for OK, Rejected for
//    Cancel and for closing by the frame); a modeless form is hidden when closed.
class Form : public QDialog {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The area inside the frame, in pixels.
    void setClientSize(int width, int height);

    // Where the form appears on every showing: its client area centred on the screen, or
    // with the client area's top-left corner at a fixed position (pixels).
    void setScreenCentre();
    void setDesignedPosition(const QPoint& topLeft);

    // Key preview: previewKeyPress() sees every key press before the focused control.
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }

    // Moves the focus to the next control in tab order that takes the focus by Tab,
    // wrapping after the last (the window system's next-dialog-control request).
    void selectNextControl() { focusNextPrevChild(true); }

    // Shows the form modally and returns its modal result.
    int showModal() { return exec(); }

    // Docking of the form's panels, as the screens declare it: top panels stack down from
    // the top in the order given, bottom panels up from the bottom, and one client
    // control fills what is left. The form's layout is made on the first call.
    void alignTop(QWidget* control);
    void alignBottom(QWidget* control);
    void alignClient(QWidget* control);

protected:
    // With key preview on: sees the key press first; returns true when it consumed it.
    virtual bool previewKeyPress(QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Menus of the focused control and its parents, then the key preview.
    bool routeKeyPress(QKeyEvent* event);

    QVBoxLayout* dockLayout();

    QVBoxLayout* m_dock = nullptr;
    int m_topCount = 0;
    bool m_keyPreview = false;
    bool m_centred = false;
    bool m_positioned = false;
    QPoint m_position;
    QPointer<QWindow> m_watchedWindow;
};

} // namespace ui
