#include "lookups/Fr_SearchCustomerPosHeader.h"
#include "core/UserText.h"

TFrSearchCustomerPosHeader* FrSearchCustomerPosHeader = nullptr;

TFrSearchCustomerPosHeader::TFrSearchCustomerPosHeader(QWidget* parent) : TFrSearchCustomerPosHd(parent)
{
    setObjectName("FrSearchCustomerPosHeader");
    setWindowTitle(ThaiText("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม."));
    UseHeaderTable("PosHeader");
}

TFrSearchCustomerPosHeader::~TFrSearchCustomerPosHeader()
{
    if (FrSearchCustomerPosHeader == this)
        FrSearchCustomerPosHeader = nullptr;
}
