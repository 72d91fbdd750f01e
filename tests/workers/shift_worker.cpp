// One terminal opening a cashier shift through the shift dialog, for the test
// of two terminals confirming the same new shift at once.
//   shift_worker SERVER DATABASE MACHINE SHIFT YYYY-MM-DD GOFILE
// It checks the shift, counts one note of the first line, prints "READY",
// waits for GOFILE to exist and presses OK. It then prints every message it
// was shown ("MSG text"), an escaped error ("ERROR text") and
// "RESULT <dialog result> <ShiftId>". Settings come from the environment.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TKIdLookup.h"
#include "pos/Fr_POS_State.h"
#include "pos/Fr_PosShiftNo.h"
#include "schema/Schema.h"

#include "WaitForGo.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        QTextStream(stderr) << "usage: shift_worker SERVER DATABASE MACHINE SHIFT YYYY-MM-DD GOFILE\n";
        return 2;
    }
    Modal::setResponder([&](ModalRequest& r) {
        out << "MSG " << r.text << '\n';
        out.flush();
        return Modal::DefaultAnswer(r);
    });
    try {
        Settings::set(Settings::load());
        Schema::RegisterProcedures();
        const QDate day = QDate::fromString(a[5], Qt::ISODate);
        TDBDateEdit::Today = [day] { return day; };
        DmConfig = new TDMConfig();
        DmConfig->UserId = 7;
        DmConfig->MenuId = 42;
        DM = new TDM();
        const QString server = a[1], database = a[2];
        DM->DMdata->BeforeConnect = [=](TDatabase& db) {
            db.Params = {"DATABASE NAME=" + database, "SERVER NAME=" + server};
        };
        DM->DMdata->AfterConnect = nullptr;
        DM->DMdata->Open();

        TFrPosShiftNo* dlg = CreatePosShiftNo(nullptr);
        dlg->show();
        QApplication::processEvents();
        dlg->PosMachineNo->setText(a[3]);
        dlg->PosMachineNo->DoExit();
        dlg->PosShiftNo->setText(a[4]);
        dlg->ShiftFieldExit(dlg->PosShiftNo);
        TQuery* lines = dlg->QPosShiftMoney;
        lines->First();
        lines->Edit();
        lines->FieldByName("Quantity").setAsInteger(1);
        lines->Post();
        dlg->BtOk->setEnabled(true); // as when the grid is entered
        dlg->AcOk->setEnabled(true);
        SayReadyAndWaitForGo(out, a[6]);
        try {
            dlg->BtOkClick(dlg->BtOk);
        } catch (const KogError& e) {
            out << "ERROR " << e.message() << '\n';
        }
        out << "RESULT " << dlg->result() << ' ' << ShiftId << '\n';
        delete dlg;
        delete DM;
        delete DmConfig;
        return 0;
    } catch (const KogError& e) {
        QTextStream(stderr) << "shift_worker: " << e.message() << '\n';
        return 1;
    }
}
