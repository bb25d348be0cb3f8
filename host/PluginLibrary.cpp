/*
 * Resolves the plug-in's entry points while loading it, so a library without DBSync or LibExit is
 * refused before the host calls either, while a missing screen is reported only when it is opened.
 * The host's calls all go through call(), which replaces the plug-in's exception with the host's.
 */
#include "PluginLibrary.h"

#include "Exception.h"

#include <QSqlDatabase>

#include <dlfcn.h>

PluginLibrary::PluginLibrary(const QString& path)
    : m_path(path) {
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw Exception(
            u"Plug-in not loaded (%1): %2"_qs.arg(path, QString::fromLocal8Bit(dlerror())));
    m_dbSync = reinterpret_cast<DBSyncFunction>(symbol("DBSync", true));
    m_libExit = reinterpret_cast<LibExitFunction>(symbol("LibExit", true));
    m_consultation =
        reinterpret_cast<OpenScreenFunction>(symbol("ex_consulta_materiais_nota_entrada", false));
}

PluginLibrary::~PluginLibrary() {
    dlclose(m_handle);
}

void PluginLibrary::DBSync(QSqlDatabase& database) {
    call("DBSync", [&] { m_dbSync(nullptr, &database); });
}

void PluginLibrary::openConsultation(bool modal) {
    if (!m_consultation)
        throw Exception(
            u"The plug-in %1 does not export ex_consulta_materiais_nota_entrada"_qs.arg(m_path));
    call("ex_consulta_materiais_nota_entrada", [&] { m_consultation(nullptr, modal ? 1 : 0); });
}

void PluginLibrary::LibExit() {
    call("LibExit", [&] { m_libExit(); });
}

// The message is copied while the plug-in that made the exception is still loaded.
template <typename Call> void PluginLibrary::call(const char* entryPoint, Call&& entry) {
    QString message;
    try {
        entry();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = u"%1 failed in the plug-in"_qs.arg(QLatin1String(entryPoint));
    }
    // Thrown once the handler has ended, so the plug-in's exception object is released while its
    // code is still mapped.
    throw Exception(message);
}

void* PluginLibrary::symbol(const char* name, bool required) const {
    void* address = dlsym(m_handle, name);
    if (!address && required) {
        // The constructor calls this, and a constructor that throws gets no destructor run, so the
        // handle is closed here.
        dlclose(m_handle);
        throw Exception(u"The plug-in %1 does not export %2"_qs.arg(m_path, QLatin1String(name)));
    }
    return address;
}
