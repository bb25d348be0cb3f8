#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace ui {

// The library's own application object, distinct from the host's QApplication (which the
// library uses and never replaces). It owns the shared dialogs, the data module and every
// screen the library opens: whatever is still alive when it goes is deleted in the order
// it was adopted. Windows cannot be QObject children of a non-widget, hence the list.
// While it lives, a failure that no installed handler reports shows in a plain message box
// (the guarded binding's last resort).
class Application : public QObject {
    Q_OBJECT

public:
    Application();
    ~Application() override;

    // The library's application object while one exists, else nullptr.
    static Application* instance();

    // Takes ownership of `object`; deleting it earlier is allowed and simply ends that.
    template <typename T> T* adopt(T* object) {
        m_owned.emplace_back(object);
        return object;
    }

    // The hidden main window; created on first use.
    QWidget* mainWindow();

    // Objects adopted and still alive, in adoption order.
    std::vector<QObject*> ownedObjects() const;

private:
    std::vector<QPointer<QObject>> m_owned;
    std::unique_ptr<QWidget> m_mainWindow;
};

} // namespace ui
