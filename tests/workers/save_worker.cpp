// One terminal saving bills through the sale form, for the benchmark of
// terminals saving at once.
//   save_worker SERVER DATABASE COUNT
// The engine, data folder, user and password come from the installation's
// settings (KOGPOS_ENGINE, ...). Prints the number of each bill it saved, one
// a line, once its save returned.
#include "bench/SaveBill.h"
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "pos/U_PosSaveHook.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

TFrPos* g_form = nullptr;
QString g_number; // the number of the bill being committed

void noteNumber(const char* step)
{
    if (QByteArray(step) == "commit")
        g_number = g_form->QHd->FieldByName("PosNo").AsString();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList a = app.arguments();
    if (a.size() != 4) {
        err << "usage: save_worker SERVER DATABASE COUNT\n";
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    int code = 0;
    try {
        Settings::set(Settings::load());
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig;
        DmConfig->RightAccess = DmConfig->RightAdd = DmConfig->RightModify = true;
        DM = new TDM;
        DM->DMdata->BeforeConnect = nullptr;
        DM->DMdata->AfterConnect = nullptr;
        DM->DMdata->Params = QStringList{"DATABASE NAME=" + a[2], "SERVER NAME=" + a[1]};
        DmProduct = new TDmProduct();
        DmService = new TDmService();
        SaveBill::answerLikeACashier();
        PosSaveStepHook = &noteNumber;
        TFrPos form;
        g_form = &form;
        form.PosType = "P";
        form.show();
        for (int i = 0; i < a[3].toInt(); ++i) {
            SaveBill::prepareBill(form);
            g_number.clear();
            form.AcSaveExecute(form.AcSave);
            if (g_number.isEmpty())
                throw KogError("a bill was not saved");
            out << g_number << '\n';
        }
    } catch (const std::exception& e) {
        err << "save_worker: " << e.what() << '\n';
        code = 1;
    }
    Modal::clearResponder();
    delete DmService;
    delete DmProduct;
    delete DM;
    delete DmConfig;
    return code;
}
