/*
 * Builds what TFrSearchIvNo needs for a bill search. It supplies the statement around a caller's
 * filter, the eight list columns with their English titles, and the two patterns that each search
 * binds before it runs.
 */
#include "lookups/BillSearch.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchIvNo.h"

QStringList BillSearchStatement(const QString& table, const QString& filter)
{
    // Positions in the list matter: index 5 is the filter and index 6 the order, which
    // PrepareBillSearch overwrites. Bills without a customer still appear through the left join,
    // but each bill needs a salesman row.
    return {"Select H.Id,H.PosNo, H.PosDate, H.Total, H.DelFlag,H.DelRemark,",
            "           C.Code, C.Name, S.Code SalesCode, S.Name SalesName,H.Printed",
            "From " + table + " H",
            "Left Join Customer C On (C.Id = H.Customer)",
            "Inner Join Salesman S On (S.Id = H.Salesman)",
            filter,
            "Order By H.PosDate Desc, H.PosNo Desc",
            "/* Don't Move SQL Line */"};
}

void AddBillSearchColumns(TFrSearchIvNo& dlg)
{
    TDBGrid* g = dlg.DgSearch;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    g->AddColumn("PosNo", 110, UserText("เลขที่", "No."), right);
    g->AddColumn("PosDate", 85, UserText("วันที่", "Date")); // a whole date in our font
    g->AddColumn("Printed", 40, UserText("พิมพ์?", "Print?"));
    g->AddColumn("Code", 100, UserText("รหัสลูกค้า", "Customer code"));
    g->AddColumn("Name", 160, UserText("ชื่อลูกค้า", "Customer name"));
    g->AddColumn("Total", 80, UserText("รวมเงิน", "Total"), right);
    g->AddColumn("SalesCode", 100, UserText("รหัสพนง.ขาย", "Salesman code"));
    g->AddColumn("SalesName", 140, UserText("ชื่อพนง.ขาย", "Salesman name"));
    // English titles in the same order as the columns added above.
    dlg.EnglishTitles = {"Bill No", "Date", "Print?", "Cust. Code", "Customer Name", "Total", "Sales Code",
                         "Salesperson"};
}

void PrepareBillSearch(TFrSearchIvNo& dlg)
{
    TQuery* q = dlg.QSearch;
    q->Close();
    // The number pattern puts % in front, so typing 123 finds numbers ending in 123. The customer
    // code pattern puts % after it, so an empty frame gives just '%'.
    q->ParamByName("GetNo").setAsString("%" + dlg.Code->text());
    q->ParamByName("GetCode").setAsString(dlg.FaGetCustomer1->Customer->text() + "%");
    // Also undoes a sort by a column title.
    q->SQL[6] = "ORDER BY PosDate Desc, PosNo Desc";
}
