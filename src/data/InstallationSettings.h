#pragma once

#include <QString>

// Values of the installation that never live in the source: the development server, its
// user and password for a connection of the library's own, and the session role password.
// Each comes from an environment variable, else from the [database] section of
// $XDG_CONFIG_HOME/korva/korva.ini (~/.config/korva/korva.ini); missing values are empty.
// Passwords read here are never logged or shown.
struct InstallationSettings {
    // A settings file holding a password that others may read is first made its owner's
    // alone (0600, its folder 0700); where that fails, throws Exception naming the file.
    static InstallationSettings read();

    // The settings file consulted after the environment.
    static QString filePath();

    QString serverName;   // KORVA_SERVER_NAME / serverName
    QString userName;     // KORVA_USER_NAME / userName
    QString password;     // KORVA_PASSWORD / password
    QString rolePassword; // KORVA_ROLE_PASSWORD / rolePassword
    // The ERP's SQLite extension, loaded on a connection of the library's own.
    QString sqliteExtension; // KORVA_SQLITE_EXTENSION / sqliteExtension
};
