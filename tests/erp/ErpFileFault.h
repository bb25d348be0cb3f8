#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One fault put into one file of an ERP database, and taken out again: the file locked by
// another writer (an exclusive transaction held on a connection of its own), deleted,
// truncated to half its size, damaged (its second half overwritten with garbage, the
// header left as it was) or made read-only. Restoring puts the same bytes back into the
// same file, so that a connection still holding it reads what it read before.
class ErpFileFault {
public:
    enum Kind { Locked, Deleted, Truncated, Damaged, ReadOnly };

    // Every file of the layout: the main file first, then the schema files.
    static QStringList files();
    static QString name(Kind kind);
    // Whether opening the database finds the fault: a file locked, missing or shorter than
    // its header says. Damaged pages fail only when read, a read-only file only when written.
    static bool foundOnOpening(Kind kind) { return kind != Damaged && kind != ReadOnly; }
    // Read-only files do not stop a process that ignores permissions (root).
    static bool permissionsApply();

    ErpFileFault(QString directory, QString file, Kind kind);
    ~ErpFileFault(); // restores
    ErpFileFault(const ErpFileFault&) = delete;
    ErpFileFault& operator=(const ErpFileFault&) = delete;

    // Puts the fault in; false, with failure() saying why, when it could not.
    bool apply();
    // Takes it out; false, with failure() saying why, when the file could not be restored.
    bool restore();
    QString failure() const { return m_failure; }
    QString path() const;

private:
    bool fail(const QString& why);

    QString m_directory;
    QString m_file;
    Kind m_kind;
    bool m_applied = false;
    QByteArray m_bytes;
    QString m_lockConnection;
    QString m_failure;
};
