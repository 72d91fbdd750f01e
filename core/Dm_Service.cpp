#include "core/Dm_Service.h"

TDmService* DmService = nullptr;

TDmService::~TDmService()
{
    if (DmService == this)
        DmService = nullptr;
}
