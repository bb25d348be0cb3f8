/*
 * Creates the consultation screen and, for a modal call, shows it only if the server's and the
 * local clock agree.
 */
#include "ConsultationEntry.h"

#include "Application.h"
#include "ConsultaMateriaisNotaEntrada.h"
#include "DatabaseRoutines.h"
#include "DateTimeFormat.h"
#include "MessageBox.h"

#include <QDateTime>

bool clocksAgree(double serverDays, double localDays) {
    constexpr double tolerance = 0.125;
    // The limits themselves agree: server 100.0 and local 100.125 pass.
    return !(serverDays - tolerance > localDays || serverDays + tolerance < localDays);
}

void openConsultation(ui::Application& application, bool modal) {
    auto* screen = application.adopt(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
    // Read before the mode is looked at, so a modeless opening needs a working server clock too.
    const double server = GetDataServidor();
    const double local = format::toDayCount(QDateTime::currentDateTime());
    if (!modal) {
        screen->show();
        return;
    }
    if (clocksAgree(server, local))
        screen->showModal();
    else
        ui::showMessage(u"Data/hora do servidor é muito diferente do computador local."_qs,
                        ui::MessageIcon::Warning);
    delete screen;
}
