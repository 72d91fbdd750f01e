#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_Form.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TFaGetProvince;
class TFrSearchCustomerPosHd;

// The bill tables a full tax invoice works on: the sale's PosHd/PosDt, or the
// second pair PosHeader/PosDetail. Only these two are ever written into SQL.
struct TFullTaxTables {
    QString Header;       // PosHd or PosHeader
    QString Detail;       // PosDt or PosDetail
    QString DetailKey;    // the detail's column holding the header's Id
    bool CustomerInner;   // the bill is read inner-joined with its customer
};

// The full tax invoice of a saved cash bill (program mode 4 on PosHd/PosDt):
// a bill is loaded by its number, the buyer's name, address, tax number and
// branch are filled in or looked up, and printing gives the bill its FullTaxNo
// from the numbering the first time and reuses it afterwards.
class TFrPosFullTran : public TFrForm {
    Q_OBJECT
public:
    explicit TFrPosFullTran(QWidget* parent = nullptr);
    ~TFrPosFullTran() override;

    QString DocCode;          // written by the program block: "POS-X1" / "POS-X2"
    bool IsNewFullTax = true; // the loaded bill has no FullTaxNo yet

    QLabel* Label1;
    TDBEdit* EdShotNo;
    QToolButton* BSearchShotNo;
    QLabel *Label2, *Label3;
    QLineEdit *PosDate, *Total;
    QLabel *Label4, *Label5, *Label6, *Label8, *Label9, *Label10;
    TDBEdit* TaxCustomer;
    TDBEdit* CustomerName;
    QToolButton* BSearchName;
    TDBEdit *ShipAddr1, *ShipAddr2, *ShipAddr3;
    TFaGetProvince* FaGetProvince1;
    TDBEdit *ShipZipCode, *ShipPhone;
    TDBCheckBox* BranchHead;
    TDBEdit* BranchCode;
    QGroupBox* GroupBox1;
    TDBGrid* DgDt;

    TQuery* QHd; // the bill with its customer, edited in the cache
    TUpdateSQL UHd;
    TQuery* QDt; // its lines, read-only

    void FormShow(QObject* Sender);
    void AcNewExecute(QObject* Sender);
    void EdShotNoExit(QObject* Sender);
    void EdShotNoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BSearchShotNoClick(QObject* Sender);
    void CustomerNameKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BSearchNameClick(QObject* Sender);
    void BranchHeadClick(QObject* Sender);
    void AcPrintExecute(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Handlers a descendant rebinds (its own bill and buyer searches).
    std::function<void(QObject*)> OnSearchShotNo;
    std::function<void(QObject*)> OnSearchName;

    // The numbering series of a full tax invoice: the document code, or with
    // the monthly series the trimmed code followed by the month "01".."12".
    static QString FullTaxSeries(const QString& DocCode, bool Monthly, const QDate& BillDate);

    // The widest text each buyer column takes, and the label that names it.
    struct TColumnWidth {
        const char* Field;
        int Width;
        const char* Label;
        const char* English;
    };
    static const QList<TColumnWidth>& BuyerWidths();

protected:
    // Builds every statement over the given tables; the descendant calls it again.
    void UseTables(const TFullTaxTables& Tables);
    // Opens the buyer search kept in Global (made on first use) and copies the
    // chosen buyer into the bill.
    template <class TSearch>
    void SearchBuyer(TSearch*& Global)
    {
        if (!BillLoaded())
            return;
        if (!Global)
            Global = new TSearch(this);
        Global->PurgeTable.clear();
        Global->KeyField = "CustomerName";
        if (Modal::ShowModal(Global) == mrOk)
            CopyBuyer(*Global);
    }
    void CopyBuyer(const TFrSearchCustomerPosHd& Search);
    // A number chosen in a bill search goes into the number edit.
    void TakeSearchedNumber(const QString& number);
    bool BillLoaded() const;

private:
    void LoadBill(const QString& number);
    void TakeBranchOfNewestBill();
    bool IsCombinedInvoice(const QString& fullTaxNo);
    bool BuyerFitsColumns();
    // False when another terminal changed the bill since it was loaded: nothing
    // is stored, the clerk is told and sees the bill as stored (or a new form).
    bool StoreInvoice(const QString& series);
    // Throws TRowChanged when the bill was numbered or cancelled meanwhile.
    void ClaimFullTaxNo(const QString& number);
    void ShowStoredBill();
    void ShowCancelled(const QString& reason);
    void SetBillControls(bool loaded);
    void ShowBillTotals();
    void RunSchemaScript();

    TFullTaxTables m_tables;
    QStringList m_claimSql;
    bool m_schemaDone = false;
    bool m_exiting = false;
};

extern TFrPosFullTran* FrPosFullTran;
