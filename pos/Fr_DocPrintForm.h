#pragma once
#include "platform/db/TQuery.h"
#include "platform/report/TfrReport.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBGrid.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <memory>

class QPrinter;

// The document print dialog: lists the layouts registered in SystemForm for a
// print code and previews or prints the chosen one for a document, through
// the report engine or, for layout names holding "fr3", the print-form
// library. Closing it opens the accounting voucher when the company's
// configuration row has AutoGenGL = "Y".
//
// Callers use the one global dialog:
//     if (!FrDocPrintForm) FrDocPrintForm = new TFrDocPrintForm();
//     FrDocPrintForm->DocNo = no; FrDocPrintForm->DocYear = year; FrDocPrintForm->PrintCode = code;
//     FrDocPrintForm->ShowModal();
//     if (FrDocPrintForm->Printed) ...
// or ShowDocPrintForm(no, year, code), which does just that. The dialog is
// hidden on close and kept; DM and DmConfig must exist while it is shown.
class TFrDocPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TFrDocPrintForm(QWidget* parent = nullptr);
    ~TFrDocPrintForm() override;

    // Set by the caller before showing.
    QString DocNo;
    int DocYear = 0;
    QString PrintCode;
    // True when something was printed during the last showing: the report
    // was prepared and sent to the printer, or the library reported success.
    bool Printed = false;

    TDBGrid* SystemFormList;
    QPushButton* BDisplay;
    QPushButton* BPrint;
    QPushButton* BSetPrinter;
    QPushButton* BExit;
    QMenu* PopupMenu1;
    QAction* MnShowFormName;
    TQuery* QSystemForm;
    TfrReport* frfReport;
    TKeyPreview* KeyPreview;

    // Events bound to the handlers below; the voucher dialog rebinds them.
    std::function<void(QObject*)> OnShow;
    std::function<void(QObject*, TCloseAction&)> OnClose;
    std::function<void(QObject*)> BDisplayOnClick;
    std::function<void(QObject*)> BPrintOnClick;

    int ShowModal() { return Modal::ShowModal(this); }

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BDisplayClick(QObject* Sender);
    void BPrintClick(QObject* Sender);
    void BSetPrinterClick(QObject* Sender);
    void BExitClick(QObject* Sender);
    void SystemFormListDblClick(QObject* Sender);
    void MnShowFormNameClick(QObject* Sender);

    // Renders the current layout with the report engine: Mode 1 preview, 2 print.
    void PrintWithReport(int Mode);
    // Opens the current layout for design in the print-form library, after a
    // message naming the database and the layout. No control calls it.
    void DesignForm();

    // The printer the dialog prints on; the printer setup changes it.
    QPrinter& Printer();

    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    // Captions and hints of the current language (the voucher dialog has its own).
    void SetCaptions(bool thai);
    void PlaceTopRight();
    // The layout file of FrfName inside the layout folder; "" after the
    // "layout not defined" message when it is missing or outside the folder.
    QString FindLayout(const QString& FrfName);

private:
    void PrintCurrent(bool print);
    bool RunDataProcedure();
    bool HasCurrent() const { return QSystemForm->Active() && !QSystemForm->IsEmpty(); }

    std::unique_ptr<QPrinter> m_printer;
    bool m_closing = false;
};

extern TFrDocPrintForm* FrDocPrintForm;
// The number of layouts listed at the last showing.
extern int FormCount;

// Creates FrDocPrintForm on first use, shows it for the document and returns
// Printed.
bool ShowDocPrintForm(const QString& DocNo, int DocYear, const QString& PrintCode);

// The version tag after the window caption.
inline const char* const kDocPrintVersion = "MFG18.06.14";
