/*
 * Registers the single application object and the last-resort message box for its lifetime, and
 * withdraws both at the end.
 */
#include "Application.h"

#include "GuardedBinding.h"

namespace ui {
namespace {
Application* current = nullptr;
}

Application::Application() {
    Q_ASSERT(!current);
    current = this;
    core::setLastResort(showInPlainMessageBox);
}

Application::~Application() {
    // A pointer is null once its object is gone, even if an earlier deletion here took it along.
    // The last resort stays installed until this loop ends.
    for (QPointer<QObject>& object : m_owned)
        delete object.data();
    core::setLastResort({});
    current = nullptr;
}

Application* Application::instance() {
    return current;
}

QWidget* Application::mainWindow() {
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<QWidget>();
        m_mainWindow->setObjectName(u"Application_MainWindow"_qs);
    }
    return m_mainWindow.get();
}

std::vector<QObject*> Application::ownedObjects() const {
    std::vector<QObject*> alive;
    for (const QPointer<QObject>& object : m_owned)
        if (object)
            alive.push_back(object.data());
    return alive;
}

} // namespace ui
