// Every window of the program speaks its user's language: an English user
// meets no Thai caption, title, button, tab, column title or tip, and a Thai
// user no English one. What shows the shop's data (names, codes, amounts)
// is the data's and is not looked at.
#include "LineFixture.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/Fr_ShowError.h"
#include "lookups/U_SearchCustomerPos.h"
#include "lookups/Fr_PreviewDetailMfg.h"
#include "lookups/Fr_SearchBarCode.h"
#include "lookups/Fr_SearchCompanyBank.h"
#include "lookups/Fr_SearchCustomerPosHd.h"
#include "lookups/Fr_SearchLotNo.h"
#include "lookups/Fr_SearchMisc.h"
#include "lookups/Fr_SearchPosNo.h"
#include "lookups/Fr_SearchProdMemo.h"
#include "lookups/Fr_SearchProductServiceMulSelect.h"
#include "lookups/Fr_SearchUnit.h"
#include "lookups/U_SearchLotShowOnHand.h"
#include "lookups/U_SearchMisc.h"
#include "lookups/U_SearchProduct.h"
#include "lookups/U_SearchProductUnits.h"
#include "lookups/U_SearchSalesman.h"
#include "lookups/U_SearchWareHouse.h"
#include "lookups/U_SearchWareHouseOnHand.h"
#include "pos/Fr_CancelPOS.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_MemoLine.h"
#include "pos/Fr_PosFullTran.h"
#include "pos/Fr_PosFullTran2.h"
#include "pos/Fr_PosMachineNo.h"
#include "pos/Fr_PosShiftNo.h"
#include "pos/Fr_SearchPosMachineNo.h"
#include "pos/Fr_ShipAddress.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns true at the first UTF-16 code unit from 0x0E01 to 0x0E5B inclusive. An empty string is
// false, and so is "Cash sale".
bool hasThai(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B)
            return true;
    return false;
}

// A text of the program's own in English: a word of letters that is no code,
// unit or name a Thai user reads in English too.
bool looksEnglish(const QString& s)
{
    static const QStringList readAlike = {"OK", "F3", "F5", "F7", "F8", "F9", "F10", "F12", "Lot", "No", "Serial",
                                          "VAT", "Ctrl", "Esc", "Enter", "Charge", "BarCode", "PDF", "Tax", "ID"};
    // A word is a run of two or more ASCII letters, so digits and single letters never count. In
    // "F5 Save" the only word is "Save".
    static const QRegularExpression word(R"([A-Za-z]{2,})");
    // Any such character makes the whole text non-English here, even when it also holds English
    // words.
    if (hasThai(s))
        return false;
    // Returns true at the first word not found in readAlike, compared case-insensitively. "VAT ID"
    // holds only listed words and gives false, as does a text of digits alone.
    for (auto m = word.globalMatch(s); m.hasNext();) {
        const QString w = m.next().captured();
        if (!readAlike.contains(w, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The program's own texts on a window: what its controls are called, never
// what they hold.
QStringList chromeOf(QWidget* window)
{
    // The title goes in unfiltered. An empty title is flagged by neither language check.
    QStringList texts{window->windowTitle()};
    // Skips texts that are empty or only whitespace.
    const auto add = [&texts](const QString& t) {
        if (!t.trimmed().isEmpty())
            texts << t;
    };
    // findChildren searches the whole tree, so nested controls count too. isVisibleTo drops
    // controls that stay hidden while the window shows.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        add(w->toolTip());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title());
        // Every tab's text is read, including the tabs whose pages are not current.
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i));
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Labels that show a looked-up name or the company are data.
            const QString n = l->objectName();
            // The skip goes by object name alone. A label named "CustName" is not read, while one
            // named "lblCust" is.
            if (!n.endsWith("Name") && !n.startsWith("StatusPanel") && !n.endsWith("Desc"))
                add(l->text());
        }
        // Only views that have a model are read. Hidden columns are skipped, and each header is
        // read with headerData's default role.
        if (auto* v = qobject_cast<QTableView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (!v->isColumnHidden(c))
                    add(v->model()->headerData(c, Qt::Horizontal).toString());
    }
    return texts;
}

// The fixture's show<> builds the sale and service forms, which need a document kind.
struct UserLanguage : ::testing::Test {
    LineFixture fx;

    // For a Thai user, collects texts that look English; for an English user, texts holding any
    // Thai character. Duplicates are removed, so a caption repeated on many controls is reported
    // once. An empty result means the window passes.
    QStringList wrong(QWidget* window, bool thai)
    {
        QStringList out;
        for (QString t : chromeOf(window)) {
            // The home currency's name is the shop's own.
            t.remove(DM->MainCurrencyName.trimmed());
            if (thai ? looksEnglish(t) : hasThai(t))
                out << t;
        }
        out.removeDuplicates();
        return out;
    }
};

} // namespace

// Each window is built after the language is set, so whatever it reads from the configuration
// while being made or shown sees that language. It is then shown, given a chance to handle its
// events, and checked.
TEST_F(UserLanguage, EveryWindowSpeaksItsUsersLanguage)
{
    using Maker = std::function<QWidget*()>;
    // Each maker returns a new widget owned by the caller. For the two fixture forms, release()
    // hands the form over so that the loop's unique_ptr deletes it.
    const std::vector<std::pair<const char*, Maker>> windows = {
        {"sale form", [this] { return fx.show<TFrPos>("P").release(); }},
        {"service form", [this] { return fx.show<TFrPosService>("S").release(); }},
        {"shift dialog", [] { return new TFrPosShiftNo(); }},
        {"card slips", [] { return new TFrCreditCardInfo(); }},
        {"line memo", [] { return new TFrMemoLine(); }},
        {"ship-to address", [] { return new TFrShipAddress(); }},
        {"terminal setup", [] { return new TFrPosMachineNo(); }},
        {"terminal search", [] { return new TFrSearchMachineNo(); }},
        {"cancellation", [] { return new TFrCancelPos(); }},
        {"full tax invoice", [] { return new TFrPosFullTran(); }},
        {"full tax invoice 2", [] { return new TFrPosFullTran2(); }},
        {"document print", [] { return new TFrDocPrintForm(); }},
        {"error dialog", [] { return new TFrShowError(); }},
        {"bill search", [] { return new TFrSearchPos(); }},
        {"bank search", [] { return new TFrSearchCompanyBank(); }},
        {"product search", [] { return new TF_SearchProduct(); }},
        {"product units search", [] { return new TF_SearchProductUnits(); }},
        {"bar code search", [] { return new TFrSearchBarCode(); }},
        {"multi-select search", [] { return new TFrSearchProductServiceMulSelect(); }},
        {"lot search", [] { return new TFrSearchLotNo(); }},
        {"lot on hand", [] { return new TF_SearchLotShowOnHand(); }},
        {"unit search", [] { return new TFrSearchUnit(); }},
        {"warehouse search", [] { return new TF_SearchWareHouse(); }},
        {"warehouse on hand", [] { return new TF_SearchWareHouseOnHand(); }},
        {"salesman search", [] { return new TF_SearchSalesman(); }},
        {"misc search", [] { return new TF_SearchMisc(); }},
        {"misc code search", [] { return new TFrSearchMisc(); }},
        {"memo search", [] { return new TFrSearchProdMemo(); }},
        {"customer search", [] { return new TF_SearchCustomerPos(); }},
        {"customer bills", [] { return new TFrSearchCustomerPosHd(); }},
        {"work-order preview", [] { return new TFrPreviewDetailMfg(); }},
    };
    // All windows are checked for a Thai user first and then for an English user. SCOPED_TRACE
    // names the window and language on any failure.
    for (const bool thai : {true, false}) {
        for (const auto& [what, make] : windows) {
            SCOPED_TRACE(std::string(what) + (thai ? " for a Thai user" : " for an English user"));
            DmConfig->ThaiLanguage = thai;
            // The menu's caption comes from the configuration in the user's language.
            DmConfig->MenuCaption = thai ? QString::fromUtf8("ขายสินค้าหน้าร้าน") : "Cash sale";
            // The unique_ptr deletes the window at the end of each pass, after it has been hidden.
            std::unique_ptr<QWidget> w(make());
            w->show();
            // Lets queued show, layout and polish events run before the texts are read.
            QApplication::processEvents();
            // Comparing with an empty list makes a failure print the offending texts.
            EXPECT_EQ(wrong(w.get(), thai), QStringList());
            w->hide();
        }
    }
    // The last pass left the configuration in English, so Thai is set again for the tests that
    // follow.
    DmConfig->ThaiLanguage = true;
}
