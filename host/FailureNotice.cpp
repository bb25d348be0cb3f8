/*
 * Decides once, from the platform name and the command line, whether a failure may open a message
 * box, and then reports it on stderr in either case.
 */
#include "FailureNotice.h"

#include <QMessageBox>
#include <cstdio>

FailureNotice::FailureNotice(const QString& platformName, const QStringList& arguments) {
    // Platforms that draw for no one.
    const bool windowSystem = platformName != u"offscreen" && platformName != u"minimal";
    bool scripted = false;
    for (const QString& argument : arguments) {
        // Matching the beginning accepts both "--screenshot FILE" and "--screenshot=FILE". One
        // such argument is enough to keep the box away, which would otherwise block an unattended
        // run.
        scripted = scripted || argument.startsWith(u"--screenshot") ||
                   argument.startsWith(u"--listing-pdf") ||
                   argument.startsWith(u"--check-report-pdf");
    }
    m_showsBox = windowSystem && !scripted;
}

void FailureNotice::tell(const QString& message) const {
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(message));
    if (!m_showsBox)
        return;
    QMessageBox box(QMessageBox::Critical, u"Korva"_qs,
                    u"Não foi possível abrir a consulta de materiais."_qs, QMessageBox::Ok);
    box.setObjectName(u"korvaHostFailure"_qs);
    box.setInformativeText(message);
    box.exec();
}
