#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

// A file that holds a secret must be its owner's alone, and so must its folder. Tightens
// `path` to read-write for its owner (0600) and its folder to 0700 wherever others could
// read or enter them, and tells whether others are kept out now. A file that does not exist
// is nobody's risk: true.
inline bool keepToOwner(const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString folder = QFileInfo(path).absolutePath();
    if (QFile::permissions(folder) & others)
        QFile::setPermissions(folder, owner | QFileDevice::ExeOwner);
    if (QFile::permissions(path) & others)
        QFile::setPermissions(path, owner);
    return !(QFile::permissions(path) & others) && !(QFile::permissions(folder) & others);
}
