// Another terminal working on one stored bill, for the tests of two terminals
// writing the same bill.
//   bill_worker SERVER DATABASE ACTION BILLNO TEXT GOFILE
// ACTION "sale": opens the bill on the goods sale form (shift 1), writes TEXT
// into the header's remark and the first line's memo, and saves.
// ACTION "cancel": loads the bill on the cancellation form and cancels it with
// TEXT as the reason.
// ACTION "new": starts a new goods bill numbered BILLNO by hand, with one line
// of product 1 at ten baht paid in cash, and saves it. ACTION "new-held" does
// the same and, inside the save's transaction once the header is written,
// prints "HELD" and waits until GOFILE-release exists; "new-held-stock" holds
// so once the bill has taken its stock, "new-held-number" once it has its
// number (drawn, where numbering is set to draw numbers, or BILLNO).
// ACTION "rounds": TEXT is "PRODUCT,PRODUCT,...;COUNT": saves COUNT new bills
// (numbers drawn), each with one piece of every product in that line order,
// unit and code as the product's id and "P" and the id, at ten baht each.
// It prints "READY" once the bill is loaded (the cancellation: once it was
// confirmed and the reason is asked for), waits for GOFILE to exist, acts,
// then prints every message it was shown ("MSG text" with line breaks as "|"),
// an error ("ERROR text") and "DONE". Settings come from the environment.
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "core/U_DM.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/U_PosSaveHook.h"
#include "schema/Schema.h"

#include "WaitForGo.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {
QTextStream* g_out = nullptr;
QString g_releaseFile;
QByteArray g_holdAt;

void holdAtStep(const char* step)
{
    if (QByteArray(step) != g_holdAt)
        return;
    *g_out << "HELD\n";
    g_out->flush();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(g_releaseFile) && waited.elapsed() < 60000)
        QThread::msleep(2);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        QTextStream(stderr) << "usage: bill_worker SERVER DATABASE ACTION BILLNO TEXT GOFILE\n";
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString action = a[3], billNo = a[4], text = a[5];
    bool acting = false;
    bool waited = false;
    const auto waitForGo = [&] {
        if (waited)
            return;
        waited = true;
        SayReadyAndWaitForGo(out, a[6]);
    };
    Modal::setResponder([&](ModalRequest& r) {
        if (r.kind == ModalRequest::Dialog) {
            if (qobject_cast<TFrPosShiftNo*>(r.dialog)) {
                ShiftId = 1;
                ShiftDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
                return int(mrOk);
            }
            return int(mrCancel); // a print dialog: nothing to print here
        }
        if (r.kind == ModalRequest::Input) {
            // The supervisor has confirmed and types the reason: the moment to wait at.
            waitForGo();
            r.input = text;
            return int(mrOk);
        }
        // Questions are answered Yes; only what the terminal is told is printed.
        if (r.kind == ModalRequest::Confirm || (r.buttons & mbYes))
            return int(mrYes);
        if (acting) {
            out << "MSG " << QString(r.text).replace(QChar(13), '|') << '\n';
            out.flush();
        }
        return Modal::DefaultAnswer(r);
    });
    int code = 0;
    try {
        Settings::set(Settings::load());
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig();
        DmConfig->UserId = 8;
        DmConfig->MenuId = 42;
        DmConfig->ThaiLanguage = true;
        DmConfig->RightAccess = DmConfig->RightAdd = DmConfig->RightModify = DmConfig->RightDelete = true;
        DM = new TDM();
        const QString server = a[1], database = a[2];
        DM->DMdata->BeforeConnect = [=](TDatabase& db) {
            db.Params = {"DATABASE NAME=" + database, "SERVER NAME=" + server};
        };
        DM->DMdata->AfterConnect = nullptr;
        DmProduct = new TDmProduct();
        DmService = new TDmService();

        std::unique_ptr<QWidget> form;
        std::function<void()> act;
        if (action == "cancel") {
            auto* f = new TFrCancelPos();
            form.reset(f);
            f->show();
            f->PosNo->setText(billNo);
            f->PosNoExit(f->PosNo);
            act = [f] { f->AcDelExecute(f); };
        } else {
            auto* f = new TFrPos();
            form.reset(f);
            f->PosType = "P";
            f->show();
            f->PosNo->setText(billNo);
            f->PosNoExit(f);
            if (action.startsWith("new-held")) {
                g_out = &out;
                g_releaseFile = a[6] + "-release";
                g_holdAt = action == "new-held-stock" ? "stock" : action == "new-held-number" ? "number" : "header";
                PosSaveStepHook = &holdAtStep;
            }
            if (action == "rounds") {
                const QStringList products = text.section(';', 0, 0).split(',');
                const int count = text.section(';', 1, 1).toInt();
                act = [f, products, count, &out] {
                    for (int round = 0; round < count; ++round) {
                        if (round > 0) {
                            f->AcNewExecute(f);
                            f->PosNo->setText(QString());
                            f->PosNoExit(f);
                        }
                        TQuery& d = *f->QDt;
                        bool first = true;
                        for (const QString& id : products) {
                            if (!first)
                                d.Append();
                            first = false;
                            d.Edit();
                            for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                                     {"Product", id.toInt()}, {"ProductCode", "P" + id}, {"ProductUnits", id.toInt()},
                                     {"Fraction", 1.0}, {"Quantity", 1.0}, {"Price", 10.0}, {"Total", 10.0},
                                     {"TaxCode", 1}, {"TaxRate", 7.0}, {"Discount", ""}, {"UseSerial", "N"},
                                     {"LotControl", "N"}, {"Warehouse", 1}})
                                d.FieldByName(name).setValue(value);
                            d.Post();
                        }
                        f->QHd->FieldByName("Customer").setAsInteger(1);
                        f->CalculateAll();
                        f->CashRcpt->setValue(f->QHd->FieldByName("Total").AsFloat());
                        f->AcSaveExecute(f->AcSave);
                        out << "SAVED\n";
                        out.flush();
                    }
                };
            } else if (action.startsWith("new")) {
                TQuery& d = *f->QDt;
                d.First();
                d.Edit();
                for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                         {"Product", 1}, {"ProductCode", "P001"}, {"ProductUnits", 1}, {"Fraction", 1.0},
                         {"Quantity", 1.0}, {"Price", 10.0}, {"Total", 10.0}, {"TaxCode", 1}, {"TaxRate", 7.0},
                         {"Discount", ""}, {"UseSerial", "N"}, {"LotControl", "N"}, {"Warehouse", 1}})
                    d.FieldByName(name).setValue(value);
                d.Post();
                f->QHd->FieldByName("Customer").setAsInteger(1);
                f->QHd->FieldByName("Remark").setAsString(text);
                f->CalculateAll();
                f->CashRcpt->setValue(f->QHd->FieldByName("Total").AsFloat());
            } else {
                f->QHd->Edit();
                f->QHd->FieldByName("Remark").setAsString(text);
                f->QDt->First();
                f->QDt->Edit();
                f->QDt->FieldByName("MemoLine").setAsString(text);
                f->QDt->Post();
            }
            if (!act)
                act = [f] { f->AcSaveExecute(f->AcSave); };
        }
        // The cancellation loads the bill again before its question and waits
        // while the reason is typed; the others wait once the bill is loaded.
        if (action != "cancel")
            waitForGo();
        acting = true;
        try {
            act();
        } catch (const KogError& e) {
            out << "ERROR " << e.message() << '\n';
        }
        out << "DONE\n";
        out.flush();
        form.reset();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bill_worker: " << e.what() << '\n';
        code = 1;
    }
    Modal::clearResponder();
    delete FrDocPrintForm;
    delete DmService;
    delete DmProduct;
    delete DM;
    delete DmConfig;
    return code;
}
