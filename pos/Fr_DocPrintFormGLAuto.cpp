/*
 * Prints the accounting voucher for a document. The dialog reuses the document print dialog's
 * buttons and report engine, but hides its layout list and shows a heading instead. The
 * constructor points the inherited On* events at this class's handlers, so Display and Print both
 * go to PrintVoucher. PrintVoucher loads the fixed voucher layout, turns the print code into its
 * journal code and passes DocNo, DocYear and that code to the report as variables.
 */
#include "pos/Fr_DocPrintFormGLAuto.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "platform/report/LayoutFolder.h"

#include <QFile>
#include <QVBoxLayout>

TFrDocPrintFormGLAuto* FrDocPrintFormGLAuto = nullptr;

// Tests run in order and the first match wins, so PREPAID gives A-PAID and PRERCPT gives A-RCPT
// before the PR prefix can claim them for A-PURC. More traced cases: IV0012 gives A-SALE from its
// first two letters, and BANKTR05 gives A-BANK from its first six. A code already mapped, such as
// A-SALE, matches nothing and comes back unchanged, so mapping twice does no harm.
QString GLJournalCode(const QString& PrintCode)
{
    const QString c = PrintCode;
    const auto oneOf = [&](std::initializer_list<const char*> codes) {
        for (const char* x : codes)
            if (c == QLatin1String(x))
                return true;
        return false;
    };
    const auto startsWith = [&](int n, std::initializer_list<const char*> prefixes) {
        for (const char* x : prefixes)
            if (c.left(n) == QLatin1String(x))
                return true;
        return false;
    };
    if (oneOf({"ARRCPT", "PRERCPT", "MISCRCPT", "RCPTVEN"}))
        return "A-RCPT";
    if (oneOf({"APPAID", "PREPAID", "MISCPAID"}))
        return "A-PAID";
    if (startsWith(2, {"MR", "PC", "PR"}) || startsWith(3, {"VCN", "VDN"}) || c == "ACLUPAID")
        return "A-PURC";
    if (startsWith(2, {"IV", "SR"}) || startsWith(3, {"POS", "CCN", "CDN"}) || c == "ACLURCPT")
        return "A-SALE";
    if (startsWith(8, {"BANKCASH"}) || startsWith(6, {"BANKTR"})
        || oneOf({"RCCHQDP", "RCCHQCL", "RCCHQRD", "PDCHQDP", "PDCHQRD"}))
        return "A-BANK";
    return c;
}

TFrDocPrintFormGLAuto::TFrDocPrintFormGLAuto(QWidget* parent) : TFrDocPrintForm(parent)
{
    setObjectName("FrDocPrintFormGLAuto");
    resize(460, 130);
    SystemFormList->hide();
    Label1 = new QLabel(UserText("พิมพ์ใบบันทึกรายการบัญชี", "Print the accounting voucher"), this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPointSize(18);
    f.setBold(true);
    Label1->setFont(f);
    // The heading is inserted at the top of the dialog's layout with stretch 1.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Label1, 1);

    // These handlers are plain members that hide the base ones rather than override them. Only
    // rebinding the events makes the dialog call them, so Print runs PrintVoucher(2) instead of
    // the base's layout print.
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    BDisplayOnClick = [this](QObject* s) { BDisplayClick(s); };
    BPrintOnClick = [this](QObject* s) { BPrintClick(s); };
}

TFrDocPrintFormGLAuto::~TFrDocPrintFormGLAuto()
{
    // Clears the global only when it points at this dialog, so deleting another instance leaves it
    // alone.
    if (FrDocPrintFormGLAuto == this)
        FrDocPrintFormGLAuto = nullptr;
}

void TFrDocPrintFormGLAuto::FormShow(QObject*)
{
    PlaceTopRight();
    const bool thai = UserReadsThai();
    SetCaptions(thai);
    // In Thai the buttons keep their captions and the window has none.
    if (thai)
        setWindowTitle(QString());
    else
        setWindowTitle("Print Document");
    BDisplay->setFocus();
}

// Leaves Action as the caller set it and starts nothing afterwards, whereas the base close can go
// on to the voucher.
void TFrDocPrintFormGLAuto::FormClose(QObject*, TCloseAction&) {}

void TFrDocPrintFormGLAuto::BDisplayClick(QObject*)
{
    PrintVoucher(1);
}

void TFrDocPrintFormGLAuto::BPrintClick(QObject*)
{
    PrintVoucher(2);
}

void TFrDocPrintFormGLAuto::PrintVoucher(int Mode)
{
    const QString path = LayoutFilePath("Form_GLAuto.frf");
    // A missing layout stops here, before PrintCode or the report is touched.
    if (path.isEmpty() || !QFile::exists(path)) {
        Modal::ShowMessage(UserText("ไม่พบฟอร์ม บันทึกบัญชี", "No accounting voucher layout"));
        return;
    }
    // PrintCode is overwritten with its journal code, which the report reads. Because mapped codes
    // map to themselves, a second Display or Print sends the same code.
    PrintCode = GLJournalCode(PrintCode);
    // Clearing first drops whatever layout and variables the report held from an earlier run.
    frfReport->Clear();
    frfReport->PreviewButtons = pbZoom | pbPrint | pbFind | pbHelp | pbExit | pbPageSetup;
    frfReport->LoadFromFile(path);
    frfReport->Dictionary.SetVariable("DocNo", DocNo.trimmed());
    frfReport->Dictionary.SetVariable("DocYear", DocYear);
    frfReport->Dictionary.SetVariable("PrintCode", PrintCode.trimmed());
    // Preview is logged before the report is shown; any Mode other than 1 takes the print path.
    if (Mode == 1) {
        DM->AddUserLog(DM->FnPreview, 0, DocNo);
        frfReport->ShowReport(Printer(), this);
        return;
    }
    // If preparing fails, nothing is logged or sent to the printer.
    if (!frfReport->PrepareReport())
        return;
    DM->AddUserLog(DM->FnPrint, 0, DocNo);
    frfReport->PrintPreparedReport(Printer());
}
