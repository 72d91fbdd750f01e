#include "CustomerFixture.h"
#include "ModalRecorder.h"
#include "lookups/Fa_GetCustomer.h"
#include "lookups/U_SearchCustomer.h"
#include "lookups/U_SearchCustomerPos.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
const QString BlockedText = QString::fromUtf8("รหัสลูกค้าถูกระงับการใช้งาน !");
const QString BranchText = QString::fromUtf8("ต้องเป็นลูกค้าทั่วไปเท่านั้น (ไม่สามารถเลือกลูกค้าที่เป็นสาขาได้) ");
const QString OnlineCaption = QString::fromUtf8("ค้าหา รายชื่อลูกค้า/สมาชิก (Online สำนักงานใหญ่)");
const QString OfflineCaption = QString::fromUtf8("ค้าหา รายชื่อลูกค้า/สมาชิก (Offline)");

// A host form with a bill header bound to the frame, and an edit to move the focus to.
struct CustomerFrameTest : ::testing::Test {
    CustomerFixture cx;
    QWidget form;
    QLineEdit* other = nullptr;
    TQuery* hd = nullptr;
    TFaGetCustomer* fa = nullptr;

    void SetUp() override
    {
        hd = new TQuery("DMDATA", {"SELECT Id, PosNo, Customer FROM PosHd"}, &form);
        hd->CachedUpdates = true;
        hd->Open();
        hd->Insert();
        auto* v = new QVBoxLayout(&form);
        fa = new TFaGetCustomer;
        fa->Customer->SetDataSource(hd);
        v->addWidget(fa);
        other = new QLineEdit;
        v->addWidget(other);
        ShowActive(&form);
    }
    void TearDown() override
    {
        delete F_SearchCustomerPos;
        F_SearchCustomerPos = nullptr;
    }
    void typeAndLeave(const QString& code)
    {
        fa->Customer->setFocus();
        fa->Customer->clear();
        QTest::keyClicks(fa->Customer, code);
        QTest::keyClick(fa->Customer, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // After a search dialog the form is the active window again, as after a real modal loop.
    void back()
    {
        QApplication::processEvents(); // the dialog's own activation comes first
        ShowActive(&form);
    }
    QVariant boundId() { return hd->FieldByName("Customer").Value(); }
    int local(const QString& code) { return cx.value("DMDATA", "SELECT Id FROM Customer WHERE Code = :C", {{"C", code}}).toInt(); }
};

// Chooses a customer in the search dialog by searching its code and taking the first row.
ModalRecorder::DialogAction choose(const QString& code, QString* caption = nullptr, QString* alias = nullptr)
{
    return [=](QDialog* d) {
        auto* dlg = static_cast<TCustomerSearch*>(d);
        ShowActive(dlg);
        if (caption)
            *caption = dlg->windowTitle();
        if (alias)
            *alias = dlg->QSearch->DatabaseName;
        dlg->CustomerCode->setText(code);
        dlg->BtSearch->click();
        dlg->Btok->click();
        return d->result();
    };
}
} // namespace

TEST_F(CustomerFrameTest, ExitCheckRefusesBlockedAndBranchCustomers)
{
    cx.customer("DMDATA", "OK1", {{"StoreCode", QVariant()}});
    cx.customer("DMDATA", "BLK", {{"Blocked", "Y"}});
    cx.customer("DMDATA", "BRE", {{"StoreCode", ""}});
    cx.customer("DMDATA", "BRV", {{"StoreCode", "S01"}});
    cx.customer("DMDATA", "BOTH", {{"Blocked", "Y"}, {"StoreCode", "S02"}});
    cx.customer("DMDATA", "NOSALES", {{"Salesman", 999}, {"StoreCode", "S03"}});
    cx.customer("DMDATA", "NOTAX", {{"TaxCode", 999}, {"Blocked", "Y"}});
    struct Case {
        const char* code;
        bool clearFilter, allowBranch;
        QStringList messages;
    } cases[] = {
        {"OK1", false, false, {}},
        {"BLK", false, false, {}}, // with its filter the lookup itself refuses
        {"BLK", true, false, {BlockedText}},
        {"BRE", false, false, {BranchText}}, // an empty store code is a store code
        {"BRE", false, true, {}},
        {"BRV", false, false, {BranchText}},
        {"BOTH", true, false, {BlockedText, BranchText}},
        {"BOTH", true, true, {BlockedText}},
        {"NOSALES", true, false, {}}, // no row: no check
        {"NOTAX", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ModalRecorder rec;
        fa->Customer->K_Filter = c.clearFilter ? QString() : QString("Blocked = :FilterBlocked");
        fa->AllowBranch = c.allowBranch;
        hd->FieldByName("Customer").setAsInteger(local(c.code));
        fa->Customer->setText(c.code);
        fa->CustomerExit(fa->Customer);
        QApplication::processEvents();
        EXPECT_EQ(rec.texts(), c.messages);
        const bool refused = !c.messages.isEmpty();
        EXPECT_EQ(fa->Customer->text().isEmpty(), refused);
        EXPECT_EQ(boundId().isNull(), refused);
        if (refused) {
            EXPECT_EQ(fa->CustomerName->text(), "");
            EXPECT_TRUE(fa->Customer->hasFocus());
        }
        EXPECT_FALSE(fa->BtSearchCustomer->isEnabled());
    }

    // An empty code runs no query and says nothing.
    ModalRecorder rec;
    fa->QCustomer->Close();
    fa->Customer->clear();
    fa->CustomerExit(fa->Customer);
    EXPECT_FALSE(fa->QCustomer->Active());
    EXPECT_TRUE(rec.requests.empty());

    // Typed and left, a blocked code is told as blocked, not as unknown.
    fa->Customer->K_Filter = "Blocked = :FilterBlocked";
    typeAndLeave("BLK");
    EXPECT_EQ(rec.texts(), QStringList{BlockedText + " : BLK"});
}

TEST_F(CustomerFrameTest, HostReadsItsOwnColumnsAfterTheFramesExit)
{
    const int id = cx.customer("DMDATA", "C1", {{"DiscountStr", "5%"}, {"NameEng", "Somchai"}});
    cx.customer("DMDATA", "BR", {{"StoreCode", "S01"}});
    fa->SetCustomerColumns("C.Id, C.DiscountStr, C.Salesman, S.Code, T.Id AS TaxId, T.Rate AS TaxRate");
    QStringList seen;
    fa->Customer->OnExit = [&](QObject* s) { // the sale form's chaining
        fa->CustomerExit(s);
        if (!fa->Customer->text().trimmed().isEmpty())
            seen << fa->QCustomer->FieldByName("DiscountStr").AsString() + "/" +
                        QString::number(fa->QCustomer->FieldByName("TaxRate").AsFloat()) + "/" +
                        fa->QCustomer->FieldByName("Code").AsString();
        else
            seen << "refused";
    };
    ModalRecorder rec;
    typeAndLeave("c1");
    EXPECT_EQ(boundId().toInt(), id);
    EXPECT_EQ(fa->CustomerName->text(), "Name C1");
    typeAndLeave("BR"); // Blocked and StoreCode stay in the host's row
    EXPECT_EQ(seen, QStringList({"5%/7/S1", "refused"}));
    EXPECT_EQ(rec.texts(), QStringList{BranchText});

    // Entering the frame in English shows the English name; F5 searches.
    cx.fx.config->ThaiLanguage = false;
    typeAndLeave("C1"); // the frame is entered again from outside
    typeAndLeave("C1");
    EXPECT_EQ(fa->CustomerName->text(), "Somchai");
    EXPECT_FALSE(fa->BtSearchCustomer->isEnabled()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    fa->Customer->setFocus();
    EXPECT_TRUE(fa->BtSearchCustomer->isEnabled());
    QString dialogName;
    rec.operate([&](QDialog* d) {
        dialogName = d->objectName();
        return choose("C1")(d);
    });
    QTest::keyClick(fa->Customer, Qt::Key_F5);
    back();
    EXPECT_EQ(dialogName, "F_SearchCustomer");
}

TEST_F(CustomerFrameTest, SearchWithoutTheLinkUsesTheCompanySearchAndPassesBranchRule)
{
    const int id = cx.customer("DMDATA", "C1");
    for (const auto& [use, server] : {std::pair<QString, QString>{"y", cx.headServer}, {"Y", ""}, {"N", cx.headServer}}) {
        SCOPED_TRACE((use + "/" + server).toStdString());
        cx.link(use, cx.headName, server); // lower-case "y" or no server: link off
        fa->AllowBranch = true;
        ModalRecorder rec;
        bool allowBranch = false, includeBlocked = true;
        rec.operate([&](QDialog* d) {
            auto* dlg = static_cast<TF_SearchCustomer*>(d);
            allowBranch = dlg->AllowBranch;
            includeBlocked = dlg->IncludeBlocked;
            return choose("C1")(d);
        });
        fa->BtSearchCustomerClick(fa->BtSearchCustomer);
        back();
        ASSERT_EQ(rec.requests.size(), 1u);
        EXPECT_TRUE(allowBranch);
        EXPECT_FALSE(includeBlocked);
        EXPECT_EQ(F_SearchCustomer, nullptr);
        EXPECT_EQ(cx.echoes, 0);
        EXPECT_EQ(fa->Customer->text(), "C1");
        EXPECT_TRUE(fa->Customer->hasFocus());
        QTest::keyClick(fa->Customer, Qt::Key_Tab);
        EXPECT_EQ(boundId().toInt(), id);
    }
}

TEST_F(CustomerFrameTest, HeadOfficeConnectionParameters)
{
    cx.link("N", cx.headName, cx.headServer);
    fa->DBHead->Params = {"KEPT=1"};
    fa->DBHeadBeforeConnect(*fa->DBHead);
    EXPECT_EQ(fa->DBHead->Params, QStringList{"KEPT=1"}); // link off: as designed

    cx.linkOn();
    fa->DBHeadBeforeConnect(*fa->DBHead);
    const QStringList& p = fa->DBHead->Params;
    ASSERT_EQ(p.size(), 24);
    EXPECT_EQ(p[0], "DATABASE NAME=" + cx.headName);
    EXPECT_EQ(p[1], "SERVER NAME=" + cx.headServer);
    EXPECT_EQ(p[2], "USER NAME=" + Settings::get().dbUser);
    EXPECT_EQ(p[9], "DATE MODE=0");
    EXPECT_EQ(p[11], "MAX QUERY TIME=300");
    EXPECT_EQ(p[19], "ENABLE BCD=FALSE");
    EXPECT_EQ(p[21], "BLOBS TO CACHE=64");
    EXPECT_EQ(p[22], "BLOB SIZE=32");
    EXPECT_EQ(p[23], "PASSWORD=" + Settings::get().dbPassword);
}

TEST_F(CustomerFrameTest, OnlineSearchCopiesTheCustomerAndBindsTheLocalId)
{
    cx.linkOn();
    for (const char* pad : {"H-PAD1", "H-PAD2", "H-PAD3"}) // head-office ids differ from local ones
        cx.customer("HEADSEED", pad);
    const int headId = cx.customer("HEADSEED", "H1", {{"Name", QString::fromUtf8("ร้านหัวหิน")}});
    cx.customer("HEADSEED", "H2");
    cx.customer("DMDATA", "L1");
    cx.answerAt = 4; // the fourth ping is answered

    ModalRecorder rec;
    QString caption, alias;
    rec.operate(choose("H1", &caption, &alias));
    fa->Customer->setFocus();
    fa->BtSearchCustomerClick(fa->BtSearchCustomer);
    back();
    ASSERT_NE(F_SearchCustomerPos, nullptr);
    EXPECT_TRUE(F_SearchCustomerPos->Online);
    EXPECT_EQ(caption, OnlineCaption);
    EXPECT_EQ(alias, "DBHead");
    for (TQuery* q : {F_SearchCustomerPos->QNull, F_SearchCustomerPos->FaGetSalesman1->QSalesman,
                      F_SearchCustomerPos->FaSelectCustomerAttr1->QCusAttrGroup})
        EXPECT_EQ(q->DatabaseName, "DBHead");
    const int copied = local("H1");
    ASSERT_GT(copied, 0);
    EXPECT_NE(copied, headId);
    EXPECT_EQ(fa->Customer->text(), "H1");
    EXPECT_TRUE(fa->Customer->hasFocus());
    const int pingsAfterSearch = cx.echoes;
    QTest::keyClick(fa->Customer, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(boundId().toInt(), copied); // never the head office's id
    EXPECT_EQ(fa->CustomerName->text(), QString::fromUtf8("ร้านหัวหิน"));
    EXPECT_EQ(fa->QCustomer->FieldByName("Id").AsInteger(), copied);
    EXPECT_EQ(cx.echoes, pingsAfterSearch); // the code just copied is not copied again
    EXPECT_EQ(rec.requests.size(), 1u); // the search dialog, no message

    // A code typed while online is checked at the head office, then copied and bound locally.
    typeAndLeave("H2");
    EXPECT_GT(local("H2"), 0);
    EXPECT_EQ(boundId().toInt(), local("H2"));
    // A bill holding a local id shows that customer, not the head office's row
    // with the same id (H-PAD1).
    other->setFocus();
    hd->FieldByName("Customer").setAsInteger(local("L1"));
    EXPECT_EQ(fa->Customer->text(), "L1");

    // A code the head office does not know is refused by the lookup.
    typeAndLeave("L1");
    EXPECT_EQ(rec.requests.size(), 2u);
    EXPECT_TRUE(fa->Customer->hasFocus());
    EXPECT_EQ(boundId().toInt(), local("L1"));
}

TEST_F(CustomerFrameTest, SearchRunsOfflineWhenTheHeadOfficeDoesNotAnswerOrCannotBeOpened)
{
    const int id = cx.customer("DMDATA", "L1");
    cx.customer("HEADSEED", "L1");
    struct Case {
        const char* name;
        int answerAt;
        bool badDatabase;
        int pings;
    } cases[] = {{"no answer to 4 pings", 0, false, 4 + 3}, {"database cannot be opened", 1, true, 1 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cx.link("Y", c.badDatabase ? "NOSUCHDB" : cx.headName, cx.headServer);
        cx.answerAt = c.answerAt;
        cx.echoes = 0;
        ModalRecorder rec;
        QString caption, alias;
        rec.operate(choose("L1", &caption, &alias));
        fa->BtSearchCustomerClick(fa->BtSearchCustomer);
        back();
        ASSERT_EQ(rec.requests.size(), 1u); // the dialog only: no error box
        EXPECT_FALSE(F_SearchCustomerPos->Online);
        EXPECT_EQ(caption, OfflineCaption);
        EXPECT_EQ(alias, "DMDATA");
        EXPECT_EQ(fa->Customer->K_LookupDataBase, "DMDATA");
        EXPECT_EQ(cx.echoes, c.pings); // then the copy's own pings
        QTest::keyClick(fa->Customer, Qt::Key_Tab);
        EXPECT_EQ(boundId().toInt(), id);
    }
}
