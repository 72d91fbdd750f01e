#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pointer changes only once the window system hears of it, and what
    // follows may block the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor()
{
    if (QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_pushed = true;
    }
}

NormalCursor::~NormalCursor()
{
    if (m_pushed)
        QApplication::restoreOverrideCursor();
}
