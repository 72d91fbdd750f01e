#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Keeps a window's position and size between runs in an ini file of the
// user's configuration folder (IniFileName, section IniSection): restored when
// the window is first shown, saved whenever it is hidden.
class TFormPlacement : public QObject {
    Q_OBJECT
public:
    explicit TFormPlacement(QWidget* form);

    QString IniFileName;
    QString IniSection;
    bool Active = true;

    void RestoreFormPlacement();
    void SaveFormPlacement();
    // The ini file: <configuration folder>/kogpos/<IniFileName>.
    QString IniPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_form;
    bool m_restored = false;
};
