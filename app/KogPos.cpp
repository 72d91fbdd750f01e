/*
 * Starts the point-of-sale program from its command line and returns its exit status. It stores
 * the arguments, shows the logo form, creates the four data modules, reads the numeric parameters
 * into DmConfig, checks rights and loads the company configuration, then builds the program mode's
 * main form and runs the event loop. g_mainForm, FormLogo and the module globals stay alive after
 * it returns and are freed by KogPosShutdown. A bad parameter or a failing start-up step shows an
 * error box and returns 1, while a ProgramExit returns its own code with no message.
 */
#include "app/KogPos.h"
#include "app/ModeTable.h"
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "core/ProgramExit.h"
#include "core/U_DM.h"
#include "core/U_ErrorHint.h"
#include "core/U_Logo.h"
#include "core/U_Params.h"
#include "platform/KogError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Modal.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDate>
#include <QPointer>

namespace {
QPointer<QWidget> g_mainForm;

// Tries a four-digit year first, then a two-digit one; a two-digit year that Qt places before 1950
// is moved a century forward.
QDate StrToDate(const QString& s)
{
    for (const char* f : {"d/M/yyyy", "d/M/yy"}) {
        QDate d = QDate::fromString(s.trimmed(), f);
        if (d.isValid()) {
            if (QString(f).endsWith("/yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    throw KogError(QString("'%1' is not a valid date").arg(s));
}

// Leading spaces are accepted but a trailing space is rejected, so " 12" gives 12 while "12 "
// throws.
int StrToInt(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    if (!ok || s.endsWith(' '))
        throw KogError(QString("'%1' is not a valid integer value").arg(s));
    return v;
}

void fail(const QString& text)
{
    Modal::MessageDlg(text, MsgIcon::Error, mbOK);
}

// A start-up error with the explanation the error dialog would give it.
QString withHint(const QString& message)
{
    const QString hint = ErrorHint(message);
    return hint.isEmpty() ? message : hint + "\n" + message;
}
} // namespace

int KogPosMain(QApplication& app, const QStringList& args, StartupTrace* trace, bool runLoop)
{
    CommandLine() = args;
    // With no parameters, nothing is shown and the exit status is 0.
    if (ParamCount() == 0)
        return 0;
    Schema::RegisterProcedures();

    // Repainted at once so the logo is on screen before the slow database work below.
    FormLogo = new TFormLogo();
    FormLogo->show();
    FormLogo->repaint();
    if (trace)
        trace->splashShown = true;

    // Created before the parameters are parsed because the parameters are written into DmConfig.
    DM = new TDM();
    DmConfig = new TDMConfig();
    DmProduct = new TDmProduct();
    DmService = new TDmService();

    try {
        // Parameter 6 is only validated and its date is discarded; any bad value among parameters
        // 6, 5, 1 and 2 ends start-up with status 1.
        StrToDate(ParamStr(6));
        DmConfig->ProgramMode = StrToInt(ParamStr(5));
        DmConfig->MenuId = StrToInt(ParamStr(1));
        DmConfig->UserId = StrToInt(ParamStr(2));
    } catch (const KogError& e) {
        fail(e.message());
        return 1;
    }

    try {
        {
            // Opening the databases may wait on another terminal's lock.
            const BusyCursor waiting;
            DmConfig->CheckRight(DmConfig->MenuId, DmConfig->UserId);
            if (trace)
                trace->rightsChecked = true;
            DmConfig->GetCompanyConfig(ParamStr(3));
        }
        // Without access the program ends quietly with status 0.
        if (!DmConfig->RightAccess)
            return 0;
        if (trace)
            trace->modeSwitchReached = true;
        // Returns nullptr for a mode with no form, which ends the program with status 0.
        g_mainForm = CreateModeForms(DmConfig->ProgramMode);
    } catch (const ProgramExit& e) {
        return e.code;
    } catch (const std::exception& e) {
        fail(withHint(ExceptionGuard::Message(e)));
        return 1;
    }
    if (!g_mainForm)
        return 0;
    if (trace)
        trace->formCreated = true;
    g_mainForm->show();
    // A main form that closed while being shown (a sale without a shift) ends the program.
    if (!runLoop || !g_mainForm->isVisible())
        return 0;
    // Nobody else gives it the keyboard on a display without a window manager;
    // Qt holds the request until the window is on screen.
    g_mainForm->activateWindow();
    return app.exec();
}

void KogPosShutdown()
{
    // QPointer reads null if the form was already deleted, so this delete does nothing in that
    // case.
    delete g_mainForm.data();
    delete FormLogo;
    FormLogo = nullptr;
    delete DmService;
    delete DmProduct;
    delete DmConfig;
    delete DM;
}
