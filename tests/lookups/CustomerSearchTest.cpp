/*
 * Tests of the customer search dialogs against a seeded company database or, with the head-office
 * link on, the head-office database. addCustomers fills one database with rows that each hit one
 * filter case, and every test reads the listed codes back through listed. TF_SearchCustomer is
 * built directly, while TF_SearchCustomerPos is reached only through TFaGetCustomer's search
 * button. Nested modal dialogs (salesman, province, attribute picker) are answered by
 * ModalRecorder scripts that are set before the click that opens them. TearDown deletes the global
 * dialogs that outlive a test, so each test starts with none kept.
 */
#include "CustomerFixture.h"
#include "ModalRecorder.h"
#include "lookups/AttrCodePicker.h"
#include "lookups/Fa_GetCustomer.h"
#include "lookups/Fr_SearchCusAttrCode.h"
#include "lookups/U_SearchCustomer.h"
#include "lookups/U_SearchCustomerPos.h"
#include "lookups/U_SearchMisc.h"
#include "lookups/U_SearchSalesman.h"

#include <gtest/gtest.h>

namespace {
// Customers of one database: two plain ones with attributes, a suspended one,
// one marked "Z", a branch, and two whose province or salesman row is missing.
void addCustomers(CustomerFixture& cx, const QString& alias)
{
    // The department row exists only so that salesman S2 has a valid Department to point at.
    const int dept = cx.insert(alias, "Misc", {{"GroupCode", "DEPARTMENT"}, {"Code", "D1"}, {"Description", "Sales"}});
    // Surname Adams sorts before the surname Lee shown for C001's salesman, which gives the
    // surname sort its order C002, C001.
    const int s2 = cx.insert(alias, "Salesman", {{"Code", "S2"}, {"Name", "Bob"}, {"SurName", "Adams"}, {"Status", "Y"},
                                                 {"Department", dept}});
    const int cnx = cx.insert(alias, "Misc", {{"GroupCode", "CITY"}, {"Code", "CNX"}, {"Description", QString::fromUtf8("เชียงใหม่")}});
    // Address1 has outer blanks and Address2 is NULL, so the address column shows how parts are
    // trimmed and how NULL is joined; the phone and fax hold the "111" and "555" that the contains
    // cases search for.
    const int c1 = cx.customer(alias, "C001", {{"Name", QString::fromUtf8("สมชาย ใจดี")}, {"NameEng", "Somchai Jaidee"},
                                               {"PhoneNo", "081-111-2222"}, {"FaxNo", "02-555"}, {"Address1", " 12 Road "},
                                               {"Address2", QVariant()}, {"Address3", "Bangrak"}});
    // C002 is the only customer with salesman S2 and province CNX, so the salesman and province
    // searches each narrow the list to C002.
    const int c2 = cx.customer(alias, "C002", {{"Name", QString::fromUtf8("กมล")}, {"NameEng", "Kamon Sri"},
                                               {"Salesman", s2}, {"Province", cnx}, {"PhoneNo", QVariant()}});
    // Blocked "Y" is listed only when IncludeBlocked is set, while "Z" below is never listed.
    cx.customer(alias, "C003", {{"Blocked", "Y"}});
    cx.customer(alias, "C004", {{"Blocked", "Z"}});
    cx.customer(alias, "C005", {{"StoreCode", "B1"}});
    // Province 999 and salesman 999 have no rows, and the default list holds only C001 and C002,
    // so these two customers drop out.
    cx.customer(alias, "C006", {{"Province", 999}});
    cx.customer(alias, "C007", {{"Salesman", 999}});
    const int biz = cx.insert(alias, "CusAttrGroup", {{"Code", "BIZ"}, {"Description", "Business"}});
    cx.insert(alias, "CusAttrCode", {{"CusAttrGroup", biz}, {"Code", "RT"}, {"Description", "Retail"}});
    cx.insert(alias, "CusAttrCode", {{"CusAttrGroup", biz}, {"Code", "WS"}, {"Description", "Wholesale"}});
    // GroupCode joins the group code BIZ and the attribute code RT; the range RT to RT in the grid
    // then finds C001 alone.
    cx.insert(alias, "CustomerAttribute", {{"Customer", c1}, {"GroupCode", "BIZRT"}});
    cx.insert(alias, "CustomerAttribute", {{"Customer", c2}, {"GroupCode", "BIZWS"}});
}

struct CustomerSearchTest : ::testing::Test {
    CustomerFixture cx;

    // The attribute-code search and the head-office customer search are globals that outlive the
    // dialog that made them.
    void TearDown() override
    {
        delete FrSearchCusAttrCode;
        FrSearchCusAttrCode = nullptr;
        delete F_SearchCustomerPos;
        F_SearchCustomerPos = nullptr;
    }
};

// The codes are read from grid column 0 for each row of the query, and the list is empty while the
// query is closed, as it is after a choice.
QStringList listed(TCustomerSearch& dlg)
{
    QStringList out;
    if (!dlg.QSearch->Active())
        return out;
    for (int row = 0; row < dlg.QSearch->RecordCount(); ++row)
        out << dlg.ListData->CellText(row, 0);
    return out;
}
} // namespace

TEST_F(CustomerSearchTest, EachCriterionNarrowsTheList)
{
    addCustomers(cx, "DMDATA");
    TF_SearchCustomer dlg;
    ShowActive(&dlg);
    struct Case {
        const char* name;
        std::function<void(TF_SearchCustomer&)> set;
        QStringList expected;
    } cases[] = {
        {"nothing: usable customers without branches, by code", [](auto&) {}, {"C001", "C002"}},
        {"branches allowed", [](auto& d) { d.AllowBranch = true; }, {"C001", "C002", "C005"}},
        {"suspended included, never Z", [](auto& d) { d.IncludeBlocked = true; }, {"C001", "C002", "C003"}},
        {"code begins with", [](auto& d) { d.CustomerCode->setText(" c002 "); }, {"C002"}},
        {"code does not contain", [](auto& d) { d.CustomerCode->setText("002"); }, {}},
        {"Thai name contains, trimmed", [](auto& d) { d.CustomerName->setText(QString::fromUtf8("  ใจดี ")); }, {"C001"}},
        {"English name as typed", [](auto& d) { d.CustomerNameEng->setText("Somchai "); }, {"C001"}},
        {"English name keeps its blanks", [](auto& d) { d.CustomerNameEng->setText("Jaidee "); }, {}},
        {"telephone contains", [](auto& d) { d.PhoneNo->setText("111"); }, {"C001"}},
        {"fax contains", [](auto& d) { d.Fax->setText("555"); }, {"C001"}},
        {"typed quote is a value", [](auto& d) { d.CustomerName->setText("x' OR '1'='1"); }, {}},
    };
    // The flags and every edit are reset before each case, so each case tests only its own
    // criterion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.AllowBranch = false;
        dlg.IncludeBlocked = false;
        for (QLineEdit* e : {dlg.CustomerCode, dlg.CustomerName, dlg.CustomerNameEng, dlg.PhoneNo, dlg.Fax})
            e->clear();
        c.set(dlg);
        dlg.BtSearchClick(&dlg);
        EXPECT_EQ(listed(dlg), c.expected);
    }

    // Salesman and province through their frames' searches; attribute ranges through the grid.
    dlg.CustomerName->clear();
    // The salesman frame's button opens TF_SearchSalesman modally; the script searches S2 and
    // closes it with mrOk so that the frame takes that row.
    ModalRecorder rec;
    rec.operate([](QDialog* d) {
        auto* s = static_cast<TF_SearchSalesman*>(d);
        s->SCode->setText("S2");
        s->BSearchClick(s);
        s->done(mrOk);
        return s->result();
    });
    dlg.FaGetSalesman1->BtSearchSalesman->click();
    EXPECT_EQ(dlg.FaGetSalesman1->Salesman->text(), "S2");
    // The frame stores the chosen salesman's id in QNull's SalesId, and that field is the
    // criterion the search reads.
    EXPECT_EQ(dlg.QNull->FieldByName("SalesId").AsInteger(), cx.value("DMDATA", "SELECT Id FROM Salesman WHERE Code = 'S2'").toInt());
    dlg.BtSearchClick(&dlg);
    EXPECT_EQ(listed(dlg), QStringList{"C002"});
    // Clearing the id clears the frame's code, which removes the salesman criterion before the
    // province is tried.
    dlg.QNull->FieldByName("SalesId").Clear(); // the frame shows the code of the id it holds
    EXPECT_EQ(dlg.FaGetSalesman1->Salesman->text(), "");
    // The province frame uses TF_SearchMisc; the script enters CNX, runs the search and closes it
    // with mrOk.
    rec.operate([](QDialog* d) {
        auto* m = static_cast<TF_SearchMisc*>(d);
        m->EnterString->setText("CNX");
        m->RunSearch();
        m->done(mrOk);
        return m->result();
    });
    dlg.FaGetProvince1->BtSearchShipProvince->click();
    EXPECT_EQ(dlg.FaGetProvince1->Province->text(), "CNX");
    dlg.BtSearchClick(&dlg);
    EXPECT_EQ(listed(dlg), QStringList{"C002"});
    // Clearing the province leaves the attribute range as the only criterion.
    dlg.QNull->FieldByName("ProvinceId").Clear();
    dlg.FaSelectCustomerAttr1->SetCode(0, TAttrRangeFrame::ColFrom, "RT");
    dlg.FaSelectCustomerAttr1->SetCode(0, TAttrRangeFrame::ColTo, "RT");
    dlg.BtSearchClick(&dlg);
    EXPECT_EQ(listed(dlg), QStringList{"C001"});
    // The salesman search is kept in a global that the dialog's destructor does not free.
    delete F_SearchSalesman; // kept by the salesman frame, a child of this dialog
    F_SearchSalesman = nullptr;
}

TEST_F(CustomerSearchTest, ListColumnsSortingAndResult)
{
    addCustomers(cx, "DMDATA");
    TF_SearchCustomer dlg;
    ShowActive(&dlg);
    dlg.BtSearchClick(&dlg);
    // With no criteria, only the two usable non-branch customers are listed.
    ASSERT_EQ(dlg.QSearch->RecordCount(), 2);
    // NULL parts count as empty text.
    EXPECT_EQ(dlg.ListData->CellText(0, 3), "12 Road  Bangrak Bangkok");
    // Column 2 is the salesman's name joined with the surname.
    EXPECT_EQ(dlg.ListData->CellText(0, 2), "Anna  Lee");
    // C002's address parts are empty, so only the blanks that separate the parts come before the
    // province name.
    EXPECT_EQ(dlg.ListData->CellText(1, 3), QString::fromUtf8("   เชียงใหม่"));

    // A title click is given the column's field, just as the grid passes it.
    auto clickTitle = [&](int column) { dlg.ListDataTitleClick(dlg.ListData->ColumnField(column)); };
    clickTitle(1); // Thai name
    EXPECT_EQ(listed(dlg), QStringList({"C002", "C001"}));
    // The telephone column has no sort of its own, so the search runs again without any ORDER BY.
    clickTitle(5); // telephone: searched again, without an order
    EXPECT_EQ(dlg.QSearch->RecordCount(), 2);
    EXPECT_FALSE(dlg.QSearch->SQL.join(" ").contains("ORDER BY"));
    clickTitle(0);
    EXPECT_EQ(listed(dlg), QStringList({"C001", "C002"}));
    clickTitle(2); // salesman's surname: Adams, Lee
    EXPECT_EQ(listed(dlg), QStringList({"C002", "C001"}));

    // Enter in the list chooses the current row.
    dlg.ListData->setFocus();
    // RecNo counts from 1, so after the surname sort (C002, C001) this selects C002, which is the
    // result checked below.
    dlg.QSearch->setRecNo(1);
    QTest::keyClick(dlg.ListData, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(mrOk));
    EXPECT_EQ(dlg.ResultCode, "C002");
    EXPECT_EQ(dlg.ResultName, QString::fromUtf8("กมล"));
    // Choosing closes the search query.
    EXPECT_FALSE(dlg.QSearch->Active());

    // OK on an empty list: OK with empty results; Esc cancels.
    ShowActive(&dlg);
    dlg.CustomerCode->setFocus();
    dlg.CustomerCode->setText("NOBODY");
    // Enter in the code edit searches even when nothing matches, leaving an open but empty query.
    QTest::keyClick(dlg.CustomerCode, Qt::Key_Return);
    EXPECT_TRUE(dlg.QSearch->Active());
    dlg.Btok->click();
    EXPECT_EQ(dlg.result(), int(mrOk));
    EXPECT_EQ(dlg.ResultCode, "");
    EXPECT_EQ(dlg.ResultName, "");
    ShowActive(&dlg);
    QTest::keyClick(dlg.CustomerCode, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), int(mrCancel));
}

TEST_F(CustomerSearchTest, ShowingResetsTheSortOffersTheLastNameAndSpeaksEnglish)
{
    addCustomers(cx, "DMDATA");
    // With ShowLastSearch set to "Y", a showing fills the Thai name edit with
    // DM->LastCustomerSearch.
    cx.setConfig("ShowLastSearch", "Y");
    DM->LastCustomerSearch = QString::fromUtf8("สมชาย");
    // English is switched on before the dialog is made, so every caption below is checked in
    // English.
    cx.fx.config->ThaiLanguage = false;
    {
        TF_SearchCustomer dlg;
        dlg.AllowBranch = true;
        ShowActive(&dlg);
        EXPECT_EQ(dlg.CustomerName->text(), QString::fromUtf8("สมชาย"));
        EXPECT_TRUE(dlg.CustomerName->hasFocus());
        EXPECT_EQ(dlg.Btok->text(), "Choose");
        EXPECT_EQ(dlg.Label2->text(), "Customer");
        EXPECT_EQ(dlg.FaGetSalesman1->Label1->text(), "SalesPerson");
        EXPECT_EQ(dlg.FaSelectCustomerAttr1->DgSelectCusAttr->horizontalHeaderItem(1)->text(), "From Code");
        EXPECT_EQ(dlg.ListData->Columns[5].Title, "Telephone");
        // The prefilled name matches C001 alone.
        QTest::keyClick(dlg.CustomerName, Qt::Key_Return); // Enter outside the list searches
        EXPECT_EQ(listed(dlg), QStringList{"C001"});
        // The sort by Thai name is done here so that the next dialog can show it is not kept.
        dlg.ListDataTitleClick(dlg.ListData->ColumnField(1));
        // Leaving the name stores it as the last search.
        dlg.CustomerName->setFocus();
        dlg.CustomerName->setText(QString::fromUtf8("กม"));
        dlg.CustomerCode->setFocus();
        EXPECT_EQ(DM->LastCustomerSearch, QString::fromUtf8("กม"));
        dlg.done(mrCancel);
    }
    // With "N", the next dialog's name edit starts empty even though a last search is stored.
    cx.setConfig("ShowLastSearch", "N");
    TF_SearchCustomer dlg;
    ShowActive(&dlg);
    EXPECT_EQ(dlg.CustomerName->text(), "");
    dlg.CustomerCode->setText("C00");
    dlg.BtSearchClick(&dlg);
    EXPECT_EQ(listed(dlg), QStringList({"C001", "C002"})); // a new showing sorts by code again
}

TEST_F(CustomerSearchTest, HeadOfficeSearchListsBranchesAndKeepsItsCriteria)
{
    // The seven customers exist only in the head office, and LOCAL1 exists only in the company
    // database, so the list itself shows which database was searched.
    addCustomers(cx, "HEADSEED");
    cx.customer("DMDATA", "LOCAL1");
    cx.linkOn();
    TFaGetCustomer fa;
    ModalRecorder rec;
    // Each call scripts the next modal, opens it through the frame's search button, applies the
    // criteria, searches, records the codes and cancels.
    auto search = [&](std::function<void(TF_SearchCustomerPos&)> act) {
        QStringList seen;
        rec.operate([&](QDialog* d) {
            auto* dlg = static_cast<TF_SearchCustomerPos*>(d);
            ShowActive(dlg);
            act(*dlg);
            dlg->BtSearchClick(dlg);
            seen = listed(*dlg);
            dlg->done(mrCancel);
            return dlg->result();
        });
        fa.BtSearchCustomerClick(&fa);
        return seen;
    };
    // The first ping is answered, so the search runs online against the head office.
    cx.answerAt = 1;
    // The head-office search lists the branch C005 even though AllowBranch is never set on this
    // frame.
    EXPECT_EQ(search([](auto&) {}), QStringList({"C001", "C002", "C005"})); // branches included
    // The head office's attribute groups, and its codes in the picker.
    cx.insert("DMDATA", "CusAttrGroup", {{"Code", "LOC"}, {"Description", "Local only"}}); // same id, other group
    QStringList picked;
    EXPECT_EQ(search([&](auto& d) {
                  d.CustomerCode->setText("C00");
                  // This script answers the attribute picker that opens from the grid's edit
                  // button during the outer search.
                  rec.operate([&](QDialog* p) {
                      auto* picker = static_cast<TAttrCodePicker*>(p);
                      ShowActive(picker);
                      for (int row = 0; row < picker->Query1->RecordCount(); ++row)
                          picked << picker->ListData->CellText(row, 1);
                      // Choosing WS as the From code, together with the code prefix C00, leaves
                      // only C002.
                      picker->Query1->Locate("Code", {"WS"});
                      picker->done(mrOk);
                      return picker->result();
                  });
                  d.FaSelectCustomerAttr1->DgSelectCusAttr->setCurrentCell(0, TAttrRangeFrame::ColFrom);
                  d.FaSelectCustomerAttr1->DgSelectCusAttrEditButtonClick(&d);
              }),
              QStringList{"C002"});
    // Only the set of offered codes is checked, so their order is removed by sorting.
    picked.sort();
    EXPECT_EQ(picked, QStringList({"RT", "WS"}));
    // The kept dialog shows the previous criteria; offline it searches the company database.
    cx.answerAt = 0;
    QString kept;
    EXPECT_EQ(search([&](auto& d) {
                  kept = d.CustomerCode->text();
                  d.CustomerCode->clear();
              }),
              QStringList{"LOCAL1"});
    // The code typed in the earlier showing is still there, because the same dialog object is
    // reused between calls.
    EXPECT_EQ(kept, "C00");
}
