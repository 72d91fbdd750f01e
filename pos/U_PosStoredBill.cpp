/*
 * Builds the SQL conditions that keep cancelled bills, and for most writers posted ones, out of a
 * write. It reads back what became of a bill whose write found its row changed, and words the
 * matching message. It also checks bill numbers within a kind and makes terminals take turns on
 * them, and finds the bill a save token stored. NumberTaken relies on Valid, and inside a save it
 * runs after TakeNumberTurn.
 */
#include "pos/U_PosStoredBill.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

namespace PosStoredBill {

QString Valid(const QString& Alias)
{
    // An empty alias leaves the column bare; Valid("H") gives "COALESCE(H.DelFlag, 'N') <> 'Y'",
    // so a NULL flag counts as a valid bill.
    const QString a = Alias.isEmpty() ? QString() : Alias + ".";
    return QString("COALESCE(%1DelFlag, 'N') <> 'Y'").arg(a);
}

QString Writable(TPosted Posted, const QString& Alias)
{
    const QString a = Alias.isEmpty() ? QString() : Alias + ".";
    QString condition = Valid(Alias);
    // Only Refused adds the Posted test; with Allowed a posted bill stays writable as long as it
    // is not cancelled.
    if (Posted == TPosted::Refused)
        condition += QString(" AND COALESCE(%1Posted, 'N') <> 'Y'").arg(a);
    return condition;
}

TState StateOf(const QString& Table, int Id)
{
    // Only the two bill tables: the name never comes from outside.
    const QString table = Table.compare("PosHeader", Qt::CaseInsensitive) == 0 ? "PosHeader" : "PosHd";
    // Any name other than PosHeader, in any letter case, reads PosHd.
    TQuery q("DMDATA", {"SELECT DelFlag, Posted FROM " + table + " WHERE Id = :Id"});
    q.Name = "QBillState";
    q.ParamByName("Id").setAsInteger(Id);
    q.Open();
    // A row that is gone reads as Cancelled, like DelFlag "Y". The cancel test comes first, so a
    // bill that is both cancelled and posted reads Cancelled.
    if (q.IsEmpty() || q.FieldByName("DelFlag").AsString() == "Y")
        return TState::Cancelled;
    if (q.FieldByName("Posted").AsString() == "Y")
        return TState::Posted;
    return TState::Valid;
}

QString ChangedMessage(const QString& BillNo, TState State, bool Thai)
{
    const QString no = BillNo.trimmed();
    switch (State) {
    case TState::Cancelled:
        return UserText("บิลเลขที่ %1 ถูกยกเลิกจากเครื่องอื่นแล้ว\rระบบไม่ได้บันทึกการแก้ไขของท่าน",
                        "Bill %1 was cancelled on another terminal.\rYour changes were not saved.", Thai)
            .arg(no);
    case TState::Posted:
        return UserText("บิลเลขที่ %1 ถูกผ่านรายการจากเครื่องอื่นแล้ว แก้ไขไม่ได้\r"
                        "ระบบไม่ได้บันทึกการแก้ไขของท่าน และแสดงบิลตามที่บันทึกไว้ให้ใหม่",
                        "Bill %1 was posted on another terminal and can no longer be changed.\r"
                        "Your changes were not saved; the bill is shown again as it is stored.",
                        Thai)
            .arg(no);
    case TState::Valid:
        break;
    }
    // Only Valid reaches here: the generic changed line, a carriage return, then the note that the
    // bill is shown again.
    return ChangedLine(no, Thai) + QChar(13)
           + UserText("ระบบไม่ได้บันทึกการแก้ไขของท่าน และแสดงบิลตามที่บันทึกไว้ให้ใหม่",
                      "Your changes were not saved; the bill is shown again as it is stored.", Thai);
}

QString ChangedLine(const QString& BillNo, bool Thai)
{
    return UserText("บิลเลขที่ %1 ถูกแก้ไขจากเครื่องอื่นหลังจากที่เปิดไว้ที่นี่",
                    "Bill %1 was changed on another terminal after it was opened here.", Thai)
        .arg(BillNo.trimmed());
}

bool NumberTaken(const QString& PosType, const QString& PosNo, int ExceptId)
{
    // Both sides are compared trimmed. Cancelled bills never hold a number, and the row ExceptId
    // is skipped so a bill does not clash with itself.
    TQuery q("DMDATA", {"SELECT COUNT(*) FROM PosHd",
                        "WHERE PosType = :PosType AND TRIM(PosNo) = :PosNo AND " + Valid() + " AND Id <> :Id"});
    q.Name = "QNumberTaken";
    q.ParamByName("PosType").setAsString(PosType);
    q.ParamByName("PosNo").setAsString(PosNo.trimmed());
    q.ParamByName("Id").setAsInteger(ExceptId);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

void TakeNumberTurn(const QString& PosType, const QString& PosNo)
{
    // The turn key uses the trimmed number, so "A1 " and "A1" share one turn, as they do in
    // NumberTaken.
    TDatabase::ByAlias("DMDATA").TakeTurn("PosHd:" + PosType + ":" + PosNo.trimmed());
}

TSavedAttempt FindSaveAttempt(const QString& Token)
{
    TSavedAttempt found;
    // An empty token returns Id 0 at once and never matches rows whose token columns are empty.
    if (Token.isEmpty())
        return found;
    // A token is one attempt's alone: the bill it stored, or last wrote.
    TQuery q("DMDATA", {"SELECT Id, PosNo, PosDate FROM PosHd WHERE SaveToken = :Token OR EditToken = :Token"});
    q.Name = "QSaveAttempt";
    q.ParamByName("Token").setAsString(Token);
    q.Open();
    if (!q.IsEmpty()) {
        found.Id = q.FieldByName("Id").AsInteger();
        found.No = q.FieldByName("PosNo").AsString();
        found.Date = q.FieldByName("PosDate").AsDateTime();
    }
    return found;
}

QString NumberTakenMessage(const QString& PosNo, bool Thai)
{
    return UserText("เลขที่บิล %1 ถูกใช้แล้ว โดยบิลที่บันทึกจากเครื่องอื่น\rระบบไม่ได้บันทึกบิลนี้ กรุณาใช้เลขที่อื่น",
                    "Bill number %1 is already used by a bill stored on another terminal.\r"
                    "This bill was not saved; use another number.",
                    Thai)
        .arg(PosNo.trimmed());
}

} // namespace PosStoredBill
