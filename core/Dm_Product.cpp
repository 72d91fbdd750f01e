#include "core/Dm_Product.h"

TDmProduct* DmProduct = nullptr;

TDmProduct::~TDmProduct()
{
    if (DmProduct == this)
        DmProduct = nullptr;
}
