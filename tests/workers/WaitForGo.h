#pragma once
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTextStream>
#include <QThread>

// A worker that has reached the moment a test races on says so and waits until
// the test creates the go file (a minute at most), so that several processes act
// at the same instant.
inline void SayReadyAndWaitForGo(QTextStream& out, const QString& goFile)
{
    out << "READY\n";
    out.flush();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(goFile) && waited.elapsed() < 60000)
        QThread::msleep(2);
}
