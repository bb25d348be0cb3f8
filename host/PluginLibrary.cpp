#include "PluginLibrary.h"

#include "Exception.h"

#include <dlfcn.h>

PluginLibrary::PluginLibrary(const QString& path)
    : m_path(path) {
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

void* PluginLibrary::symbol(const char* name, bool required) const {
    void* address = dlsym(m_handle, name);
    if (!address && required) {
        dlclose(m_handle);
        throw Exception(u"The plug-in %1 does not export %2"_qs.arg(m_path, QLatin1String(name)));
    }
    return address;
}
