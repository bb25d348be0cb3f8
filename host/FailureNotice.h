#pragma once

#include <QString>
#include <QStringList>

// How the host tells a failure that ends it: always on the terminal, and in a message box in
// the operator's language when an operator is there to read it (a window system is up and the
// run is not a scripted one that saves a picture or a PDF).
class FailureNotice {
public:
    // platformName: Qt's platform plugin in use; arguments: the host's command line.
    FailureNotice(const QString& platformName, const QStringList& arguments);

    bool showsBox() const { return m_showsBox; }

    // Prints `message` and, when showsBox(), shows it under the operator's words and waits
    // until the box is closed. Needs the QApplication.
    void tell(const QString& message) const;

private:
    bool m_showsBox = false;
};
