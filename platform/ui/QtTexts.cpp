/*
 * Supplies Thai texts for Qt's own windows through a QTranslator installed once on the
 * application. Each lookup first checks whether the user reads Thai, then tries Qt's system Thai
 * translation, then the word table for the print preview. Returning an empty string lets Qt show
 * its English source text.
 */
#include "platform/ui/QtTexts.h"
#include "platform/text/UserText.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>

namespace {
// The print preview's tool bar, by its English text.
const QHash<QString, QString>& previewWords()
{
    static const QHash<QString, QString> words = {
        {"Next page", QString::fromUtf8("หน้าถัดไป")},
        {"Previous page", QString::fromUtf8("หน้าก่อน")},
        {"First page", QString::fromUtf8("หน้าแรก")},
        {"Last page", QString::fromUtf8("หน้าสุดท้าย")},
        {"Fit width", QString::fromUtf8("พอดีความกว้าง")},
        {"Fit page", QString::fromUtf8("พอดีหน้า")},
        {"Zoom in", QString::fromUtf8("ขยาย")},
        {"Zoom out", QString::fromUtf8("ย่อ")},
        {"Portrait", QString::fromUtf8("แนวตั้ง")},
        {"Landscape", QString::fromUtf8("แนวนอน")},
        {"Show single page", QString::fromUtf8("แสดงทีละหน้า")},
        {"Show facing pages", QString::fromUtf8("แสดงหน้าคู่")},
        {"Show overview of all pages", QString::fromUtf8("แสดงทุกหน้า")},
        {"Print", QString::fromUtf8("พิมพ์")},
        {"Page setup", QString::fromUtf8("ตั้งค่าหน้ากระดาษ")},
        {"Print Preview", QString::fromUtf8("ตัวอย่างก่อนพิมพ์")},
        {"Close", QString::fromUtf8("ปิด")},
    };
    return words;
}
} // namespace

// The load result is ignored. If no translation file is found, m_system stays empty and translate
// skips it.
TQtTexts::TQtTexts(QObject* parent) : QTranslator(parent)
{
    (void)m_system.load("qtbase_th", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString TQtTexts::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    // The user's language is checked on every lookup, so a window gets the language of whoever is
    // using the program when its texts are asked for.
    if (!UserReadsThai())
        return QString();
    if (!m_system.isEmpty()) {
        const QString system = m_system.translate(context, sourceText, disambiguation, n);
        if (!system.isEmpty())
            return system;
    }
    if (qstrcmp(context, "QPrintPreviewDialog") == 0)
        return previewWords().value(QString::fromUtf8(sourceText));
    return QString();
}

void InstallQtTexts()
{
    // The pointer makes installation happen only once. If no application exists yet, nothing is
    // installed and a later call can still install. The application is the parent, so it frees the
    // translator.
    static TQtTexts* texts = nullptr;
    if (texts || !QCoreApplication::instance())
        return;
    texts = new TQtTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);
}
