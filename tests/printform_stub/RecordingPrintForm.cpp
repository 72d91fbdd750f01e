// A print-form library for tests: it prints nothing and appends each call, its
// texts read as UTF-16, to the file named by KOG_PRINTFORM_RECORD. It answers
// false when KOG_PRINTFORM_RESULT is "0". It exports no DllDesignForm.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>

extern "C" __attribute__((visibility("default"))) bool DllPrintForm(const char16_t* DatabaseName,
                                                                    const char16_t* LayoutFile,
                                                                    const char16_t* UserCode,
                                                                    const char16_t* DocumentNo, int32_t Mode,
                                                                    int32_t Flag)
{
    QFile f(QString::fromLocal8Bit(qgetenv("KOG_PRINTFORM_RECORD")));
    if (f.open(QIODevice::Append)) {
        const QStringList fields = {QString::fromUtf16(DatabaseName), QString::fromUtf16(LayoutFile),
                                    QString::fromUtf16(UserCode),     QString::fromUtf16(DocumentNo),
                                    QString::number(Mode),            QString::number(Flag)};
        f.write(fields.join('|').toUtf8() + '\n');
    }
    return qgetenv("KOG_PRINTFORM_RESULT") != "0";
}
