#pragma once
#include "lookups/Fa_GetCompanyBank.h"
#include "lookups/Fa_GetCustomer.h"
#include "lookups/Fa_GetDate.h"
#include "lookups/Fa_GetDepartment.h"
#include "lookups/Fa_GetRemark.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_GetTaxCode.h"
#include "lookups/Fa_GetWarehouse.h"
#include "platform/db/TControlsHeld.h"
#include "platform/db/TQuery.h"
#include "platform/serial/TSerialPort.h"
#include "platform/ui/TCalcEdit.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBEditGrid.h"
#include "platform/ui/TDBLookupCombo.h"
#include "pos/Fr_Form.h"
#include "pos/Fr_POS_State.h"
#include "pos/U_PosCalc.h"
#include "pos/U_PosPayment.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

class TFieldLink;
class TFormPlacement;

// One column of the line grid as the form asks for it.
struct TPosGridColumn {
    QString FieldName;
    int Width = 0; // characters
    QString Title;
    QString ControlName; // the in-grid editor of the field; empty for none
    bool ReadOnly = false;
};

// The cash-sale form: one bill at a time, from the shift dialog through
// opening a bill by number (or numbering it at the save) to the next bill.
// Its kinds TFrPosService and TFrPosMisc differ only in their definitions;
// PosType, written by the program block before the form is shown, decides
// the rest.
//
// The work inside a bill lives in files by concern, all methods of this class:
//   Fr_POS.cpp        construction, captions, size, placement
//   Fr_POS_Bill.cpp   showing, new bill, opening a bill by number, keys, pages, closing
//   Fr_POS_Lines.cpp  the line grid: columns, its events, deleting a line
//   Fr_POS_Entry.cpp  the product entry of a line
//   Fr_POS_Checks.cpp the checks of a line's warehouse, lot, serial and quantity
//   Fr_POS_Search.cpp the searches opened from the line grid, the line memo
//   Fr_POS_Pricing.cpp line pricing, line amounts, bill totals
//   Fr_POS_Header.cpp the header fields' handlers
//   Fr_POS_Money.cpp  totals, payment and card slips
//   Fr_POS_Save.cpp   saving and printing the bill
class TFrPos : public TFrForm {
    Q_OBJECT
public:
    explicit TFrPos(QWidget* parent = nullptr);
    ~TFrPos() override;

    QString PosType;
    bool AllowZeroPrice = false;
    QString DocCode;

    // Header
    QWidget* PnHeader;
    QLabel* Label21;
    TDBEdit* PosNo; // not bound: the number typed, or the one given to a new bill
    QToolButton* BSearchPosNo;
    TFaGetDate* FaGetDate1;
    QPushButton* BShipTo;
    TFaGetCustomer* FaGetCustomer1;
    TFaGetSalesman* FaGetSalesman1;
    TFaGetWarehouse* FaGetWarehouse1;
    TFaGetTaxCode* FaGetTaxCode1;
    TFaGetDepartment* FaGetDepartment1;
    TFaGetRemark* FaGetRemark1;
    QLabel* LMainCurrency;
    TDBLookupCombo* MainCurrency;
    QLabel* LRate;
    TDBEdit* ERate;

    // Pages
    QTabWidget* PosPage;
    QWidget* SheetProduct;
    QWidget* SheetDiscount;
    QWidget* SheetReceipt;
    TDBEditGrid* DgDt;
    QLineEdit *ProductCode, *WhCode, *UnitName, *LotNoCode, *Serial, *Quantity, *GetDisc;
    // The in-grid editors by name, with their enter and exit handlers; the
    // column set of the current line declares them for its fields (SetGrid).
    // Bind handlers in the constructor: the grid takes them with the first column set.
    QHash<QString, TCellEditor> DgDtEditors;
    QLabel *Label11, *Label12, *Label13, *Label7;
    TDBEdit *DiscName1, *DiscName2, *DiscName3;
    TCalcEdit *DiscRate1, *DiscRate2, *DiscRate3;
    TCalcEdit *DiscAmt1, *DiscAmt2, *DiscAmt3;
    QLineEdit* SumDiscount;
    QGroupBox* BoxCash;
    QLabel *Label5, *Label3, *LCardAmount, *LBankAmount, *Label16;
    TCalcEdit *CashRcpt, *Coupon, *CardAmount, *BankAmount, *Change;
    QPushButton* BCreditCard;
    TFaGetCompanyBank* FaGetCompanyBank1;

    // Totals
    QWidget* PnTotal;
    QLineEdit* Total;
    QLabel *Label18, *NoTaxAmt, *Label17, *TaxAmt, *Label10, *AmountProduct, *Label20, *TaxTotal;
    QPushButton* BtDeleteLine;

    TFormPlacement* FpPosForm;

    // Data, all on the company connection
    TQuery* QHd;
    TDataSet* DHd; // the header's data source: QHd itself
    TUpdateSQL UHd; // QHd's update object; its statements come with the save
    TQuery* QDt;
    TDataSet* DDt; // the lines' data source: QDt itself
    TUpdateSQL UDt; // QDt's update object; its statements come with the save
    TQuery* QCreditcard;
    TDataSet* DCreditCard;
    TQuery* QMachineNo;
    TQuery* QPrint;       // the saved bill's printed flag, by its Id
    TQuery* QMarkPrinted; // writes it
    TSerialPort ComPort; // the cash drawer
    TQuery* QSerial;    // a serial number of the line's product
    TQuery* QChkOrder;  // sales-order back orders of a product up to a date
    QMenu* PopDetail;   // the grid's pop-up menu on the name column
    QAction* N1;        // its entry: the line memo

    // Line of QDt's statement that OpenBill rewrites for the kinds without a warehouse.
    static constexpr int QDtWarehouseLine = 12;
    static const char* const VersionTag;

    // Handlers (Fr_POS.cpp, Fr_POS_Bill.cpp)
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormResize(QObject* Sender);
    void ToolBar1Click(QObject* Sender);
    void AcNewExecute(QObject* Sender);
    void PosNoEnter(QObject* Sender);
    void PosNoExit(QObject* Sender);
    void PosNoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BSearchPosNoClick(QObject* Sender);
    void PosPageEnter(QObject* Sender);
    // Makes the page current; a focus on the page left goes to Control. False
    // when the control holding the focus refused to be left: its page stays.
    bool ShowPage(QWidget* Sheet, QWidget* Control);
    void PosPageChange(QObject* Sender);
    void QDtAfterOpen(TDataSet& DataSet);
    void AcPrintExecute(QObject* Sender);
    void RefreshScreen();
    void OpenBill(const QString& BillNo);

    // Line grid (Fr_POS_Lines.cpp)
    void SetDgDtColumn(QObject* Sender);
    void DgDtRowChanged(QObject* Sender);
    void SetGrid(const QString& FieldName, int Width, const QString& Title, const QString& ControlKind,
                 const QString& ControlName, bool ReadOnly);
    const QList<TPosGridColumn>& DgDtColumns() const { return m_dgDtColumns; }
    void DgDtEnter(QObject* Sender);
    void DgDtExit(QObject* Sender);
    void DgDtKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DgDtColEnter(QObject* Sender);
    void DgDtFieldChanged(QObject* Sender, TField* Field);
    // While held, a change of the line's quantity, price or discount only marks
    // the totals stale; the last release totals the line and the bill once.
    void HoldTotals() { ++m_totalsHeld; }
    void ReleaseTotals();
    // The line, the bill and the payment totalled after a priced field changed.
    void TotalLine();
    void QDtAfterDelete(TDataSet& DataSet);
    void BtDeleteLineClick(QObject* Sender);

    // Product entry (Fr_POS_Entry.cpp)
    void ProductCodeEnter(QObject* Sender);
    void ProductCodeExit(QObject* Sender);
    void AssignProduct(const QString& Code);

    // Searches from the line grid's cells and the line memo (Fr_POS_Search.cpp)
    void ProductCodeCustomDlg(QObject* Sender);
    void WhCodeCustomDlg(QObject* Sender);
    void LotNoCodeCustomDlg(QObject* Sender);
    void UnitNameCustomDlg(QObject* Sender);
    void N1Click(QObject* Sender);
    // F5 in the grid: the search of the current column.
    void DgDtSearchKey();
    // Enters each code into a line of its own, as if typed; the codes refused
    // are reported and leave no line.
    void AddPickedProducts(const QStringList& Codes);

    // Cell checks (Fr_POS_Checks.cpp)
    void WhCodeEnter(QObject* Sender);
    void LotNoCodeEnter(QObject* Sender);
    void SerialEnter(QObject* Sender);
    void UnitNameEnter(QObject* Sender);
    void WhCodeExit(QObject* Sender);
    void LotNoCodeExit(QObject* Sender);
    void SerialExit(QObject* Sender);
    // The stock check of the current line's quantity.
    void QuantityExit(QObject* Sender);
    // A typed quantity, price or discount that cannot be read, or whose line
    // or bill would not come to finite amounts within the columns, is refused
    // (KogError::Refused) before anything is computed from it.
    void CheckTypedLineValue(TField& Field, const QString& Text);

    // Line pricing, line amounts and bill totals (Fr_POS_Pricing.cpp)
    void ApplyPriceAndDiscount(bool SameProduct);
    void CalculateDtRecord(QObject* Sender);
    double GetPrice(int ProductId, int UnitId, int PriceType);
    // Exit of the in-grid unit editor UnitName.
    void FrPOS(QObject* Sender);
    // The amount after the three end-of-bill discounts; writes the amounts of
    // the discounts given by rate.
    double CalDiscount(double Amount);
    PosVat BillVat() const;
    // Writes an amount, its row put into edit first, only when the field is empty
    // or holds another value: each write redraws what shows the field.
    static void SetIfChanged(TField& f, double v);

    // Header fields (Fr_POS_Header.cpp)
    void FaGetCustomer1CustomerEnter(QObject* Sender);
    void FaGetCustomer1CustomerExit(QObject* Sender);
    void FaGetCustomer1BtSearchCustomerClick(QObject* Sender);
    void FaGetWarehouse1WarehouseExit(QObject* Sender);
    void FaGetTaxCode1ListTaxCodeExit(QObject* Sender);
    void FaGetTaxCode1ListTaxCodeCloseUp(QObject* Sender);
    void FaGetDate1DocDateExit(QObject* Sender);
    bool BillDateAllowsSave();
    void FaGetDepartment1DepartmentExit(QObject* Sender);
    void BShipToClick(QObject* Sender);
    void GetDiscExit(QObject* Sender);
    // A typed line discount as the percent rule (SalePercentDisc) stores it.
    QString PercentRuled(const QString& Discount) const;

    // Totals, payment and card slips (Fr_POS_Money.cpp)
    // Every handler that changes what the bill is made of (its lines, the
    // end-of-bill discounts, the customer, the tax) ends here: the bill is
    // totalled again and the change and the save action follow the new total.
    void InputsChanged();
    void CalculateAll();
    void GoToPayment();
    void ReceiptChange(QObject* Sender);
    // The cash F9 filled in follows what is left to pay until the cashier types one.
    bool m_cashFilled = false;
    bool m_showingPage = false; // a page shown by a key, not by its tab
    void FillCash();
    void BankAmountExit(QObject* Sender);
    void BoxCashEnter(QObject* Sender);
    void BCreditCardClick(QObject* Sender);
    void MainCurrencyCloseUp(QObject* Sender);
    // The payment as the edits and the card slips hold it now.
    PosPaymentIn PaymentFigures() const;
    // For the save, which checks again what the save action's state says:
    // the payment covers the bill, the change is within the cash and the user
    // holds the right for the kind of bill.
    bool PaymentAllowsSave() const;
    // The bill's card amount equals the slips' total, to the satang.
    bool CardAmountMatchesSlips() const;
    void OpenCardSlips(int RcptDocId);
    // F10 while the bill cannot be saved yet: the status bar says why.
    void TellWhySaveIsOff();

    // Saving and printing (Fr_POS_Save.cpp)
    void AcSaveExecute(QObject* Sender);
    void PrintDocument(const QString& DocNo, int DocYear, const QString& DocCode);
    // True when the bill may be saved; otherwise it has shown what is missing.
    bool CheckComplete();

    // The bill number as it is looked up: trimmed and right-justified to the
    // document length. Empty with tooLong set when it does not fit.
    QString JustifiedBillNo(const QString& typed, bool* tooLong = nullptr) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeader();
    void BuildPages();
    void BuildTotals();
    void BuildQueries();
    void BindHeaderHandlers();
    void ApplyDgDtColumns();
    void ShowPrintAction(bool on);
    void SetCustomerFrameEnabled(bool on);
    void ClearCustomer();
    void FocusCustomer();
    void FocusChanged(QWidget* old, QWidget* now);
    void ShowTotal();
    // The row of the bill's own customer, for its price level and discount.
    const TQuery* BillCustomerRow();
    // The lines take the bill's tax rate as a line priced under it would;
    // false when the bill has no line.
    bool LinesFollowBillRate();
    void WirePayment();
    void ShowChange();
    void PaymentFocusChanged(QWidget* old, QWidget* now);
    bool ShowShiftDialog();
    void WirePricing();
    TCalcEdit* DiscRate(int Index) const;
    TCalcEdit* DiscAmt(int Index) const;
    // What the end-of-bill discounts reduce, as the bill was last totalled.
    double m_endDiscountBase = 0;
    bool m_mixedBill = false; // taxable and untaxed lines: no end discount can be typed
    // Whether the current line's amounts, and the bill's lines together, fit
    // the columns with Value in place of the line's Field (Quantity, Price or
    // Discount); OutOfRange: its discount would take off more than the line's
    // amount, or add to it.
    enum class TLineFit { Fits, TooLarge, OutOfRange };
    TLineFit LineFitsWith(const QString& Field, const QVariant& Value);
    int m_totalsHeld = 0;
    bool m_totalsStale = false;
    // Each line's amounts as CalculateAll last left them, by the line's bookmark
    // and stamp, with what they were worked out under: a line nobody wrote
    // since is not worked out again at every scan.
    struct TTotalledLine {
        quint64 Stamp = 0;
        PosLineAmounts Held;
        bool FractionMode = false;
        int Product = 0;
        double StockFraction = 0;
    };
    struct TTotalledLines {
        bool Known = false;
        PosVat Vat;
        int SearchProductNo = 0;
        QString DisplayFraction;
        QHash<TBookmark, TTotalledLine> Lines;
    };
    TTotalledLines m_totalled;

    // Saving (Fr_POS_Save.cpp)
    struct TSavedBill {
        int Id = 0;
        QString No;
        int Year = 0;
    };
    void BuildSaveQueries();
    // The save of AcSaveExecute, whose errors until the commit reach the
    // cashier in the program's words (ReportSaveError).
    void SaveBill();
    TSavedBill WriteBill();
    // Where the save stands: an error while Committing leaves it unknown
    // whether the bill is stored (a reply lost at the commit).
    enum class TSaveStage { Checking, Writing, Committing, Stored };
    TSaveStage m_saveStage = TSaveStage::Checking;
    // Every save attempt writes a token of its own with the header; after an
    // error at the commit the next save first looks for it (m_pendingToken),
    // so that a bill stored by then is never stored twice.
    QString m_saveToken;
    QString m_pendingToken;
    bool TookStoredAttempt();
    void ReportSaveError(const std::exception& e, bool InDoubt);
    // What failed once the bill was stored: the cashier is told it is saved.
    void ReportAfterStored(const QString& BillNo, const std::exception& e);
    // The next bill after a stored one; a failure is told as after a stored bill.
    void StartNextBill(const QString& SavedNo);
    QString m_storedNo; // the stored bill's number once the save reached Stored
    void AfterCommit(const TSavedBill& Bill);
    // The receipt or the documents of the saved bill, still on the form.
    void PrintSavedBill(const TSavedBill& Bill);
    void ReportAfterSaveError(const TSavedBill& Bill, const std::exception& e);
    void MarkPrinted(int BillId, const QString& BillNo);
    // After a save refused because another terminal changed the bill: says so
    // and shows the bill as stored, or starts over when it is cancelled.
    void ShowStoredBill();
    // A transfer without its bank code: told, and the cursor in the bank code.
    void RefuseMissingBank();
    int m_printBillId = 0; // the bill PrintDocument marks when it was printed
    // The saved bill's controls, held by the save until the next bill has
    // closed its data sets (AcNewExecute).
    TControlsHeld m_savedBillControls;

    // Line entry and its checks
    void BindLineGrid();
    void BindGridSearches();
    void ClearLineProduct();
    // A code that names nothing: told, and the line left as it was.
    void RefuseUnknownCode(const QString& Code);
    QString LineProductCode() const;
    bool m_productCodeUnknown = false;
    QString m_productCodeRefusal; // shown by the product cell entered next
    // The line and code of the product cell as the cashier entered it, or as
    // the picks of a search left it: leaving the cell with that code, nothing
    // typed or scanned into it, is no entry.
    void HoldProductCode();
    bool ProductCodeHeld() const;
    TBookmark m_heldCodeLine = 0;
    QString m_heldCode;
    bool m_productCodeTyped = false;
    void ShowLineStock();
    bool CheckLineStock();
    bool QuantityCellExit();
    QString LineProductNegative();
    // Each returns false when the typed value was refused: the cell keeps the focus.
    bool CheckWarehouseCell();
    bool CheckLotCell();
    bool CheckSerialCell();
    TQuery* m_qLotProducts;
    TQuery* m_qProductNegative;
    QVariant m_quantityOnEnter;

    QList<TPosGridColumn> m_dgDtColumns;
    QList<TPosGridColumn> m_appliedDgDtColumns; // what the grid shows now
    bool m_dgDtColumnsBound = false;
    TFieldLink* m_totalLink;
    TFieldLink* m_changeLink = nullptr;
};

class TFrPosService : public TFrPos {
    Q_OBJECT
public:
    explicit TFrPosService(QWidget* parent = nullptr);
};

class TFrPosMisc : public TFrPosService {
    Q_OBJECT
public:
    explicit TFrPosMisc(QWidget* parent = nullptr);
};

extern TFrPos* FrPos;
extern TFrPosService* FrPosService;
extern TFrPosMisc* FrPosMisc;
