/*
 * Builds the kept customer search on the shared customer-search base with this file's own sort
 * index, and routes the province frame's ship-province button through the dialog's method.
 */
#include "lookups/U_SearchCustomerPos.h"

TF_SearchCustomerPos* F_SearchCustomerPos = nullptr;

namespace {
int CustomerSortIndex = 0;
} // namespace

TF_SearchCustomerPos::TF_SearchCustomerPos(QWidget* parent) : TCustomerSearch(parent, CustomerSortIndex)
{
    setObjectName("F_SearchCustomerPos");
    // The button's connections to the frame are removed first, so a click reaches the frame's
    // handler once, through this dialog's method.
    QToolButton* b = FaGetProvince1->BtSearchShipProvince;
    b->disconnect(FaGetProvince1);
    connect(b, &QToolButton::clicked, this, [this, b] { FaGetProvince1BtSearchShipProvinceClick(b); });
}

TF_SearchCustomerPos::~TF_SearchCustomerPos()
{
    // Kept in the global: whoever destroys it (its parent window too) clears it.
    if (F_SearchCustomerPos == this)
        F_SearchCustomerPos = nullptr;
}

void TF_SearchCustomerPos::FaGetProvince1BtSearchShipProvinceClick(QObject* Sender)
{
    FaGetProvince1->BtSearchShipProvinceClick(Sender);
}
