/*
 * Sets up the buyer search over the PosHeader tables: the inherited buyer search with its own
 * object name and title, and a statement built on PosHeader.
 */
#include "lookups/Fr_SearchCustomerPosHeader.h"
#include "platform/text/UserText.h"

TFrSearchCustomerPosHeader* FrSearchCustomerPosHeader = nullptr;

TFrSearchCustomerPosHeader::TFrSearchCustomerPosHeader(QWidget* parent) : TFrSearchCustomerPosHd(parent)
{
    setObjectName("FrSearchCustomerPosHeader");
    setWindowTitle(UserText("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม.", "Search customers for a full tax invoice."));
    UseHeaderTable("PosHeader");
}

TFrSearchCustomerPosHeader::~TFrSearchCustomerPosHeader()
{
    // Clears the global pointer only when it still names this dialog.
    if (FrSearchCustomerPosHeader == this)
        FrSearchCustomerPosHeader = nullptr;
}
