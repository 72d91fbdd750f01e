// Saving a 20-line bill with two card slips through the sale form's save
// (checks, numbering, header, log rows, lines, slips, commit, the document
// dialog, which prints nothing here, and the next bill), against the bare statements the same bill
// needs (its number, the header, two log rows, the lines and slips in one
// transaction), on the same SQLite database, in one run.
//   bench_SaveBench [BILLS]
// With KOGPOS_BENCH_PG=host:port (and KOGPOS_DB_USER / KOGPOS_DB_PASSWORD)
// it runs eight terminal processes saving BILLS bills each at once on that
// PostgreSQL server instead.
#include "BenchCompany.h"
#include "SaveBill.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/U_PosSaveHook.h"
#include "tests/workers/WorkerPool.h"

#include <map>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

using SaveBill::kLines;
using SaveBill::fill;
using SaveBill::prepareBill;
QElapsedTimer g_t;
std::map<std::string, qint64> g_steps;
void step(const char* name)
{
    g_steps[name] += g_t.nsecsElapsed();
}

// What the same bill needs written, statement by statement.
void bareBill(int n)
{
    static const QStringList hdColumns = {
        "DelFlag", "PosType", "PosShiftNo", "PosNo", "PosDate", "Department", "Salesman", "Warehouse", "Customer",
        "TaxCode", "TaxRate", "Price_IE", "NoTaxAmt", "TaxAmt", "TaxTotal", "Total", "Posted", "Cash", "CardAmount",
        "Coupon", "BankAmount", "Change", "Transfer", "PosPrintDateTime", "Imported", "Printed", "ShiftClose",
        "CurrencyId", "Rate"};
    const auto insert = [](const QString& table, const QStringList& cols) {
        QStringList params;
        for (const QString& c : cols)
            params << ":" + c;
        return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), params.join(", "));
    };
    const QDateTime date(QDate(2026, 12, 14), QTime(0, 0));
    TDbTransaction tr(*DM->DMdata);
    const QString no = DM->NewDocumentNo("BARE", date);
    TQuery hd("DMDATA", {insert("PosHd", hdColumns)});
    for (const QString& c : hdColumns)
        hd.ParamByName(c).setValue(QVariant());
    hd.ParamByName("DelFlag").setAsString("N");
    hd.ParamByName("PosType").setAsString("P");
    hd.ParamByName("PosShiftNo").setAsInteger(1);
    hd.ParamByName("PosNo").setAsString(no);
    hd.ParamByName("PosDate").setAsDateTime(date);
    hd.ParamByName("Customer").setAsInteger(1);
    hd.ParamByName("Total").setAsFloat(kLines);
    hd.ExecSQL();
    const int id = static_cast<int>(DM->DMdata->LastInsertId());
    DM->AddUserLog(1, 0, no);
    DM->AddUserLog(1, 0, no);
    TQuery dt("DMDATA", {insert("PosDt", {"PosHd", "PosRecNo", "PosDate", "Product", "Quantity", "ProductUnits",
                                          "Fraction", "TaxCode", "TaxRate", "Warehouse", "Price", "Total"})});
    for (int i = 1; i <= kLines; ++i) {
        dt.ParamByName("PosHd").setAsInteger(id);
        dt.ParamByName("PosRecNo").setAsInteger(i);
        dt.ParamByName("PosDate").setAsDateTime(date);
        dt.ParamByName("Product").setAsInteger(1);
        dt.ParamByName("Quantity").setAsFloat(1);
        dt.ParamByName("ProductUnits").setAsInteger(1);
        dt.ParamByName("Fraction").setAsFloat(1);
        dt.ParamByName("TaxCode").setAsInteger(1);
        dt.ParamByName("TaxRate").setAsFloat(7);
        dt.ParamByName("Warehouse").setAsInteger(1);
        dt.ParamByName("Price").setAsFloat(1);
        dt.ParamByName("Total").setAsFloat(1);
        dt.ExecSQL();
    }
    TQuery slip("DMDATA", {insert("creditcardinfo", {"RcptType", "RcptDocId", "RcptRecNo", "CreditCard", "CardNo",
                                                    "SlipNo", "Deposit", "CardRcpt", "CardAmount"})});
    for (int i = 1; i <= 2; ++i) {
        slip.ParamByName("RcptType").setAsInteger(1);
        slip.ParamByName("RcptDocId").setAsInteger(id);
        slip.ParamByName("RcptRecNo").setAsInteger(i);
        slip.ParamByName("CreditCard").setAsInteger(1);
        slip.ParamByName("CardNo").setAsString("411111XXXXXX1111");
        slip.ParamByName("SlipNo").setAsString(QString("S%1").arg(i));
        slip.ParamByName("Deposit").setAsString("N");
        slip.ParamByName("CardRcpt").setAsFloat(5);
        slip.ParamByName("CardAmount").setAsFloat(5);
        slip.ExecSQL();
    }
    tr.Commit();
    (void)n;
}

} // namespace

// Eight terminal processes saving bills at once on the PostgreSQL server at
// pg: bills per second, and whether the numbers they were given are unique
// and without gaps.
int terminals(const QString& pg, int bills, QTextStream& out)
{
    constexpr int kTerminals = 8;
    Settings s = Settings::load();
    s.engine = "postgresql";
    Settings::set(s);
    const DbTarget t{pg, QString(), s.dbUser, s.dbPassword};
    const QString name = "KOG_BENCH_SAVE";
    const DbEngine& engine = DbEngine::current();
    engine.createServer(t);
    engine.dropDatabase(t, name);
    engine.createDatabase(t, name);
    Schema::RegisterProcedures();
    DmConfig = new TDMConfig;
    DM = new TDM;
    DM->DMdata->BeforeConnect = nullptr;
    DM->DMdata->AfterConnect = nullptr;
    DM->DMdata->Params = QStringList{"DATABASE NAME=" + name, "SERVER NAME=" + pg};
    Schema::Apply(*DM->DMdata, Schema::Kind::Company);
    fill();
    delete DM;
    DM = nullptr;
    delete DmConfig;
    DmConfig = nullptr;

    std::vector<QStringList> args(kTerminals, QStringList{pg, name, QString::number(bills)});
    QElapsedTimer timer;
    timer.start();
    const auto results = runWorkers(KOG_SAVE_WORKER, args, workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword),
                                    600000);
    const double secs = timer.nsecsElapsed() / 1e9;
    QStringList numbers;
    for (const WorkerResult& r : results) {
        if (!r.finished || r.exitCode != 0) {
            QTextStream(stderr) << "bench_SaveBench: a terminal failed: " << r.err << "\n";
            return 1;
        }
        numbers << r.out.split('\n', Qt::SkipEmptyParts);
    }
    numbers.sort();
    bool gapless = numbers.size() == kTerminals * bills;
    for (int i = 0; gapless && i < numbers.size(); ++i)
        gapless = numbers[i].trimmed() == QString("PP26%1").arg(i + 1, 6, 10, QChar('0'));
    out << QString("save through the sale form, PostgreSQL, %1 terminals x %2 bills of %3 lines\n")
               .arg(kTerminals)
               .arg(bills)
               .arg(kLines);
    out << QString("  %1 bills per second; numbers %2\n")
               .arg(numbers.size() / secs, 0, 'f', 1)
               .arg(gapless ? "unique and without gaps" : "NOT unique and gapless");
    engine.dropDatabase(t, name);
    return gapless ? 0 : 1;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int bills = argc > 1 ? QString(argv[1]).toInt() : 30;
    if (const QString pg = qEnvironmentVariable("KOGPOS_BENCH_PG"); !pg.isEmpty()) {
        try {
            return terminals(pg, bills, out);
        } catch (const std::exception& e) {
            QTextStream(stderr) << "bench_SaveBench: " << e.what() << "\n";
            return 1;
        }
    }
    BenchCompany company;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    DmProduct = new TDmProduct();
    DmService = new TDmService();
    DmConfig->RightAccess = DmConfig->RightAdd = DmConfig->RightModify = true;
    fill();
    SaveBill::answerLikeACashier();
    int code = 0;
    if (qEnvironmentVariableIsSet("KOGPOS_BENCH_STEPS"))
        PosSaveStepHook = &step;
    {
        TFrPos form;
        form.PosType = "P";
        form.show();
        qint64 formNs = 0, bareNs = 0;
        QElapsedTimer t;
        for (int i = 0; i < bills; ++i) {
            prepareBill(form);
            t.start();
            g_t.start();
            form.AcSaveExecute(form.AcSave);
            formNs += t.nsecsElapsed();
            t.start();
            bareBill(i);
            bareNs += t.nsecsElapsed();
        }
        TQuery count("DMDATA", {"SELECT COUNT(*) FROM PosHd WHERE PosNo LIKE 'PP26%'"});
        count.Open();
        const int saved = count.Fields(0).AsInteger();
        if (saved != bills) {
            QTextStream(stderr) << "bench_SaveBench: " << saved << " of " << bills << " bills were saved\n";
            code = 1;
        }
        const double formMs = formNs / 1e6 / bills, bareMs = bareNs / 1e6 / bills;
        out << QString("save of a %1-line bill with two card slips, SQLite, %2 bills\n").arg(kLines).arg(bills);
        out << QString("  through the sale form's save:   %1 ms per bill\n").arg(formMs, 0, 'f', 2);
        out << QString("  bare numbering and inserts:     %1 ms per bill\n").arg(bareMs, 0, 'f', 2);
        out << QString("  ratio: %1 (target below 2)\n").arg(formMs / bareMs, 0, 'f', 2);
        for (const auto& [name, ns] : g_steps)
            out << QString("  until %1: %2 ms\n").arg(QString::fromStdString(name)).arg(ns / 1e6 / bills, 0, 'f', 2);
    }
    Modal::clearResponder();
    delete DmService;
    delete DmProduct;
    return code;
}
