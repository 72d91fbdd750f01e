/*
 * Checks whether a product code names an unblocked product of type 'S' that has both a tax row and
 * a default-warehouse row. It does this through one parameterised query that the constructor
 * builds once.
 */
#include "core/Dm_Service.h"

TDmService* DmService = nullptr;

TDmService::TDmService(QObject* parent) : QObject(parent)
{
    QChkService = new TQuery(
        "DMDATA",
        {"SELECT P.Id, P.Code, P.ThaiName, P.EngName, P.PosName, P.ProductType, P.UseSerial, P.CheckSerialPurc,",
         "  P.CheckSerialSale, P.CheckSerialStock, P.CheckSerialOnhand, P.LotControl, P.TaxCode, P.DefaultWh,",
         "  T.Rate AS TaxRate, P.Discount, W.Code AS WhCode, W.Name AS WhName, P.PriceIE, P.PrintFrac",
         "FROM Product P",
         "INNER JOIN Tax T ON (T.Id = P.TaxCode)",
         "INNER JOIN Warehouse W ON (W.Id = P.DefaultWh)",
         "WHERE P.Code = :GetCode AND P.Blocked <> 'Y' AND P.ProductType = 'S'"},
        this);
    QChkService->Name = "QChkService";
}

TDmService::~TDmService()
{
    if (DmService == this)
        DmService = nullptr;
}

bool TDmService::ExistsService(const QString& Code)
{
    // The query is closed before the new code is set so that it runs again with that code. A code
    // that fails any join or filter gives an empty set, and so false.
    QChkService->Close();
    QChkService->ParamByName("GetCode").setAsString(Code);
    QChkService->Open();
    return !QChkService->IsEmpty();
}
