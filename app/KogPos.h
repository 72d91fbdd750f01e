#pragma once
#include <QStringList>

class QApplication;

// What start-up went through, for the tests.
struct StartupTrace {
    bool splashShown = false;
    bool rightsChecked = false;
    bool modeSwitchReached = false;
    bool formCreated = false;
};

// The program block: reads the command line (args[0] is the program), opens the
// databases through the data modules, checks the rights and starts the mode's
// main form. Returns the exit status. With runLoop false it returns once the
// mode's forms exist instead of entering the message loop.
int KogPosMain(QApplication& app, const QStringList& args, StartupTrace* trace = nullptr,
               bool runLoop = true);

// Frees the data modules and forms that start-up created.
void KogPosShutdown();
