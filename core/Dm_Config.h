#pragma once
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"

#include <QObject>
#include <memory>

// The login context: who the user is, which menu entry started the program, the
// user's rights and language, the prompts and the company record.
class TDMConfig : public QObject {
    Q_OBJECT
public:
    explicit TDMConfig(QObject* parent = nullptr);
    ~TDMConfig() override;

    std::unique_ptr<TDatabase> DmCfg;
    std::unique_ptr<TDatabase> DBMaster;
    TStoredProc* SpMenuCaption;
    TStoredProc* SpErrorLog;
    TQuery* QUser;
    TQuery* QCompanyConfig;
    TQuery* QCompany;

    int ProgramMode = 0;
    int MenuId = 0;
    int UserId = 0;
    QString UserCode;
    QString MenuCaption;
    bool RightAccess = false;
    bool RightAdd = false;
    bool RightModify = false;
    bool RightDelete = false;
    bool ThaiLanguage = false;
    bool EditSalePrice = false;
    bool CanModifyCusSale = false;
    QString MsgSave;
    QString MsgDelete;
    QString MsgExit;
    QString DatabaseName;
    QString CompanyNameThai;
    int Pos1_PriceType = 0;
    bool CustomerFlagYip = false;

    static QString ReadServerName();
    void DmCfgBeforeConnect(TDatabase& db);
    void DmCfgAfterConnect(TDatabase& db);
    void CheckRight(int menuId, int userId);
    void GetCompanyConfig(const QString& databaseName);
    // Records Version for every menu entry that starts the same command as this
    // one (never lowering it); false, after asking for the newer program, when
    // this entry has already seen a higher version. Not called by this program.
    bool CheckVersion(int Version);
    // One row of the configuration database's error log for this machine, user and menu.
    void AddErrorLog(const QString& ErrorMsg);
    // The program has no mail server, sender or recipient: nothing is sent.
    void SendErrorMail(const QString& Subject, const QString& Body);

    // The connection parameter list with the given database on the given server.
    static QStringList ConnectionParams(const QString& database, const QString& server);
    // The schema script run on every configuration connect.
    static const char* const SQLUpdate;
};

extern TDMConfig* DmConfig;
