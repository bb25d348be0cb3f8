/*
 * Looks up two separate passwords, each in its environment variable first and then in the shared
 * INI file. When the role password is in neither, obtain() generates one and stores it, so that a
 * later run finds the same one; loginPassword() returns empty text instead. A password found in
 * the file is returned only after the file has been kept to its owner.
 */
#include "RolePasswordSetting.h"

#include "Exception.h"
#include "OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace erp {

namespace {

const QString settingKey = QStringLiteral("database/rolePassword");
constexpr int generatedLength = 29;

QString generatePassword() {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString password;
    // The bound is exclusive: with 36 characters in the alphabet the index runs from 0 to 35.
    for (int i = 0; i < generatedLength; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A settings file that holds the password is its owner's alone, and so is its folder: an
// existing one that others may read is tightened before the password is used, or refused.
void protectExisting(const QString& path) {
    if (!keepToOwner(path))
        throw Exception(QStringLiteral("%1 holds the role password and others may read it; "
                                       "make it readable by its owner only (chmod 600)")
                            .arg(path));
}

void writePassword(const QString& path, const QString& password) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw Exception(QStringLiteral("Cannot create %1").arg(info.absolutePath()));
    // A folder also needs the execute permission, without which its owner could not reach the
    // files in it.
    QFile::setPermissions(info.absolutePath(), ownerOnly | QFileDevice::ExeOwner);
    if (!info.exists()) {
        // Created readable by its owner only before any secret goes in.
        QFile file(path);
        // NewOnly makes the open fail if the file has appeared since the check, rather than reuse
        // one with other permissions.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            throw Exception(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
        file.close();
    } else if (!QFile::setPermissions(path, ownerOnly)) {
        throw Exception(QStringLiteral("Cannot restrict the permissions of %1").arg(path));
    }
    // QSettings reads an existing file first, so its other keys survive the new password.
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(settingKey, password);
    settings.sync();
    // sync() returns nothing, so a failed write shows only in status(). The permissions are set
    // again because saving may put a new file in the old one's place.
    if (settings.status() != QSettings::NoError || !QFile::setPermissions(path, ownerOnly))
        throw Exception(QStringLiteral("Cannot write the role password to %1").arg(path));
}

} // namespace

QString RolePasswordSetting::iniPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("korva/korva.ini"));
}

RolePasswordSetting::Password RolePasswordSetting::obtain() {
    const QString fromEnvironment = qEnvironmentVariable("KORVA_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, Source::Environment};
    const QString path = iniPath();
    if (QFileInfo::exists(path)) {
        const QString fromFile = QSettings(path, QSettings::IniFormat).value(settingKey).toString();
        // An empty key counts as not configured, and a new password is generated over it.
        if (!fromFile.isEmpty()) {
            protectExisting(path);
            return {fromFile, Source::File};
        }
    }
    const QString generated = generatePassword();
    writePassword(path, generated);
    return {generated, Source::Generated};
}

QString RolePasswordSetting::loginPassword() {
    const QString fromEnvironment = qEnvironmentVariable("KORVA_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString path = iniPath();
    if (!QFileInfo::exists(path))
        return {};
    const QString fromFile =
        QSettings(path, QSettings::IniFormat).value(QStringLiteral("database/password")).toString();
    // The file is tightened only when it really supplies a login password.
    if (!fromFile.isEmpty())
        protectExisting(path);
    return fromFile;
}

} // namespace erp
