/*
 * The program is started in modes 4 and 5 on the demo databases. For each mode the test checks the
 * form that appears: its class, visibility, document code, title, company connection, the enabled
 * state of two controls, the absence of any modal message, and that shutdown clears both form
 * pointers.
 */
#include "DemoDatabases.h"
#include "ModalRecorder.h"
#include "app/KogPos.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_PosFullTran2.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Modes 4 and 5 open the full tax invoice on their bill tables with their document code.
TEST(StartupModes, FullTaxInvoiceModesOpenTheirForms)
{
    DemoDatabases demo;
    ModalRecorder modal;
    struct Case {
        const char* mode;
        const char* className;
        const char* docCode;
    } cases[] = {
        {"4", "TFrPosFullTran", "POS-X1"},
        {"5", "TFrPosFullTran2", "POS-X2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StartupTrace trace;
        EXPECT_EQ(KogPosMain(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                             {"kogpos", "7", "12", "DEMO", "x", c.mode, "31/12/2025"}, &trace, false),
                  0);
        EXPECT_TRUE(trace.formCreated);
        // Mode 4 fills FrPosFullTran and mode 5 fills FrPosFullTran2. Both are held as
        // TFrPosFullTran, so the class name checked next is what tells them apart.
        TFrPosFullTran* form = QString(c.mode) == "4" ? FrPosFullTran : FrPosFullTran2;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(QString(form->metaObject()->className()), c.className);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->DocCode, c.docCode);
        EXPECT_EQ(form->windowTitle(), DmConfig->MenuCaption);
        EXPECT_TRUE(DM->DMdata->Connected()); // the form opens the company database
        EXPECT_TRUE(form->EdShotNo->isEnabled());
        EXPECT_FALSE(form->AcPrint->isEnabled());
        EXPECT_TRUE(modal.requests.empty()) << modal.texts().join('|').toStdString();
        // Shutdown must clear both globals before the next case starts, or the next case would
        // read a stale form.
        KogPosShutdown();
        EXPECT_EQ(FrPosFullTran, nullptr);
        EXPECT_EQ(FrPosFullTran2, nullptr);
    }
}

} // namespace
