/*
 * Each procedure is a function that reads its inputs from the "@"-named entries of the caller's
 * TParams, runs one or more TQuery statements on the connection's alias, and writes its outputs
 * back into the same TParams. RegisterProcedures binds each function to a procedure name together
 * with its parameter names and directions. Every lookup goes through ParamByName, so the names a
 * function reads or writes must match the ones it is registered with.
 */
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"
#include "schema/Schema.h"


// The stored procedures of the configuration and company databases, written
// once against the data layer so that both engines run the same code.
namespace Schema {
namespace {

using P = TParamType;

// MENUCAPTION: the caption of a menu entry and the user's rights on it.
void MenuCaption(TDatabase& db, TParams& p)
{
    // The LEFT JOIN keeps the menu row even when the user has no MenuRight row; in that case all
    // four r columns come back NULL.
    TQuery menu(db.AliasName, {"SELECT m.Caption, r.ACCESS_R, r.ADD_R, r.MODIFY_R, r.DELETE_R",
                               "FROM Menu m LEFT JOIN MenuRight r ON r.MenuId = m.Id AND r.UserId = :UserId",
                               "WHERE m.Id = :MenuId"});
    menu.ParamByName("UserId").setAsInteger(p.ParamByName("@USERID").AsInteger());
    menu.ParamByName("MenuId").setAsInteger(p.ParamByName("@MENUID").AsInteger());
    menu.Open();
    p.ParamByName("@CAPTION").setValue(menu.FieldByName("Caption").Value());
    // Each right is "N" when the menu id matches no row or the user has no rights row. Otherwise
    // it is the stored value: a user without a MenuRight row for menu 7 gets "N" four times.
    for (const char* right : {"ACCESS_R", "ADD_R", "MODIFY_R", "DELETE_R"})
        p.ParamByName(QString("@") + right).setAsString(
            menu.IsEmpty() || menu.FieldByName(right).IsNull() ? QString("N") : menu.FieldByName(right).AsString());

    // This is a separate lookup by user id alone, so the user's code and sales id are filled
    // whether or not the menu has rights for them.
    TQuery user(db.AliasName, {"SELECT Code, SalesId FROM username WHERE Id = :UserId"});
    user.ParamByName("UserId").setAsInteger(p.ParamByName("@USERID").AsInteger());
    user.Open();
    p.ParamByName("@USERCODE").setValue(user.FieldByName("Code").Value());
    p.ParamByName("@SALESID").setValue(user.FieldByName("SalesId").Value());
    // This function sets the result to 0 on every path that reaches its end.
    p.ParamByName("@RETURN_VALUE").setAsInteger(0);
}

void AddErrorLog(TDatabase& db, TParams& p)
{
    TQuery ins(db.AliasName, {"INSERT INTO ErrorLog (LogDate, CompName, LogName, UserId, MenuId, ErrorMsg)",
                              "VALUES (:LogDate, :CompName, :LogName, :UserId, :MenuId, :ErrorMsg)"});
    // The log date comes from the server's clock, not from the caller. The other five columns are
    // copied from the parameters of the same name with an "@" in front.
    ins.ParamByName("LogDate").setAsDateTime(db.ServerTime());
    for (const char* n : {"CompName", "LogName", "UserId", "MenuId", "ErrorMsg"})
        ins.ParamByName(n).setValue(p.ParamByName(QString("@") + n).Value);
    ins.ExecSQL();
}

// NewDocumentNo: one atomic increment of the numbering row, inside the caller's
// transaction, so two terminals never draw the same number and a rolled-back
// save gives its number back. A code listed in DocNoConvert draws from the row it borrows.
void NewDocumentNo(TDatabase& db, TParams& p)
{
    const QString code = p.ParamByName("@DocCode").AsString();
    const int year = p.ParamByName("@DocYear").AsInteger();
    // COALESCE prefers the row named in DocNoConvert for this code and year, then the code's own
    // row. A NULL LastNo counts as 0, so the first number drawn is 1. RETURNING hands back the new
    // value from the same statement that raised it.
    TQuery next(db.AliasName, {"UPDATE DocumentNo SET LastNo = COALESCE(LastNo, 0) + 1",
                               "WHERE Id = COALESCE(",
                               "  (SELECT c.DocumentNo FROM DocNoConvert c WHERE c.Code = :Code AND c.DocYear = :DocYear),",
                               "  (SELECT d.Id FROM DocumentNo d WHERE d.Code = :Code AND d.DocYear = :DocYear))",
                               "RETURNING Prefix, LastNo, DocumentLength"});
    next.Name = "NewDocumentNo";
    next.ParamByName("Code").setAsString(code);
    next.ParamByName("DocYear").setAsInteger(year);
    next.Open();
    // No numbering row: the code is unknown, or it borrows a row that is gone.
    if (next.IsEmpty())
        throw KogError(QString::fromUtf8("ไม่พบรหัสเอกสาร %1 ปี %2").arg(code).arg(year));
    const QString prefix = next.FieldByName("Prefix").AsString();
    const QString number = QString::number(next.FieldByName("LastNo").AsLargeInt());
    // The digits fill whatever DocumentLength leaves after the prefix. With prefix "IV", length 8
    // and LastNo 42, the width is 6, which gives "IV000042".
    const int width = next.FieldByName("DocumentLength").AsInteger() - prefix.size();
    // A negative width is clamped to 0. rightJustified pads but does not cut, so a number longer
    // than the width is kept whole: "IV" with 1234567 and length 8 gives "IV1234567".
    p.ParamByName("@NewNo").setAsString(prefix + number.rightJustified(std::max(width, 0), '0'));
}

void UserAddLog(TDatabase& db, TParams& p)
{
    TQuery ins(db.AliasName, {"INSERT INTO UserLog (LogDate, UserId, MenuId, FunctionListId, DocumentId, Remark)",
                              "VALUES (:LogDate, :UserId, :MenuId, :FunctionListId, :DocumentId, :Remark)"});
    ins.Name = "UserAddLog";
    // As in AddErrorLog, the date is the server's time and the five other columns mirror their "@"
    // parameters.
    ins.ParamByName("LogDate").setAsDateTime(db.ServerTime());
    for (const char* n : {"UserId", "MenuId", "FunctionListId", "DocumentId", "Remark"})
        ins.ParamByName(n).setValue(p.ParamByName(QString("@") + n).Value);
    ins.ExecSQL();
}

void ServerTime(TDatabase& db, TParams& p)
{
    p.ParamByName("@ServerTime").setAsDateTime(db.ServerTime());
}

// CreateSerialNo: the serial row of a product, created on hand when missing.
void CreateSerialNo(TDatabase& db, TParams& p)
{
    TQuery find(db.AliasName, {"SELECT Id FROM SerialNo WHERE Product = :Product AND Serial = :Serial"});
    find.ParamByName("Product").setAsInteger(p.ParamByName("@ProductId").AsInteger());
    find.ParamByName("Serial").setAsString(p.ParamByName("@SerialCode").AsString());
    find.Open();
    // An existing serial row returns its id unchanged; its OnHand value is not touched.
    if (!find.IsEmpty()) {
        p.ParamByName("@NewId").setAsInteger(find.FieldByName("Id").AsInteger());
        return;
    }
    // A new serial starts with OnHand 'Y'.
    TQuery ins(db.AliasName, {"INSERT INTO SerialNo (Product, Serial, OnHand) VALUES (:Product, :Serial, 'Y')"});
    ins.ParamByName("Product").setAsInteger(p.ParamByName("@ProductId").AsInteger());
    ins.ParamByName("Serial").setAsString(p.ParamByName("@SerialCode").AsString());
    ins.ExecSQL();
    // The id returned is the one the database assigned to the insert just above.
    p.ParamByName("@NewId").setAsInteger(db.LastInsertId());
}

} // namespace

void RegisterProcedures()
{
    // MENUCAPTION is the only procedure registered with a ptResult entry, which MenuCaption fills
    // with 0.
    TStoredProc::Register("MENUCAPTION",
                          {{"@RETURN_VALUE", P::ptResult}, {"@MENUID", P::ptInput}, {"@USERID", P::ptInput},
                           {"@CAPTION", P::ptOutput}, {"@ACCESS_R", P::ptOutput}, {"@ADD_R", P::ptOutput},
                           {"@MODIFY_R", P::ptOutput}, {"@DELETE_R", P::ptOutput}, {"@USERCODE", P::ptOutput},
                           {"@SALESID", P::ptOutput}},
                          MenuCaption);
    TStoredProc::Register("AddErrorLog",
                          {{"@CompName", P::ptInput}, {"@LogName", P::ptInput}, {"@UserId", P::ptInput},
                           {"@MenuId", P::ptInput}, {"@ErrorMsg", P::ptInput}},
                          AddErrorLog);
    TStoredProc::Register("NewDocumentNo",
                          {{"@DocCode", P::ptInput}, {"@DocYear", P::ptInput}, {"@NewNo", P::ptOutput}},
                          NewDocumentNo);
    TStoredProc::Register("UserAddLog",
                          {{"@UserId", P::ptInput}, {"@MenuId", P::ptInput}, {"@FunctionListId", P::ptInput},
                           {"@DocumentId", P::ptInput}, {"@Remark", P::ptInput}},
                          UserAddLog);
    // ServerTime has no inputs; its single output is the server's clock.
    TStoredProc::Register("ServerTime", {{"@ServerTime", P::ptOutput}}, ServerTime);
    TStoredProc::Register("CreateSerialNo",
                          {{"@ProductId", P::ptInput}, {"@SerialCode", P::ptInput}, {"@NewId", P::ptOutput}},
                          CreateSerialNo);
}

} // namespace Schema
