/*
 * Builds a frameless splash window of a fixed 301 by 166 pixels on a blue background, whose label
 * shows the JPEG embedded by LogoJpeg.inc scaled to fill it, and centres it on the primary screen.
 */
#include "core/U_Logo.h"
#include "platform/ui/JpegImage.h"

#include <QGuiApplication>
#include <QScreen>

#include "LogoJpeg.inc"

TFormLogo* FormLogo = nullptr;

TFormLogo::TFormLogo(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(301, 166);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 301, 166);
    Image1->setScaledContents(true);
    const QImage img = decodeJpeg(QByteArray(reinterpret_cast<const char*>(LogoJpeg), sizeof(LogoJpeg)));
    Image1->setPixmap(QPixmap::fromImage(img));
    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
