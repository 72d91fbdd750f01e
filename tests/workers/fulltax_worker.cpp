// One clerk printing the full tax invoice of a bill, for the test of two clerks
// printing the same bill at once.
//   fulltax_worker SERVER DATABASE MODE BILLNO PHONE GOFILE
// It loads the bill in the form of program mode 4 or 5, types PHONE as the
// buyer's telephone, prints "READY", waits for GOFILE to exist and prints with
// Yes to the confirmation. It then prints every message it was shown
// ("MSG text", line breaks as "|"), an escaped error ("ERROR text") and "DONE". Settings come from
// the environment.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_PosFullTran2.h"
#include "schema/Schema.h"

#include "WaitForGo.h"

#include <QApplication>
#include <QTextStream>
#include <memory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        QTextStream(stderr) << "usage: fulltax_worker SERVER DATABASE MODE BILLNO PHONE GOFILE\n";
        return 2;
    }
    Modal::setResponder([&](ModalRequest& r) {
        if (r.kind == ModalRequest::Dialog)
            return int(mrCancel); // the print dialog: nothing to print here
        out << "MSG " << QString(r.text).replace(QChar(13), '|') << '\n';
        out.flush();
        return r.kind == ModalRequest::Confirm ? int(mrYes) : Modal::DefaultAnswer(r);
    });
    try {
        Settings::set(Settings::load());
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig();
        DmConfig->UserId = 7;
        DmConfig->MenuId = 42;
        DmConfig->ThaiLanguage = true;
        DM = new TDM();
        const QString server = a[1], database = a[2];
        DM->DMdata->BeforeConnect = [=](TDatabase& db) {
            db.Params = {"DATABASE NAME=" + database, "SERVER NAME=" + server};
        };
        DM->DMdata->AfterConnect = nullptr;

        std::unique_ptr<TFrPosFullTran> form;
        if (a[3] == "5")
            form = std::make_unique<TFrPosFullTran2>();
        else
            form = std::make_unique<TFrPosFullTran>();
        form->DocCode = a[3] == "5" ? "POS-X2" : "POS-X1";
        form->show();
        QApplication::processEvents();
        form->EdShotNo->setText(a[4]);
        form->EdShotNoExit(form->EdShotNo);
        form->ShipPhone->setText(a[5]);
        SayReadyAndWaitForGo(out, a[6]);
        try {
            form->AcPrintExecute(form.get());
        } catch (const KogError& e) {
            out << "ERROR " << e.message() << '\n';
        }
        out << "DONE\n";
        form.reset();
        delete FrDocPrintForm;
        delete DM;
        delete DmConfig;
        return 0;
    } catch (const KogError& e) {
        QTextStream(stderr) << "fulltax_worker: " << e.message() << '\n';
        return 1;
    }
}
