#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/ui/Modal.h"

// Document numbers and the saving of a document header with its number.

QString TDM::NewDocumentNo(const QString& DocCode, const QDateTime& DocDate)
{
    SpNextDocNo->Close();
    SpNextDocNo->ParamByName("@DocCode").setAsString(DocCode);
    SpNextDocNo->ParamByName("@DocYear").setAsInteger(YearOfDate(DocDate));
    SpNextDocNo->ExecProc();
    return SpNextDocNo->ParamByName("@NewNo").AsString();
}

int TDM::GetDocumentLength(const QString& DocCode)
{
    EnsureConfigOpen();
    const int year = QConfig->FieldByName("RunYear").AsInteger();

    // A code that borrows another code's numbering takes its length only.
    QDocConvert->Close();
    QDocConvert->ParamByName("GetCode").setAsString(DocCode);
    QDocConvert->ParamByName("GetYear").setAsInteger(year);
    QDocConvert->Open();
    if (!QDocConvert->IsEmpty())
        return QDocConvert->FieldByName("DocumentLength").AsInteger();

    QDocumentNo->Close();
    QDocumentNo->ParamByName("GetCode").setAsString(DocCode);
    QDocumentNo->ParamByName("GetYear").setAsInteger(year);
    QDocumentNo->Open();
    if (!QDocumentNo->IsEmpty()) {
        DocAutoRun = QDocumentNo->FieldByName("AutoRun").AsString() == "Y";
        return QDocumentNo->FieldByName("DocumentLength").AsInteger();
    }

    Modal::ShowMessage(UserText("ไม่พบรหัสเอกสาร ", "No such document code: ") + DocCode + QChar('\r') + UserText("ปี ", "Year ") +
                       QString::number(year));
    DocAutoRun = false;
    return 0;
}

int TDM::SaveDocumentNewNo(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                           const QString& DocCode, const QDateTime& DocDate, const TDocumentBody& Body)
{
    return SaveDocument(
        DataSet, KeyParamName, NoFieldName, [&] { return NewDocumentNo(DocCode, DocDate); }, true, Body);
}

int TDM::SaveDocumentGivenNo(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                             const QString&, const QDateTime&, const QString& GivenNo, const TDocumentBody& Body)
{
    return SaveDocument(DataSet, KeyParamName, NoFieldName, [&] { return GivenNo; }, false, Body);
}

int TDM::SaveDocument(TQuery& DataSet, const QString& KeyParamName, const QString& NoFieldName,
                      const std::function<QString()>& DrawNo, bool Drawn, const TDocumentBody& Body)
{
    const auto NewNo = [&] {
        QString no = DrawNo();
        if (Body.Taken)
            while (Body.Taken(no)) {
                if (!Drawn)
                    throw KogError(QString("The number %1 is held by another document").arg(no));
                no = DrawNo();
            }
        return no;
    };
    const bool isNew = DataSet.UpdateStatus() == TUpdateStatus::usInserted;
    // A new header's number, drawn or given, comes after its body: every save
    // then takes what its body holds (stock) before any number, and no two
    // saves wait for each other in opposite order.
    const bool numberLast = isNew && Body.Write && !Body.NumberTable.isEmpty();
    QString no;
    int id = 0;
    if (numberLast) {
        // No number yet: an empty one would collide with another terminal's
        // header written the same way, where numbers are unique.
        DataSet.Edit();
        const QVariant given = DataSet.FieldByName(NoFieldName).Value();
        DataSet.FieldByName(NoFieldName).setValue(QVariant());
        try {
            DataSet.ApplyUpdates();
            id = static_cast<int>(DataSet.LastInsertId());
            Body.Write(id);
            no = NewNo();
        } catch (...) {
            // A given number stays the document's for the next attempt.
            if (!Drawn) {
                DataSet.Edit();
                DataSet.FieldByName(NoFieldName).setValue(given);
                DataSet.Post();
            }
            throw;
        }
        DataSet.Edit();
        DataSet.FieldByName(NoFieldName).setAsString(no);
        DataSet.Post();
        TQuery number(DMdata->AliasName, {QString("UPDATE %1 SET %2 = :No WHERE Id = :Id").arg(Body.NumberTable, NoFieldName)});
        number.Name = "QSetNumber";
        number.ParamByName("No").setAsString(no);
        number.ParamByName("Id").setAsInteger(id);
        number.ExecSQL();
        AddUserLog(FnAdd, 0, no);
    } else {
        if (isNew) {
            no = NewNo();
            DataSet.Edit();
            DataSet.FieldByName(NoFieldName).setAsString(no);
            AddUserLog(FnAdd, 0, no);
        } else {
            no = DataSet.FieldByName(NoFieldName).AsString();
            id = DataSet.FieldByName("Id").AsInteger();
            AddUserLog(FnEdit, id, no);
        }
        DataSet.ApplyUpdates();
        // The identity of the header's own insert: a search by number could find
        // another document that was given the same number.
        if (isNew)
            id = static_cast<int>(DataSet.LastInsertId());
    }

    // The header must be readable by its number, or the document could not be
    // found again: the caller's transaction is to be rolled back.
    QPostId->Close();
    // Counted, not read: only whether the document's own query finds it matters.
    QPostId->SQL = QStringList{"SELECT COUNT(*) AS Found FROM ("} + DataSet.SQL + QStringList{") Stored"};
    TParams& source = DataSet.Params();
    TParams& target = QPostId->Params();
    for (int i = 0; i < target.Count() && i < source.Count(); ++i) {
        TParam& p = target.Items(i);
        if (p.Name.toUpper() == KeyParamName.toUpper())
            p.setAsString(no);
        else
            p.setValue(source.Items(i).Value);
    }
    QPostId->Open();
    if (QPostId->Fields(0).AsInteger() == 0)
        throw KogError("Impossible Error IvNo !!!!");
    if (Body.Write && !numberLast)
        Body.Write(id);
    return id;
}
