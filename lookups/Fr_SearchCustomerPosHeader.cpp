#include "lookups/Fr_SearchCustomerPosHeader.h"

TFrSearchCustomerPosHeader* FrSearchCustomerPosHeader = nullptr;

TFrSearchCustomerPosHeader::TFrSearchCustomerPosHeader(QWidget* parent) : TFrSearchCustomerPosHd(parent)
{
    setObjectName("FrSearchCustomerPosHeader");
    setWindowTitle(QString::fromUtf8("ค้นหารายชื่อลูกค้าสำหรับออกใบกำกับภาษีอย่างเต็ม."));
    UseHeaderTable("PosHeader");
}

TFrSearchCustomerPosHeader::~TFrSearchCustomerPosHeader()
{
    if (FrSearchCustomerPosHeader == this)
        FrSearchCustomerPosHeader = nullptr;
}
