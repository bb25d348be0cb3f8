#pragma once

namespace ui {
class Application;
}

// The server's clock agrees with the local one when they are at most 0.125 day (three
// hours) apart in either direction; both are day counts.
bool clocksAgree(double serverDays, double localDays);

// Opens one consultation screen owned by the library's application object. Modal: only
// when the server's clock agrees with the local one (else a warning and no screen), and
// the screen is freed before returning. Modeless: shown at once and kept, hidden when
// closed, until the library goes. Catches nothing: a failing server clock reading leaves
// the screen created, unshown, with the application object.
void openConsultation(ui::Application& application, bool modal);
