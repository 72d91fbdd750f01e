/*
 * Restores a window's saved geometry on its first show and saves it on each hide, through an event
 * filter on the window itself. Both directions use the same four keys under IniSection in the file
 * IniPath names. Both do nothing while IniFileName is empty.
 */
#include "platform/ui/TFormPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

// Parented to the form, so the filter object is deleted with the window.
TFormPlacement::TFormPlacement(QWidget* form) : QObject(form), m_form(form)
{
    form->installEventFilter(this);
}

QString TFormPlacement::IniPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kogpos/" + IniFileName;
}

void TFormPlacement::RestoreFormPlacement()
{
    if (!m_form || IniFileName.isEmpty())
        return;
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.beginGroup(IniSection);
    const QRect saved(ini.value("Left").toInt(), ini.value("Top").toInt(), ini.value("Width").toInt(),
                      ini.value("Height").toInt());
    ini.endGroup();
    // A missing entry reads as width and height 0, so the window keeps its own geometry.
    if (saved.width() <= 0 || saved.height() <= 0)
        return;
    QRect r = saved;
    // A screen that was since removed or made smaller must not leave the window out of reach.
    if (const QScreen* s = QGuiApplication::screenAt(r.center()); !s && QGuiApplication::primaryScreen())
        r.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    m_form->resize(r.size());
    m_form->move(r.topLeft());
}

void TFormPlacement::SaveFormPlacement()
{
    if (!m_form || IniFileName.isEmpty())
        return;
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.beginGroup(IniSection);
    // pos() is where move() puts the window, frame included.
    ini.setValue("Left", m_form->pos().x());
    ini.setValue("Top", m_form->pos().y());
    ini.setValue("Width", m_form->width());
    ini.setValue("Height", m_form->height());
    ini.endGroup();
    ini.sync();
}

bool TFormPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && Active) {
        // m_restored limits the restore to the first show, and keeps a hide before any show from
        // saving an unrestored geometry.
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            RestoreFormPlacement();
        } else if (event->type() == QEvent::Hide && m_restored) {
            SaveFormPlacement();
        }
    }
    // Returning false lets show and hide reach the window as usual.
    return false;
}
