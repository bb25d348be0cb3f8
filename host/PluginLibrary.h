#pragma once

#include <QString>

class QSqlDatabase;

// The plug-in as the host sees it: a shared library loaded with dlopen and its three
// entry points. Unloads on destruction.
//
// A failure inside an entry point reaches the host as an exception of the plug-in's own
// code, which cannot be read once the plug-in is unloaded. Each call here turns it into
// an Exception of the host's, with the plug-in's message, before it leaves the call.
class PluginLibrary {
public:
    // Throws Exception naming the file and the loader's reason when it cannot be loaded.
    explicit PluginLibrary(const QString& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Hands the host's open connection over. Throws Exception with the plug-in's message.
    void DBSync(QSqlDatabase& database);
    // Whether the plug-in exports the consultation screen.
    bool hasConsultation() const { return m_consultation != nullptr; }
    // Opens the consultation screen. Throws Exception with the plug-in's message.
    void openConsultation(bool modal);
    // Releases the plug-in's shared objects. Throws Exception with the plug-in's message.
    void LibExit();

private:
    using DBSyncFunction = void (*)(void*, void*);
    using OpenScreenFunction = void (*)(void*, quintptr);
    using LibExitFunction = void (*)();

    void* symbol(const char* name, bool required) const;
    template <typename Call> void call(const char* entryPoint, Call&& entry);

    QString m_path;
    void* m_handle = nullptr;
    DBSyncFunction m_dbSync = nullptr;
    OpenScreenFunction m_consultation = nullptr;
    LibExitFunction m_libExit = nullptr;
};
