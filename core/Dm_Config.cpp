/*
 * Owns the connection to the configuration database and the lookups made through it. On connect it
 * probes the server's master database to choose which configuration database to open, then brings
 * that database's menu and user tables up to the columns the program reads. CheckRight loads the
 * menu rights and the user's language and prompts into members. GetCompanyConfig resolves a
 * company from its database name and stops the program if the name is unknown. CheckVersion and
 * AddErrorLog use the MenuId and UserId members, so those must be set first. DmConfig is the
 * process-wide instance, and the destructor clears it.
 */
#include "core/Dm_Config.h"
#include "core/ProgramExit.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/settings/ServerFile.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Modal.h"


// It stays null until an instance is assigned to it. The destructor clears it only when it still
// points at that instance.
TDMConfig* DmConfig = nullptr;

// The statements are separated by lines holding "/". Each ALTER runs only when its column is
// missing, and the UPDATE touches only NULL versions, so running the script on every connect
// changes nothing the second time.
const char* const TDMConfig::SQLUpdate =
    "{IF NO COLUMN Menu.Version} ALTER TABLE Menu ADD Version INTEGER\n"
    "/\n"
    "UPDATE Menu SET Version = 3 WHERE Version IS NULL AND Command IS NOT NULL\n"
    "/\n"
    "{IF NO COLUMN UserName.UserSeeImport} ALTER TABLE UserName ADD UserSeeImport CHAR(1)\n"
    "/\n"
    "{IF NO COLUMN UserName.UserSeeCost} ALTER TABLE UserName ADD UserSeeCost CHAR(1)\n"
    "/\n";

TDMConfig::TDMConfig(QObject* parent) : QObject(parent)
{
    // The one answer to the user's language: the platform's own texts (refusals
    // of the edits) and the program's (UserText) both follow it.
    SetUserLanguage([] { return !DmConfig || DmConfig->ThaiLanguage; });
    // DBMaster is only a probe used in DmCfgBeforeConnect; the program's own work goes through
    // DmCfg.
    DBMaster = std::make_unique<TDatabase>("DBMaster");
    DmCfg = std::make_unique<TDatabase>("DmCfg");
    DmCfg->BeforeConnect = [this](TDatabase& db) { DmCfgBeforeConnect(db); };
    DmCfg->AfterConnect = [this](TDatabase& db) { DmCfgAfterConnect(db); };

    SpMenuCaption = new TStoredProc("DmCfg", "MENUCAPTION", this);
    SpErrorLog = new TStoredProc("DmCfg", "AddErrorLog", this);
    QUser = new TQuery("DmCfg", {"SELECT * FROM username WHERE Id = :uid"}, this);
    QUser->Name = "QUser";
    // Names compare without case and without trailing blanks, as the suite's
    // server compared them, so "DEMO " from the menu shell finds DEMO.
    QCompanyConfig = new TQuery(
        "DmCfg",
        {"SELECT cc.*, d.DatabaseName, c.NameThai, m.Id AS MenuId",
         "FROM CompanyConfig cc",
         "JOIN DatabaseList d ON d.Company = cc.Company",
         "JOIN COMPANY c ON c.Id = cc.Company",
         "LEFT OUTER JOIN Menu m ON m.Id = cc.DefaultPosMenuId",
         "WHERE UPPER(RTRIM(d.DatabaseName)) = UPPER(RTRIM(:GetName))"},
        this);
    QCompanyConfig->Name = "QCompanyConfig";
    QCompany = new TQuery(
        "DmCfg",
        {"SELECT c.Id, c.Code, c.NameThai, c.NameEng, c.Address1, c.Address2, c.Address3, c.Province,",
         "       c.ZipCode, c.PhoneNo, c.FaxNo, c.Email, c.ContactName, c.TaxNo, c.RunYear,",
         "       COALESCE(c.TaxBranchHead, 'N') AS TaxBranchHead, COALESCE(c.TaxBranchCode, '') AS TaxBranchCode",
         "FROM COMPANY c",
         "WHERE c.Id IN (SELECT d.Company FROM DatabaseList d WHERE UPPER(RTRIM(d.DatabaseName)) = UPPER(RTRIM(:GetName)))"},
        this);
    QCompany->Name = "QCompany";
}

TDMConfig::~TDMConfig()
{
    if (DmConfig == this)
        DmConfig = nullptr;
}

QString TDMConfig::ReadServerName()
{
    return ReadServerFile("Server.Dat");
}

// Only the database, the server and the credentials from Settings vary between calls. Every other
// parameter is fixed text.
QStringList TDMConfig::ConnectionParams(const QString& database, const QString& server)
{
    const Settings& s = Settings::get();
    return {
        "DATABASE NAME=" + database,
        "SERVER NAME=" + server,
        "USER NAME=" + s.dbUser,
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "BLOB EDIT LOGGING=",
        "LANGDRIVER=",
        "SQLQRYMODE=",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "DATE MODE=1",
        "SCHEMA CACHE TIME=-1",
        "MAX QUERY TIME=600",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "HOST NAME=",
        "APPLICATION NAME=",
        "NATIONAL LANG NAME=",
        "ENABLE BCD=True",
        "TDS PACKET SIZE=4096",
        "BLOBS TO CACHE=-1",
        "BLOB SIZE=64",
        "PASSWORD=" + s.dbPassword,
    };
}

void TDMConfig::DmCfgBeforeConnect(TDatabase& db)
{
    QString server = ReadServerName();
    // An empty Server.Dat falls back to the server name KOG.
    if (server.isEmpty())
        server = "KOG";
    db.Params.clear();
    // DBMaster is closed first so that the new parameters apply even if an earlier probe left it
    // open. It is closed again once the check has been made.
    DBMaster->Close();
    DBMaster->Params = ConnectionParams("master", server);
    DBMaster->Open();
    const bool fip = DBMaster->DatabaseExists("KOG_Config_FIP");
    DBMaster->Close();
    // A server that has the FIP configuration database connects to it; otherwise it connects to
    // KOG_CONFIG.
    QStringList params = ConnectionParams(fip ? "KOG_CONFIG_FIP" : "KOG_CONFIG", server);
    db.Params = params;
}

void TDMConfig::DmCfgAfterConnect(TDatabase& db)
{
    db.ExecScript(SQLUpdate);
}

// The procedure returns the caption, user code and four rights as output parameters. A right is
// granted only by exactly "Y", so an empty or NULL result denies it.
void TDMConfig::CheckRight(int menuId, int userId)
{
    SpMenuCaption->Close();
    SpMenuCaption->ParamByName("@MENUID").setAsInteger(menuId);
    SpMenuCaption->ParamByName("@USERID").setAsInteger(userId);
    SpMenuCaption->ExecProc();
    MenuCaption = SpMenuCaption->ParamByName("@CAPTION").AsString().trimmed();
    UserCode = SpMenuCaption->ParamByName("@USERCODE").AsString();
    RightAccess = SpMenuCaption->ParamByName("@ACCESS_R").AsString() == "Y";
    RightAdd = SpMenuCaption->ParamByName("@ADD_R").AsString() == "Y";
    RightModify = SpMenuCaption->ParamByName("@MODIFY_R").AsString() == "Y";
    RightDelete = SpMenuCaption->ParamByName("@DELETE_R").AsString() == "Y";
    SpMenuCaption->Close();

    QUser->Close();
    QUser->ParamByName("uid").setAsInteger(userId);
    QUser->Open();
    // A user Id with no row leaves the language as English.
    ThaiLanguage = !QUser->IsEmpty() && QUser->FieldByName("LanguageNo").AsInteger() == 1;
    EditSalePrice = QUser->FieldByName("EditSalePrice").AsString() == "Y";
    CanModifyCusSale = QUser->FieldByName("CanModifyCusSale").AsString() == "Y";
    QUser->Close();

    // The prompts take the language of the user just read, whoever DmConfig is.
    MsgSave = UserText("จัดเก็บข้อมูล ?", "Save Data ?", ThaiLanguage);
    MsgDelete = UserText("ลบข้อมูล ?", "Delete Data ?", ThaiLanguage);
    MsgExit = UserText("ออกจากโปรแกรม ?", "Exit Program ?", ThaiLanguage);
}

void TDMConfig::GetCompanyConfig(const QString& databaseName)
{
    // The name is uppercased before its prefix is tested, so "yipshop" becomes "YIPSHOP" and sets
    // CustomerFlagYip. The same uppercased form is stored in DatabaseName.
    const QString name = databaseName.toUpper();
    CustomerFlagYip = name.left(3) == "YIP";
    QCompanyConfig->Close();
    QCompanyConfig->ParamByName("GetName").setAsString(name);
    QCompanyConfig->Open();
    // Because of the throw, the members below keep their earlier values when the company is
    // unknown.
    if (QCompanyConfig->IsEmpty()) {
        Modal::Information("Not Found Database : " + name);
        // A company the configuration does not know is a failed start.
        throw ProgramExit{1};
    }
    CompanyNameThai = QCompanyConfig->FieldByName("NameThai").AsString();
    DatabaseName = name;
    Pos1_PriceType = QCompanyConfig->FieldByName("POS1_PriceType").AsInteger();
    // QCompany is left open so callers can read the company's row from it.
    QCompany->Close();
    QCompany->ParamByName("GetName").setAsString(name);
    QCompany->Open();
}

bool TDMConfig::CheckVersion(int Version)
{
    // The column is added first because the UPDATE and SELECT below depend on it.
    DmCfg->ExecScript("{IF NO COLUMN Menu.Version} ALTER TABLE Menu ADD Version INTEGER\n/\n");
    // Every menu row sharing this menu's Command is raised to the program's version, never
    // lowered. With a stored 5 and a program at 6, rows become 6 and the check passes. With a
    // stored 5 and a program at 4, nothing changes, 5 > 4, and the user is told to update.
    TQuery raise("DmCfg", {"UPDATE Menu SET Version = :Version",
                           "WHERE Command = (SELECT m.Command FROM Menu m WHERE m.Id = :MenuId)",
                           "  AND (Version IS NULL OR Version < :Version)"});
    raise.ParamByName("Version").setAsInteger(Version);
    raise.ParamByName("MenuId").setAsInteger(MenuId);
    raise.ExecSQL();
    TQuery stored("DmCfg", {"SELECT Version FROM Menu WHERE Id = :MenuId"});
    stored.ParamByName("MenuId").setAsInteger(MenuId);
    stored.Open();
    if (stored.IsEmpty() || stored.FieldByName("Version").IsNull()
        || stored.FieldByName("Version").AsInteger() <= Version)
        return true;
    Modal::ShowMessage(UserText("กรุณา อัพเดท โปรแกรม Version ใหม่ด้วยค่ะ !!", "Please update the program to its new version."));
    return false;
}

// The computer, the uppercased OS login, and the current UserId and MenuId are logged with the
// message.
void TDMConfig::AddErrorLog(const QString& ErrorMsg)
{
    SpErrorLog->Close();
    SpErrorLog->ParamByName("@CompName").setAsString(GetComputerNameStr());
    SpErrorLog->ParamByName("@LogName").setAsString(GetWindowsUserName().toUpper());
    SpErrorLog->ParamByName("@UserId").setAsInteger(UserId);
    SpErrorLog->ParamByName("@MenuId").setAsInteger(MenuId);
    SpErrorLog->ParamByName("@ErrorMsg").setAsString(ErrorMsg);
    SpErrorLog->ExecProc();
}

void TDMConfig::SendErrorMail(const QString&, const QString&)
{
}
