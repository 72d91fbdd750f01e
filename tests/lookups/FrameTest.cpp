/*
 * Tests the lookup frames that turn a typed code into an id written into a field of a bill header.
 * The header is a cached-update PosHd query held in insert state on a host form, which also has a
 * plain edit to move the focus to. Each test binds a frame to that query and types codes and
 * leaves with Tab, or opens the frame's search dialog. ModalRecorder captures message boxes and
 * dialogs, and its queued actions play the dialogs. The tests check written ids and shown names,
 * refusals that keep the focus in the edit, and the language of the texts. They also check date
 * limits and digit-only dates, whether search dialogs are freed or kept, and that a refusal does
 * not set off the next control's checks.
 */
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "core/U_DM.h"
#include "lookups/Fa_GetCompanyBank.h"
#include "lookups/Fa_GetDate.h"
#include "lookups/Fa_GetDepartment.h"
#include "lookups/Fa_GetProvince.h"
#include "lookups/Fa_GetRemark.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_GetTaxCode.h"
#include "lookups/Fa_GetWarehouse.h"
#include "lookups/Fr_SearchCompanyBank.h"
#include "lookups/Fr_SearchMisc.h"
#include "lookups/U_SearchMisc.h"
#include "lookups/U_SearchSalesman.h"
#include "lookups/U_SearchWareHouse.h"
#include "platform/ui/KeyPreview.h"
#include "schema/Schema.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A host form with a bill header in insert state and an edit to move the focus to.
struct FrameTest : ::testing::Test {
    SearchFixture fx;
    // TearDown does not delete dm, because fx owns it.
    TDM* dm = nullptr; // owned by fx
    QWidget form;
    QLineEdit* other = nullptr;
    // The header record that every frame under test writes into.
    TQuery* hd = nullptr;

    void SetUp() override
    {
        Schema::RegisterProcedures();
        // RunYear 2024 sets the date frame's upper limit, and 'N' lets any warehouse be entered
        // until the warehouse test changes it.
        fx.exec("INSERT INTO Config (RunYear, CheckUserWarehouseFlag) VALUES (2024, 'N')");
        dm = fx.openCompany();
        // Thai is the default in these tests, and individual tests switch it off.
        fx.config->ThaiLanguage = true;
        hd = new TQuery("DMDATA",
                        {"SELECT Id, PosNo, PosDate, Department, Salesman, Warehouse, TaxCode, TaxRate, CompanyBank,",
                         "  Remark, ShipProvince FROM PosHd"},
                        &form);
        // With cached updates and Insert, the frames write into a new record that is never posted.
        hd->CachedUpdates = true;
        hd->Open();
        hd->Insert();
        // add() relies on this layout, which the form owns.
        new QVBoxLayout(&form);
        other = add(new QLineEdit);
    }
    void TearDown() override
    {
        // These search dialogs are kept in global pointers between uses. Each one is deleted and
        // set to null, so every test starts without a kept dialog.
        for (QWidget** kept : {reinterpret_cast<QWidget**>(&F_SearchSalesman), reinterpret_cast<QWidget**>(&FrSearchMisc),
                               reinterpret_cast<QWidget**>(&FrSearchCompanyBank)}) {
            delete *kept;
            *kept = nullptr;
        }
    }
    template <class W> W* add(W* w)
    {
        form.layout()->addWidget(w);
        return w;
    }
    void show()
    {
        ShowActive(&form);
    }
    // After a search dialog the form is the active window again, as after a real modal loop.
    void back() { ShowActive(&form); }
    // Types a code into the edit and leaves it with Tab; queued focus moves are let run.
    void typeAndLeave(QLineEdit* edit, const QString& code)
    {
        edit->setFocus();
        // Clearing first makes the typed code replace the old text instead of being added to it.
        edit->clear();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    int misc(const QString& group, const QString& code, const QString& desc)
    {
        // The values are pasted into the SQL, so they must not contain quotes. The second query
        // selects the new row's Id, which fx.count returns.
        fx.exec(QString("INSERT INTO Misc (GroupCode, Code, Description) VALUES ('%1', '%2', '%3')").arg(group, code, desc));
        return fx.count(QString("SELECT Id FROM Misc WHERE GroupCode = '%1' AND Code = '%2'").arg(group, code));
    }
    QVariant field(const char* name) { return hd->FieldByName(name).Value(); }
};

// Picks the given row of a search dialog's grid and chooses it with Enter.
ModalRecorder::DialogAction pickRow(const char* gridName, int row)
{
    // setRecNo counts from 1, so row 1 of the grid is record 2. The dialog's result is returned as
    // the recorder's answer.
    return [gridName, row](QDialog* d) {
        ShowActive(d);
        auto* grid = d->findChild<TDBGrid*>(gridName);
        grid->setFocus();
        grid->DataSet()->setRecNo(row + 1);
        QTest::keyClick(grid, Qt::Key_Return);
        return d->result();
    };
}
} // namespace

TEST_F(FrameTest, DepartmentCodeWritesTheIdShowsTheNameAndAnUnknownCodeIsRefused)
{
    const int sales = misc("DEPARTMENT", "D1", "Sales");
    // A CITY row with its own code shows that the department lookup keeps to its group.
    misc("CITY", "C1", "Town");
    auto* fa = add(new TFaGetDepartment);
    fa->Department->SetDataSource(hd);
    show();
    ModalRecorder rec;

    fa->Department->setFocus();
    EXPECT_TRUE(fa->BtSearchDepartment->isEnabled());
    // The edit shows the code in upper case, while the field gets the Misc Id, not the code.
    typeAndLeave(fa->Department, "d1"); // typed in upper case
    EXPECT_EQ(fa->Department->text(), "D1");
    EXPECT_EQ(field("Department").toInt(), sales);
    EXPECT_EQ(fa->DepartName->text(), "Sales");
    // The search button is enabled while the edit has the focus and disabled after leaving it.
    EXPECT_FALSE(fa->BtSearchDepartment->isEnabled());
    EXPECT_TRUE(rec.requests.empty());

    // Each bad code gives one message, keeps the focus in the edit and leaves the earlier id in
    // the field. The quoted text is refused like an unknown code.
    for (const char* bad : {"ZZ", "C1", "X' OR '1'='1"}) { // unknown, other group, text as SQL
        SCOPED_TRACE(bad);
        rec.requests.clear();
        typeAndLeave(fa->Department, bad);
        ASSERT_EQ(rec.requests.size(), 1u);
        EXPECT_TRUE(fa->Department->hasFocus());
        EXPECT_EQ(field("Department").toInt(), sales);
    }
    // An empty code sets the field to null and clears the name.
    typeAndLeave(fa->Department, ""); // empty allowed
    EXPECT_TRUE(field("Department").isNull());
    EXPECT_EQ(fa->DepartName->text(), "");

    // A record whose field already holds an id shows its code and name.
    hd->FieldByName("Department").setAsInteger(sales);
    EXPECT_EQ(fa->Department->text(), "D1");
    EXPECT_EQ(fa->DepartName->text(), "Sales");
}

TEST_F(FrameTest, F5SearchesOkWritesTheCodeCancelKeepsItAndTheDialogIsGoneAfter)
{
    misc("CITY", "C1", "Chiang Mai");
    const int c2 = misc("CITY", "C2", "Bangkok");
    auto* fa = add(new TFaGetProvince);
    fa->Province->SetDataSource(hd);
    fa->Province->SetDataField("ShipProvince");
    show();
    ModalRecorder rec;
    fa->Province->setFocus();
    rec.operate(pickRow("ListData", 1));
    // Row 1 of the province list is C2. After the pick the dialog is gone (F_SearchMisc is null)
    // and the focus is back in the edit.
    QTest::keyClick(fa->Province, Qt::Key_F5);
    back();
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].caption, QString::fromUtf8("ค้นหา รายชื่อจังหวัด"));
    EXPECT_EQ(fa->Province->text(), "C2");
    EXPECT_EQ(F_SearchMisc, nullptr);
    EXPECT_TRUE(fa->Province->hasFocus());
    // The id is written only when the edit is left, not when the row is picked.
    QTest::keyClick(fa->Province, Qt::Key_Tab);
    EXPECT_EQ(field("ShipProvince").toInt(), c2);

    fa->Province->setFocus();
    // Escape in the grid cancels and leaves the edit's code unchanged.
    rec.operate([](QDialog* d) { // Cancel
        ShowActive(d);
        QTest::keyClick(d->findChild<TDBGrid*>("ListData"), Qt::Key_Escape);
        return d->result();
    });
    fa->BtSearchShipProvince->click();
    EXPECT_EQ(fa->Province->text(), "C2");

    // A search for a text that matches nothing, followed by OK, empties the edit.
    rec.operate([](QDialog* d) { // OK on an empty list empties the edit
        auto* dlg = static_cast<TF_SearchMisc*>(d);
        ShowActive(dlg);
        dlg->EnterString->setText("nothing");
        QTest::keyClick(dlg->EnterString, Qt::Key_Return);
        dlg->Bok->click();
        return dlg->result();
    });
    fa->BtSearchShipProvince->click();
    EXPECT_EQ(fa->Province->text(), "");
    EXPECT_EQ(F_SearchMisc, nullptr);
}

TEST_F(FrameTest, SuspendedSalesmanIsRefusedByTheFilterOrClearedWithoutIt)
{
    const int dept = misc("DEPARTMENT", "D1", "Sales");
    fx.exec(QString("INSERT INTO Salesman (Code, Name, Status, Department) VALUES ('S1', 'Anna', 'Y', %1)").arg(dept));
    // S9 has Status 'N', which the lookup treats as suspended.
    fx.exec(QString("INSERT INTO Salesman (Code, Name, Status, Department) VALUES ('S9', 'Old', 'N', %1)").arg(dept));
    const int s1 = fx.count("SELECT Id FROM Salesman WHERE Code = 'S1'");
    auto* fa = add(new TFaGetSalesman);
    fa->Salesman->SetDataSource(hd);
    fa->Salesman->SetDataField("Salesman");
    show();
    ModalRecorder rec;
    const QString suspended = QString::fromUtf8("พนักงานขาย ถูกระงับไปแล้ว  !");

    typeAndLeave(fa->Salesman, "s1");
    EXPECT_EQ(field("Salesman").toInt(), s1);
    EXPECT_EQ(fa->SalesmanName->text(), "Anna");

    // K_Filter refuses S9 with its message, and the field keeps S1.
    typeAndLeave(fa->Salesman, "S9"); // the lookup's own filter refuses, saying why
    EXPECT_EQ(rec.texts(), QStringList{suspended});
    EXPECT_TRUE(fa->Salesman->hasFocus());
    EXPECT_EQ(field("Salesman").toInt(), s1);

    rec.requests.clear();
    // Without the filter the same message still appears, but the edit, the name and the field are
    // all cleared and the focus stays.
    fa->Salesman->K_Filter.clear();
    typeAndLeave(fa->Salesman, "S9");
    EXPECT_TRUE(rec.saw(suspended));
    EXPECT_EQ(fa->Salesman->text(), "");
    EXPECT_EQ(fa->SalesmanName->text(), "");
    EXPECT_TRUE(field("Salesman").isNull());
    EXPECT_TRUE(fa->Salesman->hasFocus());

    // The search dialog is made once and kept.
    rec.operate([](QDialog* d) {
        auto* dlg = static_cast<TF_SearchSalesman*>(d);
        ShowActive(dlg);
        dlg->BSearch->click();
        dlg->Bok->click();
        return dlg->result();
    });
    // The first click makes the dialog and keeps it in F_SearchSalesman. The second click reuses
    // the same object, which TearDown deletes.
    fa->BtSearchSalesmanClick(nullptr);
    TF_SearchSalesman* kept = F_SearchSalesman;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(fa->Salesman->text(), "S1");
    fa->BtSearchSalesmanClick(nullptr); // cancelled
    EXPECT_EQ(F_SearchSalesman, kept);
    EXPECT_EQ(fa->Salesman->text(), "S1");
}

// The frames' own refusals name the field, in Thai for Thai users and in
// English for the others; a suspended salesman is refused as suspended, also
// when chosen from the search, which lists every salesman.
TEST_F(FrameTest, RefusalsNameTheFieldInTheUsersLanguage)
{
    const int dept = misc("DEPARTMENT", "D1", "Sales");
    fx.exec(QString("INSERT INTO Salesman (Code, Name, Status, Department) VALUES ('S1', 'Anna', 'Y', %1)").arg(dept));
    fx.exec(QString("INSERT INTO Salesman (Code, Name, Status, Department) VALUES ('S9', 'Old', 'N', %1)").arg(dept));
    auto* salesman = add(new TFaGetSalesman);
    salesman->Salesman->SetDataSource(hd);
    salesman->Salesman->SetDataField("Salesman");
    auto* date = add(new TFaGetDate);
    date->DocDate->SetDataSource(hd);
    date->DocDate->SetDataField("PosDate");
    show();
    ModalRecorder rec;
    struct Case {
        bool thai;
        QLineEdit* edit;
        const char* typed;
        const char* text;
    } cases[] = {
        {true, salesman->Salesman, "", "กรุณาระบุรหัสพนักงานขาย"},
        {false, salesman->Salesman, "", "Salesman: enter a code"},
        {true, salesman->Salesman, "S003", "ไม่พบรหัสพนักงานขาย : S003"},
        {false, salesman->Salesman, "S003", "Salesman: code not found: S003"},
        {true, salesman->Salesman, "S9", "พนักงานขาย ถูกระงับไปแล้ว  !"},
        {false, salesman->Salesman, "s9", "Salesman: suspended: S9"},
        {true, date->DocDate, "31/02/24", "วันที่ไม่ถูกต้อง : 31/02/24"},
        {false, date->DocDate, "31/02/24", "Date: not a valid date: 31/02/24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The language is switched on the live config for each case, and each refusal text follows
        // the current setting.
        fx.config->ThaiLanguage = c.thai;
        rec.requests.clear();
        typeAndLeave(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_TRUE(c.edit->hasFocus());
        // A refused edit is checked again whenever it is left: mend it before the next case.
        c.edit->setText(c.edit == date->DocDate ? "01/01/2024" : "S1");
    }

    fx.config->ThaiLanguage = false;
    rec.requests.clear();
    rec.operate([](QDialog* d) {
        auto* dlg = static_cast<TF_SearchSalesman*>(d);
        ShowActive(dlg);
        dlg->BSearch->click();
        // By code, S1 is record 1 and S9 is record 2, so the search returns a suspended salesman.
        dlg->ListData->DataSet()->setRecNo(2); // S9, after S1 by code
        dlg->Bok->click();
        return dlg->result();
    });
    salesman->Salesman->setFocus();
    QTest::keyClick(salesman->Salesman, Qt::Key_F5);
    back();
    EXPECT_EQ(salesman->Salesman->text(), "S9");
    // The refusal comes when the edit is left with Tab. The field keeps S1, the id left by the
    // mended cases.
    QTest::keyClick(salesman->Salesman, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(rec.texts().mid(1), QStringList{"Salesman: suspended: S9"});
    EXPECT_EQ(field("Salesman").toInt(), fx.count("SELECT Id FROM Salesman WHERE Code = 'S1'"));
}

// Enter in an empty required code refuses it once: while the focus is given
// back, the control it passed through runs no checks of its own, so two empty
// required codes do not refuse each other without end.
TEST_F(FrameTest, ARefusalDoesNotMakeTheNextControlRefuse)
{
    const int dept = misc("DEPARTMENT", "D1", "Sales");
    fx.exec(QString("INSERT INTO Salesman (Code, Name, Status, Department) VALUES ('S1', 'Anna', 'Y', %1)").arg(dept));
    auto* date = add(new TFaGetDate);
    date->DocDate->SetDataSource(hd);
    date->DocDate->SetDataField("PosDate");
    auto* salesman = add(new TFaGetSalesman);
    salesman->Salesman->SetDataSource(hd);
    salesman->Salesman->SetDataField("Salesman");
    auto* warehouse = add(new TFaGetWarehouse);
    warehouse->Warehouse->SetDataSource(hd);
    warehouse->Warehouse->SetDataField("Warehouse");
    int warehouseHandlers = 0;
    // The wrappers count calls to the warehouse frame's own enter and exit handlers. The test
    // expects them not to run while the focus is passed back.
    warehouse->Warehouse->OnEnter = [&](QObject* s) {
        warehouse->WarehouseEnter(s);
        ++warehouseHandlers;
    };
    warehouse->Warehouse->OnExit = [&](QObject* s) {
        warehouse->WarehouseExit(s);
        ++warehouseHandlers;
    };
    TKeyPreview enterAsTab(&form);
    // Enter is swallowed by setting the key to 0 and turned into a move to the next control, so
    // the host form handles Enter like Tab.
    enterAsTab.OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        if (IsEnterKey(key)) {
            key = 0;
            SelectNextControl(&form, qobject_cast<QWidget*>(sender));
        }
    };
    show();
    ModalRecorder rec;

    struct Case {
        QLineEdit* from;
        const char* typed;
        const char* mended;
    } cases[] = {
        {salesman->Salesman, "", "S1"},                // two empty required codes one after the other
        {date->DocDate, "31/02/2024", "01/01/2024"}, // a bad date before an empty required code
    };
    // Salesman starts as S1, and each case empties the field it tests.
    salesman->Salesman->setText("S1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        c.from->setFocus();
        rec.requests.clear();
        c.from->setText(QString::fromUtf8(c.typed));
        // In the date case, the salesman after the bad date is emptied, so a required empty code
        // follows the refused control.
        if (c.from != salesman->Salesman)
            salesman->Salesman->clear();
        QTest::keyClick(c.from, Qt::Key_Return);
        // Several event passes let the queued focus moves run before the messages are counted.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(rec.requests.size(), 1u) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(c.from->hasFocus());
        c.from->setText(c.mended);
    }
    // The refusals left the warehouse untouched: its handlers never ran and its search button was
    // never enabled.
    EXPECT_EQ(warehouseHandlers, 0);
    EXPECT_FALSE(warehouse->BtSearchWarehouse->isEnabled());

    // Once the focus is back, the other controls check again as usual.
    rec.requests.clear();
    // An empty warehouse left normally is refused once.
    typeAndLeave(warehouse->Warehouse, "");
    EXPECT_EQ(rec.requests.size(), 1u);
}

TEST_F(FrameTest, WarehouseFrameKeepsToTheUsersWarehousesAndAHiddenButtonTurnsTheSearchOff)
{
    fx.exec("INSERT INTO Warehouse (Code, Name) VALUES ('W1', 'Main')");
    fx.exec("INSERT INTO Warehouse (Code, Name) VALUES ('W2', 'Other')");
    const int w1 = fx.count("SELECT Id FROM Warehouse WHERE Code = 'W1'");
    const int w2 = fx.count("SELECT Id FROM Warehouse WHERE Code = 'W2'");
    fx.config->UserId = 7;
    // User 7 may use only W1.
    fx.exec(QString("INSERT INTO UserWarehouse (UserName, Warehouse) VALUES (7, %1)").arg(w1));
    auto* fa = add(new TFaGetWarehouse);
    fa->Warehouse->SetDataSource(hd);
    fa->Warehouse->SetDataField("Warehouse");
    int hostExits = 0;
    // The host's exit handler calls the frame's handler first, then counts.
    fa->Warehouse->OnExit = [&](QObject* s) { // a host's own exit calls the frame's first
        fa->WarehouseExit(s);
        ++hostExits;
    };
    show();
    ModalRecorder rec;

    // While the flag is 'N', W2 is accepted even though the user is not assigned to it.
    typeAndLeave(fa->Warehouse, "W2"); // flag "N": every warehouse
    EXPECT_EQ(field("Warehouse").toInt(), w2);
    EXPECT_EQ(hostExits, 1);
    EXPECT_FALSE(fa->BtSearchWarehouse->isEnabled());

    dm->QConfig->Edit();
    // The flag is changed through the data module's config query and takes effect at the next
    // check.
    dm->QConfig->FieldByName("CheckUserWarehouseFlag").setAsString("Y");
    dm->QConfig->Post();
    typeAndLeave(fa->Warehouse, "W2");
    // W2 is refused once and the field keeps W2's earlier id. hostExits stays at 1, so after this
    // refusal the frame's exit did not return to the host's code.
    EXPECT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(field("Warehouse").toInt(), w2);
    EXPECT_EQ(hostExits, 1);
    typeAndLeave(fa->Warehouse, "W1");
    EXPECT_EQ(field("Warehouse").toInt(), w1);
    EXPECT_EQ(fa->WarehouseName->text(), "Main");

    // The search dialog in English; then a hidden button: F5 does nothing.
    fx.config->ThaiLanguage = false;
    QString title;
    rec.operate([&](QDialog* d) {
        ShowActive(d);
        title = static_cast<TF_SearchWareHouse*>(d)->Bok->text();
        // The dialog is cancelled without choosing. Only its English button caption is recorded,
        // and the dialog is freed afterwards.
        return int(mrCancel);
    });
    fa->Warehouse->setFocus();
    QTest::keyClick(fa->Warehouse, Qt::Key_F5);
    EXPECT_EQ(title, "Choose");
    EXPECT_EQ(F_SearchWareHouse, nullptr);
    const size_t asked = rec.requests.size();
    // With the search button hidden, F5 opens nothing and the recorder count does not change.
    fa->BtSearchWarehouse->hide();
    QTest::keyClick(fa->Warehouse, Qt::Key_F5);
    EXPECT_EQ(rec.requests.size(), asked);
}

TEST_F(FrameTest, CompanyBankSearchFillsADisabledEditAndBlockedBanksCannotBeEntered)
{
    fx.exec("INSERT INTO CompanyBank (BankCode, BankName, Blocked) VALUES ('K1', 'Krung', NULL)");
    fx.exec("INSERT INTO CompanyBank (BankCode, BankName, Blocked) VALUES ('K2', 'Krung old', 'Y')");
    const int k1 = fx.count("SELECT Id FROM CompanyBank WHERE BankCode = 'K1'");
    auto* fa = add(new TFaGetCompanyBank);
    fa->CompanyBank->SetDataSource(hd);
    // The edit starts disabled. Choosing from the search enables it and gives it the focus.
    fa->CompanyBank->setEnabled(false);
    show();
    ModalRecorder rec;
    rec.operate([](QDialog* d) {
        auto* dlg = static_cast<TFrSearchCompanyBank*>(d);
        ShowActive(dlg);
        // The search text "krung" is typed in lower case. Enter in the grid takes its first row,
        // which the test expects to be K1.
        QTest::keyClicks(dlg->Code, "krung");
        QTest::keyClick(dlg->Code, Qt::Key_Return);
        QTest::keyClick(dlg->DgSearch, Qt::Key_Return);
        return dlg->result();
    });
    fa->BtSearchClick(nullptr);
    back();
    EXPECT_TRUE(fa->CompanyBank->isEnabled());
    EXPECT_TRUE(fa->CompanyBank->hasFocus());
    EXPECT_EQ(fa->CompanyBank->text(), "K1");
    // The id and the bank name are written only when the edit is left with Tab.
    QTest::keyClick(fa->CompanyBank, Qt::Key_Tab);
    EXPECT_EQ(field("CompanyBank").toInt(), k1);
    EXPECT_EQ(fa->BankName->text(), "Krung");
    // K2 is blocked, so it is refused. The two requests are the search dialog and this refusal,
    // and the field keeps K1's id.
    typeAndLeave(fa->CompanyBank, "K2");
    EXPECT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(field("CompanyBank").toInt(), k1);
}

TEST_F(FrameTest, RemarkPickerWritesTheDescriptionText)
{
    misc("REM_SALE", "R1", "Deliver today");
    auto* fa = add(new TFaGetRemark);
    // GroupCode limits the remark picker to that Misc group.
    fa->GroupCode = "REM_SALE";
    fa->Remark->SetDataSource(hd);
    show();
    ModalRecorder rec;
    fa->Remark->setFocus();
    rec.operate(pickRow("DgSearch", 0));
    QTest::keyClick(fa->Remark, Qt::Key_F5);
    EXPECT_EQ(rec.requests.at(0).caption, QString::fromUtf8("ค้นหาหมายเหตุ"));
    // The picker writes the Misc description, not its code, into both the edit and the field.
    EXPECT_EQ(fa->Remark->text(), "Deliver today");
    EXPECT_EQ(field("Remark").toString(), "Deliver today");
}

TEST_F(FrameTest, DateBeyondTheRunningYearsIsResetToTheServerDate)
{
    auto* fa = add(new TFaGetDate);
    fa->DocDate->SetDataSource(hd);
    fa->DocDate->SetDataField("PosDate");
    show();
    ModalRecorder rec;
    const QDate server = dm->ServerTime().date();

    // The upper limit is the end of RunYear + 1, so 31/12/2025 is the last date accepted.
    typeAndLeave(fa->DocDate, "31/12/2025"); // running year 2024 plus one
    EXPECT_TRUE(rec.requests.empty());
    EXPECT_EQ(field("PosDate").toDateTime().date(), QDate(2025, 12, 31));
    typeAndLeave(fa->DocDate, "01/01/1990"); // no lower bound
    EXPECT_EQ(field("PosDate").toDateTime().date(), QDate(1990, 1, 1));

    // A date past the limit shows a message, resets both the edit and the field to the server's
    // date, and keeps the focus.
    typeAndLeave(fa->DocDate, "01/01/2026");
    EXPECT_TRUE(rec.saw(QString::fromUtf8("วันที่ ไม่ถูกต้อง !!")));
    EXPECT_EQ(fa->DocDate->Date(), server);
    EXPECT_EQ(field("PosDate").toDateTime().date(), server);
    EXPECT_TRUE(fa->DocDate->hasFocus());

    rec.requests.clear();
    typeAndLeave(fa->DocDate, "31/02/24"); // not a date with a four-digit year
    EXPECT_EQ(rec.requests.size(), 1u);
    EXPECT_TRUE(fa->DocDate->hasFocus());
    EXPECT_EQ(field("PosDate").toDateTime().date(), server);

    // The Today hook fixes the date that an empty edit is filled with. It is restored to the real
    // date right after use.
    TDBDateEdit::Today = [] { return QDate(2024, 3, 5); };
    typeAndLeave(fa->DocDate, "");
    TDBDateEdit::Today = [] { return QDate::currentDate(); };
    EXPECT_EQ(fa->DocDate->text(), "05/03/2024");
    EXPECT_EQ(field("PosDate").toDateTime().date(), QDate(2024, 3, 5));
}

// A cashier used to a masked date edit types the digits alone.
TEST_F(FrameTest, DateTypedAsDigitsAloneIsTheSameDate)
{
    auto* fa = add(new TFaGetDate);
    fa->DocDate->SetDataSource(hd);
    fa->DocDate->SetDataField("PosDate");
    show();
    ModalRecorder rec;
    // A fixed today makes the two-digit year "25" fall in 2025.
    TDBDateEdit::Today = [] { return QDate(2024, 3, 5); };
    struct Case {
        const char* typed;
        QDate date; // invalid: refused
    } const cases[] = {
        {"14122024", QDate(2024, 12, 14)},
        {"010225", QDate(2025, 2, 1)}, // two-digit year: today's century
        {"29022024", QDate(2024, 2, 29)},
        {"30022024", QDate()},
        {"14132024", QDate()},
        {"1412024", QDate()}, // seven digits
        {"141220241", QDate()},
        {"00012024", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is reset before each case, so a refused entry can be seen to leave it at
        // 2024-01-02.
        hd->Edit();
        hd->FieldByName("PosDate").setValue(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        rec.requests.clear();
        typeAndLeave(fa->DocDate, c.typed);
        if (c.date.isValid()) {
            EXPECT_TRUE(rec.requests.empty());
            EXPECT_EQ(fa->DocDate->text(), c.date.toString("dd/MM/yyyy"));
            EXPECT_EQ(field("PosDate").toDateTime().date(), c.date);
        } else {
            EXPECT_EQ(rec.requests.size(), 1u);
            EXPECT_TRUE(fa->DocDate->hasFocus());
            EXPECT_EQ(field("PosDate").toDateTime().date(), QDate(2024, 1, 2));
        }
    }
    // Today is restored so that later tests use the real date.
    TDBDateEdit::Today = [] { return QDate::currentDate(); };
}

TEST_F(FrameTest, TaxCodeFrameWritesTheChosenRateIntoTheNamedField)
{
    fx.exec("INSERT INTO Tax (Code, Rate) VALUES ('V07', 7)");
    fx.exec("INSERT INTO Tax (Code, Rate) VALUES ('V00', 0)");
    fx.exec("INSERT INTO Tax (Code, Rate) VALUES ('V10', 10)");
    const int v10 = fx.count("SELECT Id FROM Tax WHERE Code = 'V10'");
    auto* fa = add(new TFaGetTaxCode);
    // The tax query is opened so that the list shows the three codes.
    DM->QTax->Open();
    fa->ListTaxCode->SetDataSource(hd);
    show();
    EXPECT_EQ(fa->ListTaxCode->count(), 3);
    // A rate of 3 matches no tax code, so a changed value shows that the frame wrote a rate.
    hd->FieldByName("TaxRate").setAsFloat(3);

    fa->ListTaxCode->setFocus();
    QTest::keyClick(fa->ListTaxCode, Qt::Key_Down);
    QTest::keyClick(fa->ListTaxCode, Qt::Key_Down);
    QTest::keyClick(fa->ListTaxCode, Qt::Key_Down); // V00, V07, V10
    other->setFocus();
    EXPECT_EQ(field("TaxCode").toInt(), v10);
    EXPECT_DOUBLE_EQ(hd->FieldByName("TaxRate").AsFloat(), 3); // no RateFieldName: nothing

    // Once RateFieldName names TaxRate, leaving the list writes the chosen code's rate into that
    // field.
    fa->RateFieldName = "TaxRate";
    fa->ListTaxCode->setFocus();
    // Up moves from V10 back to V07, whose rate 7 is then written.
    QTest::keyClick(fa->ListTaxCode, Qt::Key_Up);
    other->setFocus();
    EXPECT_DOUBLE_EQ(hd->FieldByName("TaxRate").AsFloat(), 7);
    EXPECT_EQ(fa->ListTaxCode->currentText(), "V07");
}

TEST_F(FrameTest, FocusedEditsShowTheRecordThatReplacesTheirsAndKeepWhatIsTypedOtherwise)
{
    const int sm = fx.count("SELECT COUNT(*) FROM Salesman") + 1;
    // The Id is set explicitly to one more than the current number of salesmen, and the bill is
    // made with that salesman.
    fx.exec(QString("INSERT INTO Salesman (Id, Code, Name, Status) VALUES (%1, 'S9', 'Somchai', 'Y')").arg(sm));
    fx.exec(QString("INSERT INTO PosHd (PosNo, PosDate, Salesman) VALUES ('B1', '2024-03-01 00:00:00', %1)").arg(sm));
    auto* date = add(new TFaGetDate);
    date->DocDate->SetDataSource(hd);
    date->DocDate->SetDataField("PosDate");
    auto* salesman = add(new TFaGetSalesman);
    salesman->Salesman->SetDataSource(hd);
    salesman->Salesman->SetDataField("Salesman");
    show();
    ModalRecorder rec;

    // A bill opened while the cursor stands in its date: the date shown and
    // kept is the bill's, not an empty edit that leaving fills with today.
    hd->Cancel();
    hd->Close();
    date->DocDate->setFocus();
    hd->Open();
    EXPECT_EQ(date->DocDate->text(), "01/03/2024");
    // Leaving the date writes back the bill's own date, not today's date for an empty edit.
    salesman->Salesman->setFocus();
    EXPECT_EQ(field("PosDate").toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_EQ(salesman->Salesman->text(), "S9");
    other->setFocus();
    EXPECT_EQ(field("Salesman").toInt(), sm);
    EXPECT_TRUE(rec.requests.empty());

    // Typing is kept while another field of the same record changes.
    date->DocDate->setFocus();
    // The typed date survives an edit of another field in the same record.
    date->DocDate->setText("02/03/2024");
    hd->Edit();
    hd->FieldByName("Remark").setValue("x");
    EXPECT_EQ(date->DocDate->text(), "02/03/2024");
}
