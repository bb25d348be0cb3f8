#pragma once

#include "Database.h"
#include "LanguageDispatcher.h"
#include "Localizer.h"

#include <QObject>

struct InstallationSettings;

// The library's one non-visual container: the connection Data_Base through which every
// query of the library runs, the language setting, and the widget suite's localizer.
// Created at load and freed by LibExit.
class TDataModule_Library : public QObject {
    Q_OBJECT

public:
    // `hostExecutableFolder` is where the optional translation file is looked for: the
    // folder of the process's executable, not of the library.
    explicit TDataModule_Library(const QString& hostExecutableFolder);
    ~TDataModule_Library() override;

    // Makes the company with that code current in the database session.
    void SetEmpresa(double codigo_empresa);

    // The parameter list of Database1 until the host's hand-off replaces it. Installation
    // values (server, user, password) come from the settings, never from the source.
    static QStringList designTimeParams(const InstallationSettings& settings);

    static constexpr QStringView translationFileName = u"traducaodevexpress.ini";

    ui::LanguageDispatcher siLangDispatcher_Main{{u"Portuguese"_qs, u"Spanish"_qs, u"English"_qs}};
    db::Database Database1{u"Data_Base"_qs};
    ui::Localizer cxLocalizer;

private:
    void DataModuleCreate(const QString& hostExecutableFolder);
    void Database1AfterConnect(db::Database& Sender);

    // Enables the library's database role on a connection of its own; a setting.
    QString m_rolePassword;
};

// The library-wide reference to the data module; set while it exists.
extern TDataModule_Library* DataModule_Library;
