#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

QString PdfText(const QString& pdfFile)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdfFile, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral(u"\u0E4D\u0E32"), QStringLiteral(u"\u0E33"));
}

QString PdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return QString();
    file.write(pdf);
    file.close();
    return PdfText(file.fileName());
}

bool HavePdfToText()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}
