/*
 * Gathers the installation's values afresh on each read, looking at the environment first and the
 * settings file second. The file's permissions are checked before a value is returned, and a
 * failed check ends the read even if the environment supplies both passwords.
 */
#include "InstallationSettings.h"

#include "Exception.h"
#include "OwnerOnlyFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QString setting(const QSettings& file, const char* environmentName, const QString& key) {
    const QByteArray fromEnvironment = qgetenv(environmentName);
    // A variable set to an empty text counts as missing, so it cannot blank out a value in the
    // file.
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return file.value(u"database/"_qs + key).toString();
}

} // namespace

QString InstallationSettings::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/korva/korva.ini"_qs;
}

InstallationSettings InstallationSettings::read() {
    const QSettings file(filePath(), QSettings::IniFormat);
    // Passwords are read from a file only other users cannot read.
    const bool holdsSecrets =
        file.contains(u"database/password"_qs) || file.contains(u"database/rolePassword"_qs);
    // keepToOwner runs only when a password key is present; a file without one keeps its
    // permissions.
    if (holdsSecrets && !keepToOwner(filePath()))
        throw Exception(u"%1 guarda senhas e outros usuários podem lê-lo; deixe-o legível só "
                        "pelo dono (chmod 600)"_qs.arg(filePath()));
    InstallationSettings settings;
    settings.serverName = setting(file, "KORVA_SERVER_NAME", u"serverName"_qs);
    settings.userName = setting(file, "KORVA_USER_NAME", u"userName"_qs);
    settings.password = setting(file, "KORVA_PASSWORD", u"password"_qs);
    settings.rolePassword = setting(file, "KORVA_ROLE_PASSWORD", u"rolePassword"_qs);
    settings.sqliteExtension = setting(file, "KORVA_SQLITE_EXTENSION", u"sqliteExtension"_qs);
    return settings;
}
