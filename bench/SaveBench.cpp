// Saving a 20-line bill with two card slips through the sale form's save
// (checks, numbering, header, log rows, lines, slips, commit, the document
// dialog, which prints nothing here, and the next bill), against the bare
// engine work the same bill needs: raw statements prepared once and run with
// bound values (the number drawn as the numbering procedure draws it, the
// header (its save token too) and lines with every column the form writes,
// two log rows, two slips) in one transaction, on the same SQLite database,
// in one run. The engine writes its log back into the database every thousand
// pages or so (a few ms, about once in fifty saves): the run spans enough of
// them (400 bills a side by default) that each side bears them in proportion
// to what it writes, not by where the first one happens to fall.
//   bench_SaveBench [BILLS]
// With KOGPOS_BENCH_PG=host:port (and KOGPOS_DB_USER / KOGPOS_DB_PASSWORD)
// it runs eight terminal processes saving BILLS bills each at once on that
// PostgreSQL server instead.
#include "BenchCompany.h"
#include "SaveBill.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "platform/KogError.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_POS.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/U_PosSaveHook.h"
#include "tests/workers/WorkerPool.h"

#include <map>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>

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

// What the same bill needs written, as raw statements of the engine prepared
// once and run with bound values: the number drawn as the numbering procedure
// draws it, the header and its lines with every column the sale form writes,
// two log rows and the two slips, in one transaction.
class BareSave {
public:
    explicit BareSave(QSqlDatabase& db) : m_db(db)
    {
        prepare(m_begin, DM->DMdata->Engine().beginStatement());
        prepare(m_commit, "COMMIT");
        prepare(m_docId, "SELECT COALESCE((SELECT c.DocumentNo FROM DocNoConvert c WHERE c.Code = ? AND c.DocYear = ?),"
                         " (SELECT d.Id FROM DocumentNo d WHERE d.Code = ? AND d.DocYear = ?)) AS Id FROM NullTable");
        prepare(m_draw, "UPDATE DocumentNo SET LastNo = COALESCE(LastNo, 0) + 1 WHERE Id = ?"
                        " RETURNING Prefix, LastNo, DocumentLength");
        prepare(m_hd, insert("PosHd", kHd));
        prepare(m_log, insert("UserLog", kLog));
        prepare(m_dt, insert("PosDt", kDt));
        prepare(m_slip, insert("creditcardinfo", kSlip));
        // The stock the bill takes, as the form keeps it: its turn, its
        // balance, the record of what it took and the bill's mark.
        const QString turn = DM->DMdata->Engine().keyedLockStatement();
        m_hasTurn = !turn.isEmpty();
        if (m_hasTurn)
            prepare(m_turn, QString(turn).replace(":LockKey", "?"));
        prepare(m_stock, "UPDATE productonhand SET quantity = COALESCE(quantity, 0) - ? WHERE Id = (SELECT MIN(Id)"
                         " FROM productonhand WHERE product = ? AND warehouse = ? AND balanceyear = ?)");
        prepare(m_stockRow, "INSERT INTO PosStockDraw (PosHd, Product, ProductUnits, Warehouse, BalanceYear, LotNo,"
                            " SerialNo, Quantity) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        prepare(m_kept, "UPDATE PosHd SET StockKept = 'Y' WHERE Id = ?");
    }

    void save()
    {
        const QString date = "2026-12-14 00:00:00";
        run(m_begin);
        m_docId.bindValue(0, "BARE");
        m_docId.bindValue(1, 2026);
        m_docId.bindValue(2, "BARE");
        m_docId.bindValue(3, 2026);
        run(m_docId);
        m_docId.next();
        const int numbering = m_docId.value(0).toInt();
        m_docId.finish();
        m_draw.bindValue(0, numbering);
        run(m_draw);
        m_draw.next();
        const QString prefix = m_draw.value(0).toString();
        const QString no =
            prefix + QString::number(m_draw.value(1).toLongLong()).rightJustified(m_draw.value(2).toInt() - prefix.size(), '0');
        m_draw.finish();

        const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QVariant hd[] = {"N", "P", QVariant(), 1, no, date, 11, 1, 1, QVariant(), 1, 1, 7.0, "I", 0.0,
                               18.69, 1.31, double(kLines), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "N", kLines - 10.0,
                               10.0, 0.0, 0.0, 0.0, "N", QVariant(), now, "N", QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), QVariant(), QVariant(), "N", "N", 1, 1.0,
                               token, token};
        static_assert(std::size(hd) == std::size(kHd));
        for (int i = 0; i < int(std::size(hd)); ++i)
            m_hd.bindValue(i, hd[i]);
        run(m_hd);
        const int id = m_hd.lastInsertId().toInt();

        for (int i = 0; i < 2; ++i) {
            const QVariant log[] = {now, 0, 0, 1, 0, no};
            for (int c = 0; c < int(std::size(log)); ++c)
                m_log.bindValue(c, log[c]);
            run(m_log);
        }
        for (int n = 1; n <= kLines; ++n) {
            const QVariant dt[] = {id, n, date, 1, 1.0, 1, 1.0, 1, 7.0, 1, QVariant(), QVariant(), 1.0, "",
                                   0.0, 1.0, 0.93, QVariant()};
            static_assert(std::size(dt) == std::size(kDt));
            for (int c = 0; c < int(std::size(dt)); ++c)
                m_dt.bindValue(c, dt[c]);
            run(m_dt);
        }
        // Every line sells one piece of product 1 from warehouse 1.
        if (m_hasTurn) {
            m_turn.bindValue(0, (qint64(1) << 32) | 1);
            run(m_turn);
            m_turn.finish();
        }
        const QVariant stock[] = {double(kLines), 1, 1, 2026};
        for (int c = 0; c < int(std::size(stock)); ++c)
            m_stock.bindValue(c, stock[c]);
        run(m_stock);
        const QVariant stockRow[] = {id, 1, 1, 1, 2026, QVariant(), QVariant(), double(kLines)};
        for (int c = 0; c < int(std::size(stockRow)); ++c)
            m_stockRow.bindValue(c, stockRow[c]);
        run(m_stockRow);
        m_kept.bindValue(0, id);
        run(m_kept);
        for (int n = 1; n <= 2; ++n) {
            const QVariant slip[] = {1, id, n, 1, "411111XXXXXX1111", QString("S%1").arg(n), QVariant(), "N",
                                     5.0, 0.0, 0.0, 5.0};
            static_assert(std::size(slip) == std::size(kSlip));
            for (int c = 0; c < int(std::size(slip)); ++c)
                m_slip.bindValue(c, slip[c]);
            run(m_slip);
        }
        run(m_commit);
    }

private:
    static constexpr const char* kHd[] = {
        "DelFlag", "PosType", "PsNo", "PosShiftNo", "PosNo", "PosDate", "Department", "Salesman", "Warehouse",
        "Project", "Customer", "TaxCode", "TaxRate", "Price_IE", "NoTaxAmt", "TaxAmt", "TaxTotal", "Total",
        "DiscName1", "DiscName2", "DiscName3", "DiscRate1", "DiscRate2", "DiscRate3", "DiscAmt1", "DiscAmt2",
        "DiscAmt3", "Posted", "Cash", "CardAmount", "Coupon", "BankAmount", "Change", "Transfer", "CompanyBank",
        "PosPrintDateTime", "Imported", "Remark", "ShipAddr1", "ShipAddr2", "ShipAddr3", "ShipProvince",
        "ShipZipCode", "ShipPhone", "Printed", "ShiftClose", "CurrencyId", "Rate", "SaveToken", "EditToken"};
    static constexpr const char* kDt[] = {"PosHd", "PosRecNo", "PosDate", "Product", "Quantity", "ProductUnits",
                                          "Fraction", "TaxCode", "TaxRate", "Warehouse", "LotNo", "SerialNo",
                                          "Price", "Discount", "DiscountAmt", "Total", "ProductAmount", "MemoLine"};
    static constexpr const char* kLog[] = {"LogDate", "UserId", "MenuId", "FunctionListId", "DocumentId", "Remark"};
    static constexpr const char* kSlip[] = {"RcptType", "RcptDocId", "RcptRecNo", "CreditCard", "CardNo", "SlipNo",
                                            "VerifyCode", "Deposit", "CardRcpt", "CardRate", "CardCharge",
                                            "CardAmount"};

    template <size_t N> static QString insert(const char* table, const char* const (&columns)[N])
    {
        QStringList names, marks;
        for (const char* c : columns) {
            names << c;
            marks << "?";
        }
        return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
    }
    void prepare(QSqlQuery& q, const QString& sql)
    {
        q = QSqlQuery(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw KogError(q.lastError().text());
    }
    static void run(QSqlQuery& q)
    {
        if (!q.exec())
            throw KogError(q.lastError().text());
    }

    QSqlDatabase& m_db;
    bool m_hasTurn = false;
    QSqlQuery m_begin, m_commit, m_docId, m_draw, m_hd, m_log, m_dt, m_slip, m_turn, m_stock, m_stockRow, m_kept;
};

// What is stored of the bills whose number starts with prefix, against what
// bills bills of kLines lines and two slips each must have left: empty when
// all of it is there, else what is missing.
QString missingWork(const QString& alias, const QString& prefix, int bills)
{
    const auto count = [&](const QString& sql) {
        TQuery q(alias, {sql});
        q.ParamByName("Prefix").setAsString(prefix + "%");
        q.Open();
        return q.Fields(0).AsInteger();
    };
    const int headers = count("SELECT COUNT(*) FROM PosHd WHERE PosNo LIKE :Prefix");
    const int lines = count("SELECT COUNT(*) FROM PosDt D INNER JOIN PosHd H ON H.Id = D.PosHd"
                            " WHERE H.PosNo LIKE :Prefix");
    const int slips = count("SELECT COUNT(*) FROM creditcardinfo S INNER JOIN PosHd H ON H.Id = S.RcptDocId"
                            " WHERE S.RcptType = 1 AND H.PosNo LIKE :Prefix");
    if (headers == bills && lines == bills * kLines && slips == bills * 2)
        return QString();
    return QString("%1 of %2 bills, %3 of %4 lines, %5 of %6 slips")
        .arg(headers).arg(bills).arg(lines).arg(bills * kLines).arg(slips).arg(bills * 2);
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
    QString missing;
    {
        TDatabase check("BENCHCHECK");
        check.Params = QStringList{"DATABASE NAME=" + name, "SERVER NAME=" + pg};
        missing = missingWork("BENCHCHECK", "PP26", kTerminals * bills);
    }
    if (!missing.isEmpty()) {
        QTextStream(stderr) << "bench_SaveBench: the terminals did not store every bill whole: " << missing << "\n";
        engine.dropDatabase(t, name);
        return 1;
    }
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
    const QString pg = qEnvironmentVariable("KOGPOS_BENCH_PG");
    const int bills = argc > 1 ? QString(argv[1]).toInt() : pg.isEmpty() ? 400 : 30;
    if (!pg.isEmpty()) {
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
        BareSave bare(DM->DMdata->Sql());
        qint64 formNs = 0, bareNs = 0;
        QElapsedTimer t;
        // The first commit after the next bill is prepared costs more than one
        // right behind another: the two take turns at going first.
        const auto saveBare = [&] {
            t.start();
            bare.save();
            bareNs += t.nsecsElapsed();
        };
        for (int i = 0; i < bills; ++i) {
            prepareBill(form);
            if (i % 2)
                saveBare();
            t.start();
            g_t.start();
            form.AcSaveExecute(form.AcSave);
            formNs += t.nsecsElapsed();
            if (i % 2 == 0)
                saveBare();
        }
        // Both sides must have stored every bill whole before their times mean anything.
        for (const auto& [side, prefix] : {std::pair{"the sale form", "PP26"}, std::pair{"the bare statements", "BB26"}}) {
            const QString missing = missingWork("DMDATA", prefix, bills);
            if (!missing.isEmpty()) {
                QTextStream(stderr) << "bench_SaveBench: " << side << " stored " << missing << "\n";
                code = 1;
            }
        }
        const double formMs = formNs / 1e6 / bills, bareMs = bareNs / 1e6 / bills;
        if (code == 0) {
            out << QString("save of a %1-line bill with two card slips, SQLite, %2 bills\n").arg(kLines).arg(bills);
            out << QString("  through the sale form's save:   %1 ms per bill\n").arg(formMs, 0, 'f', 2);
            out << QString("  bare prepared statements:       %1 ms per bill\n").arg(bareMs, 0, 'f', 2);
            out << QString("  ratio: %1 (target below 2)\n").arg(formMs / bareMs, 0, 'f', 2);
            for (const auto& [name, ns] : g_steps)
                out << QString("  until %1: %2 ms\n").arg(QString::fromStdString(name)).arg(ns / 1e6 / bills, 0, 'f', 2);
        }
    }
    Modal::clearResponder();
    delete DmService;
    delete DmProduct;
    return code;
}
