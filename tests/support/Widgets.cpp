/*
 * Test helpers that show and activate a widget, and type text as key clicks that carry only the
 * character.
 */
#include "Widgets.h"

#include <QApplication>
#include <QTest>

void ShowActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

void TypeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
