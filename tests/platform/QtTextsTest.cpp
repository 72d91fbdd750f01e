/*
 * Checks that Qt's own print preview texts follow the user's language once InstallQtTexts has run.
 */
#include "platform/text/UserText.h"
#include "platform/ui/QtTexts.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <gtest/gtest.h>

// Qt's print preview speaks the language of the user who opens it.
TEST(QtTexts, ThePrintPreviewsToolBarIsInTheUsersLanguage)
{
    InstallQtTexts();
    for (bool thai : {true, false}) {
        SCOPED_TRACE(thai ? "Thai" : "English");
        // The callback says whether the user reads Thai; a new dialog is built for each language,
        // so its texts are looked up again each time.
        SetUserLanguage([thai] { return thai; });
        QPrinter printer;
        QPrintPreviewDialog dialog(&printer);
        QStringList texts;
        for (const QAction* a : dialog.findChildren<QAction*>())
            texts << a->text();
        EXPECT_EQ(texts.contains(QString::fromUtf8("หน้าถัดไป")), thai) << texts.join('|').toStdString();
        EXPECT_EQ(texts.contains(QString::fromUtf8("พิมพ์")), thai);
        EXPECT_EQ(texts.contains("Next page"), !thai);
    }
    // An empty callback resets the language so that later tests do not inherit it.
    SetUserLanguage({});
}
