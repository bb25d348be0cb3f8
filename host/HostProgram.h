#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class QSqlDatabase;

// What a program built on the demo host adds to its run (a test driver lining hosts up, say):
// options of its own and steps between the host's. Each step runs on the host's session;
// what a step throws ends the run as the host's own failures do.
class HostSteps {
public:
    virtual ~HostSteps() = default;

    // Options beside the host's, read back once the command line is parsed.
    virtual QList<QCommandLineOption> options() const { return {}; }
    virtual void read(const QCommandLineParser&) {}
    // The connection handed over, the plug-in not loaded yet.
    virtual void handedOver(QSqlDatabase&) {}
    // The plug-in synchronised, the screen not opened yet.
    virtual void synchronised(QSqlDatabase&) {}
    // The screen closed with nothing gone wrong, the plug-in not released yet.
    virtual void screenClosed(QSqlDatabase&) {}
};

// The demo host's whole run, as korva-host makes it: parses the command line (--help lists
// it), opens the ERP database, hands the connection over, loads and synchronises the plug-in,
// opens the consultation screen, releases the plug-in, with `steps` in between. A failure is
// printed, and shown in a box when an operator is at a screen. Returns the exit code.
int hostMain(int argc, char** argv, HostSteps& steps);

// Prints a line of the host's on its error output, as the host's own messages read.
void say(const QString& text);
