/*
 * Offers the print layouts listed in SystemForm for one print code, then previews or prints the
 * chosen one for DocNo and DocYear. ShowDocPrintForm sets those fields and shows the dialog
 * modally. FormShow loads the layouts, and an empty list cancels the dialog. Layout names
 * containing "fr3" go to PrintFormLibrary; any other layout is loaded into frfReport after an
 * optional stored procedure prepares its data. Every close goes through done, which runs FormClose
 * once; when the config's AutoGenGL is "Y", that opens the GL voucher dialog for the same
 * document.
 */
#include "pos/Fr_DocPrintForm.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Params.h"
#include "core/U_ReportFunctions.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/db/TStoredProc.h"
#include "platform/printform/PrintFormLibrary.h"
#include "platform/report/LayoutFolder.h"
#include "pos/Fr_DocPrintFormGLAuto.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TFrDocPrintForm* FrDocPrintForm = nullptr;
// Number of layouts found for the print code, 0 until FormShow finds any; with exactly 1, printing
// closes the dialog.
int FormCount = 0;

namespace {
const char* const kNoLayout = "ยังไม่ได้กำหนดรูปแบบเอกสาร เพื่อพิมพ์";

// Run outside any transaction, at the first showing on a connection (and
// after a schema change on it): it only adds what an older database lacks.
const char* const kSchemaScript =
    "{IF NO COLUMN SystemForm.ShowPrintPreview} ALTER TABLE SystemForm ADD ShowPrintPreview CHAR(1)\n"
    "/\n"
    "UPDATE SystemForm SET ShowPrintPreview = 'N' WHERE ShowPrintPreview IS NULL OR TRIM(ShowPrintPreview) = ''\n"
    "/\n";
} // namespace

TFrDocPrintForm::TFrDocPrintForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrDocPrintForm");
    // Title bar with only a close button: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(520, 320);
    QFont f = font();
    f.setPointSize(11);
    setFont(f);

    // Both sides are trimmed before the compare, so padding in FormCode or in PrintCode does not
    // stop a match.
    QSystemForm = new TQuery("DMDATA",
                             {"SELECT FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode, DocParaName,",
                              "       ShowPrintPreview",
                              "FROM SystemForm",
                              "WHERE TRIM(FormCode) = :PrintCode",
                              "ORDER BY FormOrderNo"},
                             this);
    QSystemForm->Name = "QSystemForm";

    SystemFormList = new TDBGrid(this);
    SystemFormList->setObjectName("SystemFormList");
    SystemFormList->SetDataSet(QSystemForm);
    SystemFormList->AddColumn("FormDesc", 420, UserText("กรุณาเลือกฟอร์มที่ต้องการพิมพ์", "Choose the form to print"));
    SystemFormList->setToolTip(UserText("คลิ๊กฟอร์มที่จะพิมพ์", "Click the form to print"));
    SystemFormList->setContextMenuPolicy(Qt::CustomContextMenu);
    SystemFormList->horizontalHeader()->setStretchLastSection(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    MnShowFormName = PopupMenu1->addAction(UserText("แสดงชื่อฟอร์ม.frf", "Show the layout's file name"));
    MnShowFormName->setObjectName("MnShowFormName");

    BDisplay = new QPushButton(this);
    BDisplay->setObjectName("BDisplay");
    BPrint = new QPushButton(this);
    BPrint->setObjectName("BPrint");
    BSetPrinter = new QPushButton(this);
    BSetPrinter->setObjectName("BSetPrinter");
    BExit = new QPushButton(this);
    BExit->setObjectName("BExit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BDisplay, BPrint, BSetPrinter, BExit}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(38);
        buttons->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(SystemFormList, 1);
    v->addLayout(buttons);

    frfReport = new TfrReport(this);
    frfReport->setObjectName("frfReport");
    frfReport->DatabaseName = "DMDATA";
    // The report functions are registered once, for the whole life of the dialog's report.
    RegisterReportUserFunctions(frfReport->Functions);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };

    // Clicks go through BDisplayOnClick and BPrintOnClick, so Enter and a double-click in the list
    // take the same path as the Print button.
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    BDisplayOnClick = [this](QObject* s) { BDisplayClick(s); };
    BPrintOnClick = [this](QObject* s) { BPrintClick(s); };
    connect(BDisplay, &QPushButton::clicked, this, [this] { BDisplayOnClick(BDisplay); });
    connect(BPrint, &QPushButton::clicked, this, [this] { BPrintOnClick(BPrint); });
    connect(BSetPrinter, &QPushButton::clicked, this, [this] { BSetPrinterClick(BSetPrinter); });
    connect(BExit, &QPushButton::clicked, this, [this] { BExitClick(BExit); });
    connect(MnShowFormName, &QAction::triggered, this, [this] { MnShowFormNameClick(MnShowFormName); });
    connect(SystemFormList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(SystemFormList->viewport()->mapToGlobal(p)); });
    SystemFormList->OnDblClick = [this](QObject* s) { SystemFormListDblClick(s); };

    // Thai captions to begin with; FormShow switches them to the user's language at each showing.
    SetCaptions(true);
}

TFrDocPrintForm::~TFrDocPrintForm()
{
    if (FrDocPrintForm == this)
        FrDocPrintForm = nullptr;
}

void TFrDocPrintForm::SetCaptions(bool thai)
{
    struct Caption {
        QPushButton* button;
        const char* thaiText;
        const char* thaiHint;
        const char* englishText;
        const char* englishHint;
    };
    const Caption captions[] = {
        {BDisplay, "แสดง", "แสดงเอกสารบนจอภาพ", "Preview", "Display Document To Screen"},
        {BPrint, "พิมพ์", "พิมพ์เอกสารทางเครื่องพิมพ์", "Print", "Print Document To Printer"},
        {BSetPrinter, "กำหนดเครื่องพิมพ์", "กำหนดเครื่องพิมพ์", "Set Printer", "Setup Printer"},
        {BExit, "ไม่พิมพ์", "ยกเลิก หรือ ไม่ต้องการพิมพ์", "Cancel", "Cancel or don't want to print"},
    };
    for (const Caption& c : captions) {
        c.button->setText(UserText(c.thaiText, c.englishText, thai));
        c.button->setToolTip(UserText(c.thaiHint, c.englishHint, thai));
    }
    // thai decides which text of each pair UserText returns for the captions, the hints and the
    // title.
    setWindowTitle(UserText("พิมพ์เอกสาร", "Print Document", thai) + " " + kDocPrintVersion);
}

void TFrDocPrintForm::PlaceTopRight()
{
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // right() is the last pixel column, hence the +1: with an available width of 1920 (right
        // 1919), a 520-wide frame goes to x 1400 and ends at 1919.
        move(avail.right() - frameGeometry().width() + 1, avail.top());
    }
}

void TFrDocPrintForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Cleared at each showing so that showing can be closed once.
    m_closing = false;
    if (OnShow)
        OnShow(this);
}

void TFrDocPrintForm::FormShow(QObject*)
{
    // Reset first, so a showing that finds no layout leaves FormCount 0 and Printed false.
    FormCount = 0;
    PlaceTopRight();
    Printed = false;
    SetCaptions(UserReadsThai());

    // The list is closed before the script may alter SystemForm, then reopened for the new code.
    QSystemForm->Close();
    TDatabase::ByAlias("DMDATA").ExecScriptOnce(kSchemaScript);
    QSystemForm->ParamByName("PrintCode").setAsString(PrintCode.trimmed());
    QSystemForm->Open();
    if (QSystemForm->IsEmpty()) {
        // Closing inside the show would leave a modal loop running on a hidden window.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                done(mrCancel);
        });
        return;
    }
    FormCount = QSystemForm->RecordCount();
    QSystemForm->First();
    SystemFormList->setFocus();
}

void TFrDocPrintForm::reject()
{
    done(mrCancel);
}

void TFrDocPrintForm::done(int r)
{
    // A second call, such as from PrintWithReport after the list closed it, returns at once, and
    // FormClose runs only once per showing.
    if (m_closing)
        return;
    m_closing = true;
    // Hidden first: the voucher that may follow takes the dialog's place, and
    // an error on the way there cannot leave the dialog open and unclosable.
    QDialog::done(r);
    // FormClose ignores the action it is given.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
}

void TFrDocPrintForm::FormClose(QObject*, TCloseAction&)
{
    QSystemForm->Close();
    // Without a data module, closing the list is all that happens.
    if (!DM)
        return;
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    if (DM->QConfig->FieldByName("AutoGenGL").AsString() != "Y")
        return;
    // The voucher dialog is created on first use, kept, and given this document's number, year and
    // print code.
    if (!FrDocPrintFormGLAuto)
        FrDocPrintFormGLAuto = new TFrDocPrintFormGLAuto();
    FrDocPrintFormGLAuto->DocNo = DocNo;
    FrDocPrintFormGLAuto->DocYear = DocYear;
    FrDocPrintFormGLAuto->PrintCode = PrintCode;
    FrDocPrintFormGLAuto->ShowModal();
}

void TFrDocPrintForm::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        done(mrCancel);
        return;
    }
    // Escape works anywhere in the dialog; Enter and F11 act only while the layout list is shown
    // and has the focus.
    if (!SystemFormList->isVisible() || !SystemFormList->hasFocus())
        return;
    if (IsEnterKey(Key)) {
        Key = 0;
        BPrintOnClick(SystemFormList);
    } else if (Key == Qt::Key_F11) {
        Key = 0;
        if (HasCurrent())
            Modal::ShowMessage(QSystemForm->FieldByName("FrfName").AsString());
    }
}

void TFrDocPrintForm::SystemFormListDblClick(QObject* Sender)
{
    BPrintOnClick(Sender);
}

void TFrDocPrintForm::MnShowFormNameClick(QObject*)
{
    if (HasCurrent())
        Modal::ShowMessage(QSystemForm->FieldByName("FrfName").AsString());
}

void TFrDocPrintForm::BDisplayClick(QObject*)
{
    PrintCurrent(false);
}

void TFrDocPrintForm::BPrintClick(QObject*)
{
    PrintCurrent(true);
}

void TFrDocPrintForm::BExitClick(QObject*)
{
    done(mrCancel);
}

QPrinter& TFrDocPrintForm::Printer()
{
    // Created on first use and kept, so settings chosen through BSetPrinter carry over to later
    // previews and prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TFrDocPrintForm::BSetPrinterClick(QObject*)
{
    QPrintDialog dialog(&Printer(), this);
    Modal::ShowModal(&dialog);
}

QString TFrDocPrintForm::FindLayout(const QString& FrfName)
{
    const QString path = LayoutFilePath(FrfName);
    // An empty path or a missing file shows the message and returns an empty path, and every
    // caller then stops.
    if (path.isEmpty() || !QFile::exists(path)) {
        Modal::ShowMessage(UserText(kNoLayout, "No document layout is set up for printing"));
        return QString();
    }
    return path;
}

void TFrDocPrintForm::PrintCurrent(bool print)
{
    if (!HasCurrent())
        return;
    const QString frf = QSystemForm->FieldByName("FrfName").AsString();
    // Any name that does not contain "fr3" goes to frfReport: mode 2 prints, mode 1 previews.
    if (!frf.contains("fr3")) {
        PrintWithReport(print ? 2 : 1);
        return;
    }
    if (FindLayout(frf).isEmpty())
        return;
    bool ok = false;
    try {
        ok = PrintFormLibrary::DllPrintForm(ParamStr(3), frf, DmConfig ? DmConfig->UserCode.trimmed() : QString(),
                                            DocNo.trimmed(), print ? 1 : 0, 1);
    } catch (const KogError& e) {
        // A library error is shown as a warning and leaves Printed as it was.
        Modal::MessageDlg(e.message(), MsgIcon::Warning, mbOK);
        return;
    }
    // Only a print that the library reports as done sets Printed; a preview never does.
    if (print && ok)
        Printed = true;
}

bool TFrDocPrintForm::RunDataProcedure()
{
    const QString name = QSystemForm->FieldByName("SpName").AsString().trimmed();
    // With no procedure named there is nothing to prepare, and printing goes on.
    if (name.isEmpty())
        return true;
    // The name comes from a table: only a procedure the data layer knows by it runs.
    static const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
    // A name such as "sp_doc; DROP" fails the pattern before the registry is even asked.
    if (!identifier.match(name).hasMatch() || !TStoredProc::IsRegistered(name)) {
        Modal::MessageDlg(UserText("ไม่รู้จักขั้นตอนเตรียมข้อมูล \"%1\" ของฟอร์มนี้ จึงไม่พิมพ์",
                                   "The data procedure \"%1\" of this layout is not known; nothing was printed.")
                              .arg(name),
                          MsgIcon::Warning, mbOK);
        return false;
    }
    TStoredProc Sp_Execute("DMDATA", name);
    // The procedure receives the document number, the year and the layout's DocCode under these
    // parameter names.
    Sp_Execute.ParamByName("@No").setAsString(DocNo);
    Sp_Execute.ParamByName("@DocYear").setAsInteger(DocYear);
    Sp_Execute.ParamByName("@DocCode").setAsString(QSystemForm->FieldByName("DocCode").AsString());
    Sp_Execute.ExecProc();
    return true;
}

void TFrDocPrintForm::PrintWithReport(int Mode)
{
    if (!HasCurrent())
        return;
    const QString path = FindLayout(QSystemForm->FieldByName("FrfName").AsString());
    if (path.isEmpty() || !RunDataProcedure())
        return;
    frfReport->Clear();
    // With ShowPrintPreview "Y", the preview also offers printing and page setup; otherwise it can
    // only be viewed.
    frfReport->PreviewButtons = QSystemForm->FieldByName("ShowPrintPreview").AsString() == "Y"
                                    ? pbZoom | pbPrint | pbFind | pbHelp | pbExit | pbPageSetup
                                    : pbZoom | pbFind | pbHelp | pbExit;
    frfReport->LoadFromFile(path);
    frfReport->Dictionary.SetVariable("DocNo", DocNo.trimmed());
    frfReport->Dictionary.SetVariable("UserCode", DmConfig ? DmConfig->UserCode.trimmed() : QString());
    // A preview is logged and shown, and Printed is left unchanged.
    if (Mode == 1) {
        DM->AddUserLog(DM->FnPreview, 0, DocNo);
        frfReport->ShowReport(Printer(), this);
        return;
    }
    // If preparing fails, nothing is logged or printed.
    if (!frfReport->PrepareReport())
        return;
    DM->AddUserLog(DM->FnPrint, 0, DocNo);
    frfReport->PrintPreparedReport(Printer());
    Printed = true;
    const bool autoClose = DmConfig && DmConfig->DatabaseName.trimmed().toUpper() == "VEK_OS";
    // The dialog closes after printing when there is only one layout, or when the database is
    // named VEK_OS (trimmed, any case); otherwise it stays open for another layout.
    if (FormCount == 1 || autoClose)
        done(mrOk);
}

void TFrDocPrintForm::DesignForm()
{
    if (!HasCurrent())
        return;
    const QString frf = QSystemForm->FieldByName("FrfName").AsString();
    // Shows the library path and layout name before the designer opens on them.
    Modal::ShowMessage(ParamStr(3) + " -> " + frf);
    try {
        PrintFormLibrary::DllDesignForm(ParamStr(3), frf);
    } catch (const KogError& e) {
        Modal::MessageDlg(e.message(), MsgIcon::Warning, mbOK);
    }
}

// One dialog, created on first use and reused. The return is true only if something went to the
// printer during this showing, and false when no layout was found.
bool ShowDocPrintForm(const QString& DocNo, int DocYear, const QString& PrintCode)
{
    if (!FrDocPrintForm)
        FrDocPrintForm = new TFrDocPrintForm();
    FrDocPrintForm->DocNo = DocNo;
    FrDocPrintForm->DocYear = DocYear;
    FrDocPrintForm->PrintCode = PrintCode;
    FrDocPrintForm->ShowModal();
    return FrDocPrintForm->Printed;
}
