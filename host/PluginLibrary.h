#pragma once

#include <QString>

// The plug-in as the host sees it: a shared library loaded with dlopen and its three
// entry points. Unloads on destruction.
class PluginLibrary {
public:
    using DBSyncFunction = void (*)(void*, void*);
    using OpenScreenFunction = void (*)(void*, quintptr);
    using LibExitFunction = void (*)();

    // Throws Exception naming the file and the loader's reason when it cannot be loaded.
    explicit PluginLibrary(const QString& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    DBSyncFunction DBSync() const { return m_dbSync; }
    LibExitFunction LibExit() const { return m_libExit; }
    // nullptr while the plug-in does not export the consultation screen.
    OpenScreenFunction consultation() const { return m_consultation; }

private:
    void* symbol(const char* name, bool required) const;

    QString m_path;
    void* m_handle = nullptr;
    DBSyncFunction m_dbSync = nullptr;
    OpenScreenFunction m_consultation = nullptr;
    LibExitFunction m_libExit = nullptr;
};
