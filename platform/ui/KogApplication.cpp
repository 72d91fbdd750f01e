#include "platform/ui/KogApplication.h"
#include "platform/ui/ExceptionGuard.h"

KogApplication::KogApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KogApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ExceptionGuard::Run(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
