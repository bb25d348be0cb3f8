// The plug-in's entry points. Only these three symbols are visible; the host loads the
// library, calls DBSync with a pointer to its open QSqlDatabase, opens screens, and calls
// LibExit before unloading it.

#include "ConsultationEntry.h"
#include "Library.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <cstdint>
#include <memory>

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::unique_ptr<Library>& library() {
    static std::unique_ptr<Library> instance;
    return instance;
}

// The host creates its QApplication before loading the plug-in. This runs before the
// dynamic initialisers of the static layers linked in after this file: what it reaches
// must not rely on namespace-scope objects with constructors.
__attribute__((constructor)) void load() {
    library() = std::make_unique<Library>();
}

// Modeless screens live until unload. At process exit the host's QApplication may be gone
// already, and widgets cannot be destroyed without it: the process's end frees them then.
__attribute__((destructor)) void unload() {
    if (QCoreApplication::instance())
        library().reset();
    else
        (void)library().release();
}

} // namespace

// Argument 1 is not read; argument 2 is the host's open connection.
KORVA_EXPORT void DBSync(void* /*unused*/, void* hostDatabase) {
    library()->DBSync(static_cast<const QSqlDatabase*>(hostDatabase));
}

// Argument 1 is not read; of the modal flag only the lowest byte counts.
KORVA_EXPORT void ex_consulta_materiais_nota_entrada(void* /*unused*/, std::uintptr_t modal) {
    library()->checkNotReleased();
    openConsultation(library()->application(), (modal & 0xFF) != 0);
}

KORVA_EXPORT void LibExit() {
    library()->LibExit();
}
