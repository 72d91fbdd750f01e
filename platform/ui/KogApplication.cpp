#include "platform/ui/KogApplication.h"
#include "platform/db/DbWait.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/QtTexts.h"

#include <QElapsedTimer>
#include <QWidget>

KogApplication::KogApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallQtTexts();
    // While a statement waits, the windows show what they hold: painted
    // directly, no event is delivered (a handler could run a statement).
    DbWait::SetTick([] {
        static QElapsedTimer since;
        if (since.isValid() && since.elapsed() < 200)
            return;
        since.start();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->repaint();
    });
}

KogApplication::~KogApplication()
{
    DbWait::SetTick({});
}

bool KogApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ExceptionGuard::Run(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
