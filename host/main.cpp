// korva-host: a stand-in for the ERP application that hosts the plug-in. It opens the ERP
// database, hands its connection parameters over through the session table, loads the
// plug-in, synchronises it, opens the consultation screen and releases the plug-in. Without
// a display it can save a picture of the screen or write its two printouts as PDF.

#include "HostProgram.h"

int main(int argc, char** argv) {
    HostSteps none;
    return hostMain(argc, argv, none);
}
