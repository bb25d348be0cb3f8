/*
 * Manages the objects that the rest of the library reaches through global pointers such as F_Erro
 * and DataModule_Library. The constructor creates them, LibExit deletes them and clears the
 * pointers, and a later DBSync creates them again; m_released records which state holds. DBSync
 * also carries the host's connection into Database1, and from the session parameters takes the
 * language for the forms and for Qt.
 */
#include "Library.h"

#include "DataModuleLibrary.h"
#include "DatabaseRoutines.h"
#include "ErrorDialog.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "PesquisaGlobal.h"
#include "PesquisaGlobal2.h"
#include "PesquisaGlobal5.h"
#include "PesquisaGlobal5Report.h"
#include "RegionalSettings.h"

#include <QCoreApplication>

namespace {

// Clears the library-wide reference before the object goes, as every reader expects.
template <typename T> void release(T*& reference) {
    // A null reference passes through without effect, which lets LibExit run again from the
    // destructor.
    T* object = reference;
    reference = nullptr;
    delete object;
}

QStringList parameterLines(const QString& text) {
    // Empty lines are dropped: "A\r\n\r\nB" gives two entries.
    return text.split(u"\r\n"_qs, Qt::SkipEmptyParts);
}

// The language number of the hand-off; 1 when missing or not an integer.
int handedOverLanguage(const db::Database& database) {
    bool isInteger = false;
    const int language = database.paramValue(u"LANGUAGE"_qs).toInt(&isInteger);
    return isInteger ? language : 1;
}

} // namespace

Library::Library() {
    createShared();
}

void Library::createShared() {
    F_PesquisaGlobal = m_application.adopt(new TF_PesquisaGlobal);
    F_PesquisaGlobal2 = m_application.adopt(new TF_PesquisaGlobal2);
    F_PesquisaGlobal5 = m_application.adopt(new TF_PesquisaGlobal5);
    F_PesquisaGlobal5Report = m_application.adopt(new TF_PesquisaGlobal5Report);
    F_Erro = m_application.adopt(new TF_Erro);
    DataModule_Library =
        m_application.adopt(new TDataModule_Library(QCoreApplication::applicationDirPath()));
    format::RegionalSettings::global().shortDateFormat = u"dd/mm/yyyy"_qs;
}

Library::~Library() {
    // The shared objects go while both members still exist; after this body m_qtTranslations is
    // destroyed, then m_application.
    LibExit();
}

void Library::DBSync(const QSqlDatabase* host) {
    // Must come first: the pointers are null after LibExit, and the code below dereferences
    // DataModule_Library.
    if (m_released) {
        createShared();
        m_released = false;
    }
    m_application.mainWindow();
    // The lambda reads F_Erro when an exception arrives, not now, so LibExit has to remove it
    // before that pointer is cleared.
    ui::setExceptionHandler([](const Exception& E) { F_Erro->Translate(nullptr, E); });
    db::Database& database = DataModule_Library->Database1;
    // DBSync may be called repeatedly, so what used the previous connection is closed before the
    // handle changes.
    database.closeDatasets();
    database.close();
    database.setHandle(host);
    const QString handOff = GetParametrosSessao();
    // The parameter list may only change while no handle is held.
    database.setHandle(nullptr);
    database.setParams(parameterLines(handOff));
    database.setHandle(host);
    const int language = handedOverLanguage(database);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(language);
    m_qtTranslations.setLanguage(language);
}

void Library::LibExit() {
    // The handler is the error dialog's: it goes with the dialog.
    ui::setExceptionHandler({});
    m_qtTranslations.setLanguage(0);
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
    m_released = true;
}

void Library::checkNotReleased() const {
    if (m_released)
        throw Exception(u"A biblioteca foi liberada por LibExit: chame DBSync antes de abrir "
                        "uma tela."_qs);
}
