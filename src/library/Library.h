#pragma once

#include "Application.h"
#include "QtTranslations.h"

class QSqlDatabase;

// The plug-in's life between load and unload: the shared objects created at load, the
// host's synchronisation and their release. One instance exists while the plug-in is loaded.
class Library {
public:
    // The plug-in's start-up: creates the shared objects in their fixed order, owned by
    // the library's application object, and sets the short date format.
    Library();
    // Unload: whatever the application object still owns (modeless screens) goes with it.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Adopts the host's open connection, takes over the host's parameter hand-off and the
    // language (Qt's own dialogs then speak it too), and routes escaped exceptions to the error
    // dialog. Catches nothing. After LibExit it first creates the shared objects again, as at load.
    void DBSync(const QSqlDatabase* host);

    // Frees the shared objects in their creation order. Once they are gone, a second call
    // does nothing.
    void LibExit();

    // Throws Exception when LibExit freed the shared objects and no DBSync created them
    // again: nothing can be opened without them.
    void checkNotReleased() const;

    ui::Application& application() { return m_application; }

private:
    void createShared();

    ui::Application m_application;
    ui::QtTranslations m_qtTranslations;
    bool m_released = false;
};
