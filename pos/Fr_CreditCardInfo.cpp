/*
 * Edits the card slips of one receipt in a grid bound to QCreditCard, whose rows stay as cached
 * edits until SaveCardSlips applies them. OpenCardSlips loads the card types and the receipt's
 * slips and masks any stored card number. The grid's cell editors fill a slip's card type from
 * QGetCardId, and they work out the charge and total from the amount and the rate. Every change to
 * the rows recalculates TotalRcpt, TotalAmount and the grid footers. OK checks each row, deleting
 * blank ones, before closing with mrOk. UpdateSlipEditors locks a slip whose Deposit is "Y" and
 * keeps the flag that GetCardCodeExit reads.
 */
#include "pos/Fr_CreditCardInfo.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/db/TControlsHeld.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"
#include "pos/U_PosPayment.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

// The one shared dialog; the destructor clears it only when it points at that instance.
TFrCreditCardInfo* FrCreditCardInfo = nullptr;

namespace {

// Shared by the check in BOkClick and the error thrown from SaveCardSlips, so both say the same
// thing.
QString incomplete()
{
    return UserText("ป้อนรายละเอียดบัตรเครดิตไม่ครบ", "The card slip is not complete");
}

// Shared by the per-cell check in GetRcptExit and the check over every row in BOkClick.
QString negative()
{
    return UserText("จำนวนเงิน อัตรา Charge และ Charge ต้องไม่ติดลบ",
                    "The amount, the charge rate and the charge cannot be negative");
}

// A prefix only: BOkClick appends the trimmed card code that matched no card type.
QString unknownCard()
{
    return UserText("ไม่พบชนิดบัตร ", "No such card type: ");
}

// A null figure counts as 0, so an empty cell neither breaks a sum nor counts as negative.
double amountOf(const TField& f)
{
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// The row's figures as they stand, empty ones as 0.
struct SlipRow {
    QString code, cardNo, slipNo;
    double rcpt = 0, rate = 0, charge = 0, amount = 0;
    bool hasCard = false, hasRcpt = false, hasAmount = false;

    // Reads the dataset's current record, so the caller must move the cursor to the row first.
    // hasCard needs a CreditCard id above 0. hasRcpt and hasAmount tell an empty cell from a typed
    // 0, which the amounts read through amountOf cannot.
    explicit SlipRow(const TDataSet& q)
    {
        code = q.FieldByName("cardcode").AsString();
        cardNo = q.FieldByName("CardNo").AsString();
        slipNo = q.FieldByName("SlipNo").AsString();
        rcpt = amountOf(q.FieldByName("CardRcpt"));
        rate = amountOf(q.FieldByName("CardRate"));
        charge = amountOf(q.FieldByName("CardCharge"));
        amount = amountOf(q.FieldByName("CardAmount"));
        const TField& card = q.FieldByName("CreditCard");
        hasCard = !card.IsNull() && card.AsInteger() > 0;
        hasRcpt = !q.FieldByName("CardRcpt").IsNull();
        hasAmount = !q.FieldByName("CardAmount").IsNull();
    }
    // ClassifySlip judges the row from its code, card number, slip number, amount received and
    // total; rate and charge play no part in it.
    SlipFill fill() const { return ClassifySlip(code, cardNo, slipNo, rcpt, amount); }
    // Any one of the four figures below 0 makes the slip negative; empty figures count as 0 here.
    bool negative() const { return rcpt < 0 || rate < 0 || charge < 0 || amount < 0; }
};

// Right-aligned and hidden until the grid places it over a cell as that column's editor.
QLineEdit* amountEditor(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->hide();
    return e;
}

} // namespace

TFrCreditCardInfo::TFrCreditCardInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrCreditCardInfo");
    setWindowTitle(UserText("รายละเอียดบัตรเครดิต", "Card slips"));

    // QCard feeds the card-type drop-down; QGetCardId looks up the one type whose code matches
    // what was typed.
    QCard = new TQuery("DMDATA", {"SELECT id, cardcode, cardname FROM creditcard ORDER BY cardcode"}, this);
    QCard->Name = "QCard";
    QGetCardId = new TQuery("DMDATA", {"SELECT id, cardcode, cardname, charge FROM creditcard",
                                       "WHERE cardcode = :getcode"}, this);
    QGetCardId->Name = "QGetCardId";

    // The inner join leaves out any slip whose CreditCard matches no card type.
    QCreditCard = new TQuery("DMDATA",
                             {"SELECT C.Id, C.RcptType, C.RcptDocId, C.RcptRecNo, C.CreditCard, C.CardNo, C.SlipNo,",
                              "  C.VerifyCode, C.Deposit, C.CardRcpt, C.CardRate, C.CardCharge, C.CardAmount,",
                              "  K.cardcode, K.cardname, K.charge",
                              "FROM creditcardinfo C",
                              "INNER JOIN creditcard K ON (K.id = C.CreditCard)",
                              "WHERE C.RcptType = :typeid AND C.RcptDocId = :docid",
                              "ORDER BY C.RcptRecNo"},
                             this);
    QCreditCard->Name = "QCreditCard";
    // With cached updates, edits live in memory across showings, and only ApplyUpdates in
    // SaveCardSlips writes them through UCreditCard's three statements.
    QCreditCard->CachedUpdates = true;
    UCreditCard.InsertSQL = {
        "INSERT INTO creditcardinfo (RcptType, RcptDocId, RcptRecNo, CreditCard, CardNo, SlipNo, VerifyCode,",
        "  Deposit, CardRcpt, CardRate, CardCharge, CardAmount)",
        "VALUES (:RcptType, :RcptDocId, :RcptRecNo, :CreditCard, :CardNo, :SlipNo, :VerifyCode,",
        "  :Deposit, :CardRcpt, :CardRate, :CardCharge, :CardAmount)"};
    // Modify and delete find the row by its old Id; insert leaves Id for the database to assign.
    UCreditCard.ModifySQL = {
        "UPDATE creditcardinfo SET RcptType = :RcptType, RcptDocId = :RcptDocId, RcptRecNo = :RcptRecNo,",
        "  CreditCard = :CreditCard, CardNo = :CardNo, SlipNo = :SlipNo, VerifyCode = :VerifyCode,",
        "  Deposit = :Deposit, CardRcpt = :CardRcpt, CardRate = :CardRate, CardCharge = :CardCharge,",
        "  CardAmount = :CardAmount",
        "WHERE Id = :OLD_Id"};
    UCreditCard.DeleteSQL = {"DELETE FROM creditcardinfo WHERE Id = :OLD_Id"};
    QCreditCard->UpdateObject = &UCreditCard;
    // The totals are the slips' as they stand, whatever changed them: a row
    // typed, deleted, cancelled by Escape, or the slips of another receipt.
    const auto follow = [this] { CalcCardTotals(); };
    connect(QCreditCard, &TDataSet::DataChanged, this, follow);
    connect(QCreditCard, &TDataSet::RecordChanged, this, follow);
    connect(QCreditCard, &TDataSet::RowInserted, this, follow);
    connect(QCreditCard, &TDataSet::RowRemoved, this, follow);
    connect(QCreditCard, &TDataSet::RowsAppended, this, follow);
    connect(QCreditCard, &TDataSet::FieldChanged, this, follow);

    CardData = new TDBEditGrid(this);
    CardData->setObjectName("CardData");
    // Enter moves to the next column, which is why none of the buttons below may take Enter as a
    // default.
    CardData->EnterAsTab = true;
    CardData->SetShowFooter(true);
    // The card code's cell leaves room for the drop-down's arrow beside six letters.
    CardData->SetColumns({{"cardcode", 9, UserText("ชนิดบัตร", "Card type")},
                          {"CardNo", 20, UserText("หมายเลขบัตร", "Card number")},
                          {"SlipNo", 15, UserText("เลขสลิป", "Slip no.")},
                          {"VerifyCode", 10, UserText("เลขที่อนุมัติ", "Approval no.")},
                          {"CardRcpt", 10, UserText("จำนวนเงิน", "Amount")},
                          {"CardRate", 13, UserText("ค่าธรรมเนียม(%)", "Charge(%)")},
                          {"CardCharge", 14, UserText("ค่าธรรมเนียม(บาท)", "Charge(Baht)")},
                          {"CardAmount", 10, UserText("รวมเงิน", "Total")}});
    CardData->SetDataSet(QCreditCard);

    GetCardCode = new TDBLookupCombo(this);
    GetCardCode->setObjectName("GetCardCode");
    // Editable but with no inserting, so a typed code never adds a list entry; GetCardCodeExit
    // resolves whatever was typed.
    GetCardCode->setEditable(true);
    GetCardCode->setInsertPolicy(QComboBox::NoInsert);
    GetCardCode->LookupField = "id";
    GetCardCode->LookupDisplay = "cardcode;cardname";
    GetCardCode->setToolTip(UserText("กรุณาเลือกชนิดบัตรเครดิต", "Choose the card type"));
    // Codes are upper-cased as they are typed, before the exact-match lookup in GetCardCodeExit.
    SetCharCaseUpper(GetCardCode->lineEdit());
    GetCardCode->SetLookupSource(QCard);
    // The drop-down names its two columns; the list is rebuilt on every reopen.
    connect(QCard, &TDataSet::DataChanged, GetCardCode, [this] {
        GetCardCode->model()->setHeaderData(0, Qt::Horizontal, UserText("รหัสบัตร", "Card code"));
        GetCardCode->model()->setHeaderData(1, Qt::Horizontal, UserText("ชื่อบัตร", "Card name"));
    });
    if (auto* v = qobject_cast<QTableView*>(GetCardCode->view())) {
        v->horizontalHeader()->show();
        v->horizontalHeader()->setStretchLastSection(true);
        v->setMinimumWidth(260); // code and name side by side, wider than the cell
    }
    GetCardCode->hide();

    GetRcpt = amountEditor(this, "GetRcpt");
    GetRate = amountEditor(this, "GetRate");
    GetCharge = amountEditor(this, "GetCharge");
    GetAmount = amountEditor(this, "GetAmount");
    // CardAmount has no exit handler and cannot be typed: GetRcptExit is the only place it is
    // computed.
    GetAmount->setReadOnly(true);

    // The card code's exit never refuses the cell, so an unknown code is caught only at OK or at
    // the save.
    CardData->SetEditor("cardcode", {GetCardCode, nullptr, [this](QObject* s, bool&) { GetCardCodeExit(s); }});
    // One handler serves amount, rate and charge, and it tells them apart by Sender.
    const auto amountExit = [this](QObject* s, bool& accept) { GetRcptExit(s, accept); };
    CardData->SetEditor("CardRcpt", {GetRcpt, nullptr, amountExit});
    CardData->SetEditor("CardRate", {GetRate, nullptr, amountExit});
    CardData->SetEditor("CardCharge", {GetCharge, nullptr, amountExit});
    CardData->SetEditor("CardAmount", {GetAmount, nullptr, nullptr});
    CardData->OnEnter = [this](QObject* s) { CardDataEnter(s); };
    CardData->OnRowChanged = [this](QObject* s) { CardDataRowChanged(s); };
    CardData->OnFieldChanged = [this](QObject* s, TField* f) { CardDataFieldChanged(s, f); };

    // Alt+O in either language: the cashier's hand knows it.
    BOk = new QPushButton("&OK", this);
    BOk->setObjectName("BOk");
    BClear = new QPushButton(UserText("&ลบทุกรายการ", "Delete &all"), this);
    BClear->setObjectName("BClear");
    BDelLine = new QPushButton(UserText("&ลบเฉพาะรายการ", "&Delete line"), this);
    BDelLine->setObjectName("BDelLine");
    // Enter belongs to the grid (next column), never to a default button.
    for (QPushButton* b : {BOk, BClear, BDelLine}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(BOk); });
    connect(BClear, &QPushButton::clicked, this, [this] { BClearClick(BClear); });
    connect(BDelLine, &QPushButton::clicked, this, [this] { BDelLineClick(BDelLine); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BClear);
    buttons->addWidget(BDelLine);
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    auto* v = new QVBoxLayout(this);
    v->addWidget(CardData, 1);
    v->addLayout(buttons);
    // A starting size only; FormShow widens the grid and fits the dialog around it.
    resize(760, 260);
}

TFrCreditCardInfo::~TFrCreditCardInfo()
{
    if (FrCreditCardInfo == this)
        FrCreditCardInfo = nullptr;
}

void TFrCreditCardInfo::reject()
{
    // Closing without OK keeps the edits but tells the caller nothing changed.
    done(mrCancel);
}

void TFrCreditCardInfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show the program asks for runs FormShow; a spontaneous one from the window system
    // does not rerun the placing and loading.
    if (!e->spontaneous())
        FormShow(this);
}

void TFrCreditCardInfo::FormShow(QObject*)
{
    // Every column and its footer in view, without scrolling sideways.
    CardData->setMinimumWidth(CardData->horizontalHeader()->length() + CardData->verticalHeader()->width()
                              + 2 * CardData->frameWidth() + CardData->verticalScrollBar()->sizeHint().width());
    adjustSize();
    // Top-right corner: on a 1920-wide screen a 780-wide frame lands at x 1140, y 0.
    if (QScreen* s = screen())
        move(s->geometry().width() - frameGeometry().width(), 0);
    // Slips the sale form already opened for this bill stay as cached; only a showing with nothing
    // open loads them, for RcptType and RcptDocId as they stand.
    if (!QCard->Active())
        OpenCardSlips();
    focusCardCode();
}

void TFrCreditCardInfo::focusCardCode()
{
    // With every slip gone the grid has no cell to type in: start a blank slip,
    // as opening the slips of a bill without any does.
    if (QCreditCard->Active() && QCreditCard->IsEmpty())
        QCreditCard->Edit();
    // Focus first, then the active field, so the cursor lands in the card-code cell of the current
    // row.
    CardData->setFocus();
    CardData->SetActiveField("cardcode");
}

void TFrCreditCardInfo::OpenCardSlips()
{
    // Reopening QCard picks up card types added since the last bill; the constructor's DataChanged
    // connection renames the drop-down's columns again.
    QCard->Close();
    QCard->Open();
    QCreditCard->Close();
    // Closing drops every cached edit of the previous receipt that was never applied.
    QCreditCard->ParamByName("typeid").setValue(RcptType);
    QCreditCard->ParamByName("docid").setValue(RcptDocId);
    QCreditCard->Open();
    {
        // Numbers stored in full before they were masked are shown masked, and
        // the next save of the bill stores them so.
        TControlsHeld held(*QCreditCard);
        // Record numbers run from 1 here, unlike the 0-based rows that RowValue reads in
        // CalcCardTotals.
        for (int r = 1; r <= QCreditCard->RecordCount(); ++r) {
            QCreditCard->setRecNo(r);
            TField& no = QCreditCard->FieldByName("CardNo");
            const QString masked = MaskCardNo(no.AsString());
            if (masked != no.AsString()) {
                // Posting the masked number marks the row changed in the cache, so the next
                // SaveCardSlips writes the masked form over the stored one.
                QCreditCard->Edit();
                no.setAsString(masked);
                QCreditCard->Post();
            }
        }
        QCreditCard->First();
        held.Release();
    }
    // The dataset is left in edit state, ready for typing in the first slip.
    QCreditCard->Edit();
    UpdateSlipEditors();
}

void TFrCreditCardInfo::CloseCardSlips()
{
    QCreditCard->Close();
}

void TFrCreditCardInfo::CalcCardTotals()
{
    // Both totals start at 0, so a closed dataset shows 0 in both footers.
    TotalRcpt = 0;
    TotalAmount = 0;
    if (QCreditCard->Active()) {
        // Read row by row without moving the cursor, so a slip being edited keeps its state.
        const int rcpt = QCreditCard->FieldByName("CardRcpt").Index();
        const int amount = QCreditCard->FieldByName("CardAmount").Index();
        for (int r = 0; r < QCreditCard->RecordCount(); ++r) {
            // An empty cell's value converts to 0, so it adds nothing to either total.
            TotalRcpt += QCreditCard->RowValue(r, rcpt).toDouble();
            TotalAmount += QCreditCard->RowValue(r, amount).toDouble();
        }
    }
    // Plain decimals: a slip total of 1e15 reads "1000000000000000", never "1e+15".
    CardData->SetFooterValue("CardRcpt", NumberText::ShortestText(TotalRcpt));
    CardData->SetFooterValue("CardAmount", NumberText::ShortestText(TotalAmount));
}

void TFrCreditCardInfo::GetCardCodeExit(QObject*)
{
    // Edit comes first so the card fields can be written even when the row was only being browsed.
    QCreditCard->Edit();
    QGetCardId->Close();
    // Spaces around the typed code are dropped before the exact-match lookup.
    QGetCardId->ParamByName("getcode").setValue(GetCardCode->currentText().trimmed());
    QGetCardId->Open();
    // An unknown code clears the row's card id, name and rate; OK then reports an unknown card
    // type, and the save throws unless the row is blank.
    if (QGetCardId->IsEmpty()) {
        QCreditCard->FieldByName("CreditCard").Clear();
        QCreditCard->FieldByName("cardname").Clear();
        QCreditCard->FieldByName("CardRate").Clear();
    } else if (!slipLocked()) {
        QCreditCard->FieldByName("CreditCard").setValue(QGetCardId->FieldByName("id").Value());
        QCreditCard->FieldByName("cardname").setValue(QGetCardId->FieldByName("cardname").Value());
        QCreditCard->FieldByName("CardRate").setValue(QGetCardId->FieldByName("charge").Value());
    }
    QGetCardId->Close();
}

void TFrCreditCardInfo::GetRcptExit(QObject* Sender, bool& Accept)
{
    // Any sender that is neither GetRate nor GetCharge is taken as the amount received.
    const QString field = Sender == GetRate ? "CardRate" : Sender == GetCharge ? "CardCharge" : "CardRcpt";
    // A negative figure keeps the cursor in its cell, and nothing is recalculated.
    if (amountOf(QCreditCard->FieldByName(field)) < 0) {
        Accept = false;
        Modal::MessageDlg(negative(), MsgIcon::Warning, mbOK);
        return;
    }
    QCreditCard->Edit();
    TField& charge = QCreditCard->FieldByName("CardCharge");
    const double rcpt = amountOf(QCreditCard->FieldByName("CardRcpt"));
    const double rate = amountOf(QCreditCard->FieldByName("CardRate"));
    // With no rate, a charge typed by hand stands; SlipCharge is given the current charge as well
    // as the amount and the rate.
    if (rate > 0)
        charge.setAsFloat(SlipCharge(rcpt, rate, amountOf(charge)));
    // Total = charge + amount received: 1000 received with a 30 charge gives 1030, whatever the
    // rate.
    QCreditCard->FieldByName("CardAmount").setAsFloat(amountOf(charge) + rcpt);
}

void TFrCreditCardInfo::BClearClick(QObject*)
{
    if (QCreditCard->Active()) {
        TControlsHeld held(*QCreditCard);
        QCreditCard->First();
        // Each Delete removes the current row and leaves the cursor on another, so the loop runs
        // until none remain; the deletions reach the database only at the next save.
        while (!QCreditCard->IsEmpty())
            QCreditCard->Delete();
        held.Release();
    }
    focusCardCode();
}

void TFrCreditCardInfo::BDelLineClick(QObject*)
{
    // Only the current row goes; if it was the last, focusCardCode starts a blank slip.
    if (QCreditCard->Active() && !QCreditCard->IsEmpty())
        QCreditCard->Delete();
    focusCardCode();
}

void TFrCreditCardInfo::BOkClick(QObject*)
{
    // A cell still being typed in is taken (and checked) first.
    if (!CardData->CommitPendingEdit())
        return;
    QString problem;
    {
        TControlsHeld held(*QCreditCard);
        // Bookmarked so that, after the walk, the cursor returns to the slip the cashier was on,
        // unless that row was deleted as blank.
        const TBookmark current = QCreditCard->GetBookmark();
        int row = 1;
        // RecordCount is read again on each pass because Delete shrinks it. After a deletion the
        // same number holds the next slip, which is why the loop continues without moving on.
        while (row <= QCreditCard->RecordCount()) {
            QCreditCard->setRecNo(row);
            const SlipRow slip(*QCreditCard);
            const SlipFill fill = slip.fill();
            if (fill == SlipFill::Empty) {
                QCreditCard->Delete();
                continue;
            }
            // Checked in order: incomplete, then negative, then unknown card. The first problem
            // ends the walk, and the cursor goes back to the bookmarked slip, not to the failing
            // row.
            if (fill == SlipFill::Incomplete)
                problem = incomplete();
            else if (slip.negative())
                problem = negative();
            else if (!slip.hasCard)
                problem = unknownCard() + slip.code.trimmed();
            if (!problem.isEmpty())
                break;
            ++row;
        }
        if (current && QCreditCard->BookmarkValid(current))
            QCreditCard->GotoBookmark(current);
        held.Release();
    }
    if (!problem.isEmpty()) {
        Modal::MessageDlg(problem, MsgIcon::Warning, mbOK);
        return;
    }
    // Blank rows are now gone from the cache, and the remaining slips are still unsaved.
    done(mrOk);
}

void TFrCreditCardInfo::CardDataEnter(QObject*)
{
    UpdateSlipEditors();
}

void TFrCreditCardInfo::CardDataRowChanged(QObject*)
{
    UpdateSlipEditors();
}

void TFrCreditCardInfo::CardDataFieldChanged(QObject*, TField* Field)
{
    // A card number is masked as soon as it is typed, so a full number never stays in the cache.
    if (Field && Field->FieldName.compare("CardNo", Qt::CaseInsensitive) == 0) {
        const QString masked = MaskCardNo(Field->AsString());
        if (masked != Field->AsString())
            Field->setAsString(masked);
    }
    UpdateSlipEditors();
}

void TFrCreditCardInfo::UpdateSlipEditors()
{
    // Locking needs a current row whose Deposit is exactly "Y"; with the dataset closed or empty,
    // every column is editable. Card number, slip number and approval number stay editable even on
    // a locked slip.
    const bool locked = QCreditCard->Active() && !QCreditCard->IsEmpty()
                        && QCreditCard->FieldByName("Deposit").AsString() == u"Y";
    m_slipLocked = locked;
    for (const char* f : {"cardcode", "CardRcpt", "CardRate", "CardCharge"})
        CardData->SetColumnReadOnly(f, locked);
    GetCardCode->lineEdit()->setReadOnly(locked);
    for (QLineEdit* e : {GetRcpt, GetRate, GetCharge})
        e->setReadOnly(locked);
}

void TFrCreditCardInfo::SaveCardSlips()
{
    if (!QCreditCard->Active())
        return;
    {
        TControlsHeld held(*QCreditCard);
        // n counts kept slips only, so RcptRecNo runs without gaps: for rows blank, A and B, A
        // gets 1 and B gets 2.
        int n = 0;
        int row = 1;
        while (row <= QCreditCard->RecordCount()) {
            QCreditCard->setRecNo(row);
            const SlipRow slip(*QCreditCard);
            // The slip number in the error counts rows still present after earlier blanks were
            // dropped. Rows before it are already posted in the cache, but nothing is applied.
            if (!slip.hasCard || !slip.hasRcpt || !slip.hasAmount) {
                // A blank row is nothing to keep; a row with something in it is
                // never thrown away behind the cashier's back.
                if (slip.fill() != SlipFill::Empty)
                    throw KogError(incomplete()
                                   + UserText(" (บัตรรายการที่ %1)", " (slip %1)").arg(row));
                QCreditCard->Delete();
                continue;
            }
            QCreditCard->Edit();
            ++n;
            QCreditCard->FieldByName("RcptRecNo").setValue(n);
            // Every kept slip takes the current receipt's type and id, whatever it was loaded
            // with.
            QCreditCard->FieldByName("RcptType").setValue(RcptType);
            QCreditCard->FieldByName("RcptDocId").setValue(RcptDocId);
            TField& deposit = QCreditCard->FieldByName("Deposit");
            // A blank Deposit is stored as "N", which UpdateSlipEditors treats as not locked.
            if (deposit.AsString().trimmed().isEmpty())
                deposit.setAsString("N");
            TField& cardNo = QCreditCard->FieldByName("CardNo");
            const QString masked = MaskCardNo(cardNo.AsString());
            if (masked != cardNo.AsString())
                cardNo.setAsString(masked);
            QCreditCard->Post();
            ++row;
        }
        held.Release();
    }
    // Writes the cached inserts, changes and deletions through UCreditCard.
    QCreditCard->ApplyUpdates();
}
