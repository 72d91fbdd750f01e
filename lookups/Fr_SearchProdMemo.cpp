/*
 * Lists ProductMemo lines, each cast to a 255-character text and trimmed, and narrows them by code
 * prefix once text is typed. The result comes from the ResultField column.
 */
#include "lookups/Fr_SearchProdMemo.h"
#include "platform/text/UserText.h"

TFrSearchProdMemo* FrSearchProdMemo = nullptr;

TFrSearchProdMemo::TFrSearchProdMemo(QWidget* parent) : TFrSearch(parent)
{
    setWindowTitle(UserText("ค้นหาคำอธิบายสินค้า", "Search product descriptions"));
    QSearch->DatabaseName = "DMDATA";
    QSearch->SQL = {"SELECT Code, LTrim(Rtrim(Cast(MemoLine As CHAR(255)))) MemoLine",
                    "FROM ProductMemo",
                    QString::fromUtf8("/*เว้นบรรทัด*/"),
                    "Order By Code ",
                    " ", " ", " ", " "};
    DgSearch->AddColumn("Code", 100, UserText("รหัส", "Code"));
    DgSearch->AddColumn("MemoLine", 400, UserText("คำอธิบาย", "Description"));
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

void TFrSearchProdMemo::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    KeyField = ResultField;
    // Cleared after the inherited show, so each use starts without a code.
    Code->clear();
}

void TFrSearchProdMemo::BtSearchClick(QObject* Sender)
{
    QSearch->Close();
    // An empty text keeps the condition of the previous search in force.
    const QString text = Code->text().trimmed();
    if (!text.isEmpty()) {
        // The placeholder at index 2 becomes the WHERE clause; ab finds codes starting with AB or
        // ab.
        QSearch->SQL[2] = "Where UPPER(Code) Like UPPER(:GetCode) ";
        QSearch->ParamByName("GetCode").setAsString(text + "%");
    }
    QSearch->Open();
    DgSearch->setFocus();
    TFrSearch::BtSearchClick(Sender);
}
