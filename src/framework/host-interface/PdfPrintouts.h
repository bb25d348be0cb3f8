#pragma once

#include <QObject>
#include <QString>

// What a screen of the plug-in offers a host without a display: its printouts written as PDF
// without showing anything. The plug-in exports no C++ symbols, so a host reaches it through
// the screen's window: qobject_cast<PdfPrintouts*>(window) (a header only, no code to link).
class PdfPrintouts {
public:
    virtual ~PdfPrintouts() = default;

    // Writes the printout named `printout` to `fileName`. Returns what went wrong, or an empty
    // text; nothing escapes, and a failed printout leaves no file behind.
    virtual QString writePdf(const QString& printout, const QString& fileName) = 0;
};

#define PdfPrintouts_iid "korva.PdfPrintouts/1"
Q_DECLARE_INTERFACE(PdfPrintouts, PdfPrintouts_iid)
