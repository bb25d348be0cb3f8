#include "Form.h"

#include "Fonts.h"
#include "PopupMenu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace ui {

Form::Form(QWidget* parent)
    : QDialog(parent) {
    setFont(defaultScreenFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Form::~Form() {
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void Form::setClientSize(int width, int height) {
    resize(width, height);
}

QVBoxLayout* Form::dockLayout() {
    if (!m_dock) {
        m_dock = new QVBoxLayout(this);
        m_dock->setContentsMargins(0, 0, 0, 0);
        m_dock->setSpacing(0);
        // Where the client control goes; until there is one, the space stays empty.
        m_dock->addStretch(1);
    }
    return m_dock;
}

void Form::alignTop(QWidget* control) {
    dockLayout()->insertWidget(m_topCount++, control);
}

void Form::alignBottom(QWidget* control) {
    // Each new bottom panel goes right below the client area, above the earlier ones.
    dockLayout()->insertWidget(m_topCount + 1, control);
}

void Form::alignClient(QWidget* control) {
    QVBoxLayout* layout = dockLayout();
    // The stretch standing in for the client, or the earlier client.
    delete layout->takeAt(m_topCount);
    layout->insertWidget(m_topCount, control, 1);
}

void Form::setScreenCentre() {
    m_centred = true;
    m_positioned = false;
}

void Form::setDesignedPosition(const QPoint& topLeft) {
    m_positioned = true;
    m_centred = false;
    m_position = topLeft;
}

bool Form::previewKeyPress(QKeyEvent*) {
    return false;
}

void Form::keyPressEvent(QKeyEvent* event) {
    // A Qt dialog would reject on Esc and press its default button on Enter.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Form::showEvent(QShowEvent* event) {
    // Placed by the client area: the window manager's frame is unknown until it has
    // decorated the window once and known on every later showing, so placing by the frame
    // would put the second showing lower than the first.
    if (!event->spontaneous()) {
        if (m_centred) {
            const QScreen* screen =
                this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                QRect area(QPoint(), size());
                area.moveCenter(screen->availableGeometry().center());
                setGeometry(area);
            }
        } else if (m_positioned) {
            setGeometry(QRect(m_position, size()));
        }
    }
    // Key presses reach the window before any of its controls: the place to route them.
    if (QWindow* window = windowHandle(); window && window != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        window->installEventFilter(this);
        m_watchedWindow = window;
    }
    QDialog::showEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress)
        return routeKeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool Form::routeKeyPress(QKeyEvent* event) {
    QWidget* focused = focusWidget();
    for (QWidget* w = focused ? focused : this; w; w = w->parentWidget()) {
        if (PopupMenu* menu = PopupMenu::attachedTo(w);
            menu && menu->triggerShortCut(event->keyCombination()))
            return true;
        if (w == this)
            break;
    }
    return m_keyPreview && previewKeyPress(event);
}

} // namespace ui
