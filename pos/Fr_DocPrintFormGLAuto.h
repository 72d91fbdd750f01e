#pragma once
#include "pos/Fr_DocPrintForm.h"

#include <QLabel>

// The journal code of a document's print code: the voucher series the
// accounting voucher of that document belongs to; a code of no series stays
// as it is. Comparisons are case-sensitive.
QString GLJournalCode(const QString& PrintCode);

// The accounting-voucher print that follows the document print dialog when
// the configuration asks for it: the fixed layout "Form_GLAuto.frf" for the
// document under its journal code, previewed or printed. It has no layout
// list, and closing it opens nothing further.
class TFrDocPrintFormGLAuto : public TFrDocPrintForm {
    Q_OBJECT
public:
    explicit TFrDocPrintFormGLAuto(QWidget* parent = nullptr);
    ~TFrDocPrintFormGLAuto() override;

    QLabel* Label1;

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void BDisplayClick(QObject* Sender);
    void BPrintClick(QObject* Sender);
    // Mode 1 preview, 2 print.
    void PrintVoucher(int Mode);
};

extern TFrDocPrintFormGLAuto* FrDocPrintFormGLAuto;
