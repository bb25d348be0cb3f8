#include "DataModuleLibrary.h"

#include "GuardedBinding.h"
#include "InstallationSettings.h"
#include "NumberFormat.h"
#include "Query.h"

#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const QString setEmpresaStatement = u"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"_qs;

// The company a connection of the library's own makes current: DEFAULT COMPANY, or 1
// when it is missing or not a number.
double defaultCompany(const db::Database& database) {
    try {
        return format::strToFloat(database.paramValue(u"DEFAULT COMPANY"_qs));
    } catch (const EConvertError&) {
        return 1;
    }
}

} // namespace

TDataModule_Library::TDataModule_Library(const QString& hostExecutableFolder) {
    setObjectName(u"DataModule_Library"_qs);
    const InstallationSettings settings = InstallationSettings::read();
    m_rolePassword = settings.rolePassword;
    Database1.setParams(designTimeParams(settings));
    Database1.setAfterConnect([this](db::Database& sender) { Database1AfterConnect(sender); });
    // The host's hand-off names the server and the user, never the password: a connection of
    // the library's own reads it from the installation's settings when it logs in.
    Database1.setPasswordSource([] { return InstallationSettings::read().password; });
    ui::runGuarded([&] { DataModuleCreate(hostExecutableFolder); });
}

TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::designTimeParams(const InstallationSettings& settings) {
    QStringList params{
        u"SERVER NAME="_qs + settings.serverName,
        u"NET PROTOCOL=TNS"_qs,
        u"OPEN MODE=READ/WRITE"_qs,
        u"SCHEMA CACHE SIZE=8"_qs,
        u"LANGDRIVER=BLLT1PT0"_qs,
        u"SQLQRYMODE=SERVER"_qs,
        u"SQLPASSTHRU MODE=SHARED AUTOCOMMIT"_qs,
        u"SCHEMA CACHE TIME=-1"_qs,
        u"MAX ROWS=-1"_qs,
        u"BATCH COUNT=200"_qs,
        u"ENABLE SCHEMA CACHE=FALSE"_qs,
        u"SCHEMA CACHE DIR="_qs,
        u"ENABLE BCD=FALSE"_qs,
        u"ENABLE INTEGERS=FALSE"_qs,
        u"LIST SYNONYMS=NONE"_qs,
        u"ROWSET SIZE=20"_qs,
        u"BLOBS TO CACHE=6144"_qs,
        u"BLOB SIZE=8192"_qs,
        u"USER NAME="_qs + settings.userName,
        u"PASSWORD="_qs + settings.password,
        u"DEFAULT COMPANY=1"_qs,
    };
    // Our SQLite backend needs the ERP's stored units loaded on a connection of its own.
    if (!settings.sqliteExtension.isEmpty())
        params << u"SQLITE EXTENSION="_qs + settings.sqliteExtension;
    return params;
}

void TDataModule_Library::DataModuleCreate(const QString& hostExecutableFolder) {
    const QString path = hostExecutableFolder + u'/' + translationFileName;
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.loadFromFile(path);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) {
    db::Query query(u"Data_Base"_qs);
    // Bound as a value: a password is no SQL token, whatever characters it holds.
    query.setSql({u"SET ROLE KORVA_USER IDENTIFIED BY :password"_qs});
    query.paramByName(u"password"_qs).setAsString(m_rolePassword);
    query.execSql();
    query.setSql({u"BEGIN KORVA.SET_NLS_PARAMETERS; END;"_qs});
    query.execSql();
    query.setSql({setEmpresaStatement});
    query.paramByName(u"empresa"_qs).setAsFloat(defaultCompany(Sender));
    query.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query query(u"Data_Base"_qs);
    query.setSql({setEmpresaStatement});
    query.paramByName(u"empresa"_qs).setAsFloat(codigo_empresa);
    query.execSql();
}
