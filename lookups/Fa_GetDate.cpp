/*
 * Shows a date edit in one row and checks its date each time the edit is left, putting the
 * server's date in place of a date the data module refuses.
 */
#include "lookups/Fa_GetDate.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "platform/ui/Modal.h"

TFaGetDate::TFaGetDate(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetDate");
    Label1 = new QLabel(UserText("วันที่", "Date"), this);
    DocDate = new TDBDateEdit(this);
    DocDate->setObjectName("DocDate");
    LayOutFrameRow(this, {Label1, DocDate});
    DocDate->OnExit = [this](QObject* s) { DocDateExit(s); };
}

void TFaGetDate::DocDateExit(QObject*)
{
    // The date is widened to midnight because the year check takes a date-time; a date in range
    // leaves the edit untouched.
    if (DM->CheckYearInRange(QDateTime(DocDate->Date(), QTime(0, 0))))
        return;
    Modal::ShowMessage(UserText("วันที่ ไม่ถูกต้อง !!", "The date is not valid!"));
    DocDate->SetDate(DM->ServerTime().date());
    RefocusLater(DocDate);
}
