// Leaks on purpose, as a fault of the system's own would: from a handler run by Qt's event
// loop while a window is up, so that Qt, fontconfig and the platform plug-in sit in the
// stack and have run. The sanitized build's leak check must still report it: proof that
// the suppressions kept for third-party leaks do not hide ours.

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

void* volatile sink = nullptr;

[[gnu::noinline]] void leakOnPurpose() {
    sink = new char[4242];
    sink = nullptr; // the last reference is gone
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Probe"));
    window.show();
    QTimer::singleShot(0, &app, [&app] {
        leakOnPurpose();
        app.quit();
    });
    return app.exec();
}
