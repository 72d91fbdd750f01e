// The print-form library: renders a layout of the layout folder for one
// document of a company database with the program's report engine, and
// prints it on the system's default printer or shows it in a preview window.
// It keeps its own copy of the data layer and opens its own connection, found
// as the program finds it: the installation's settings and Server.Dat in the
// current directory.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_ReportFunctions.h"
#include "platform/KogError.h"
#include "platform/printform/PrintFormAbi.h"
#include "platform/report/LayoutFolder.h"
#include "platform/report/TfrReport.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPrinter>
#include <QUrl>
#include <cstdio>

#define KOG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// The layout's path inside the layout folder; throws when it is not there.
QString layoutPath(const QString& name)
{
    const QString path = LayoutFilePath(name);
    if (path.isEmpty() || !QFile::exists(path))
        throw KogError(QString("The layout \"%1\" is not in the layout folder %2.").arg(name, LayoutFolder()));
    return path;
}

bool fail(const std::exception& e)
{
    const QString message = ExceptionGuard::Message(e);
    if (QApplication::instance())
        Modal::MessageDlg(message, MsgIcon::Error, mbOK);
    else
        std::fprintf(stderr, "kogprintform: %s\n", message.toLocal8Bit().constData());
    return false;
}

} // namespace

KOG_EXPORT bool DllPrintForm(const char16_t* DatabaseName, const char16_t* LayoutFile, const char16_t* UserCode,
                             const char16_t* DocumentNo, int32_t Mode, int32_t /*Flag*/)
{
    try {
        if (!qobject_cast<QApplication*>(QApplication::instance()))
            throw KogError("The print-form library needs the program's windows.");
        Settings::set(Settings::load());
        const QString database = text(DatabaseName).trimmed();
        const QString path = layoutPath(text(LayoutFile));

        TDM dm;
        DM = &dm;
        dm.DMdata->BeforeConnect = [&dm, database](TDatabase& db) {
            dm.CompanyDbName = database;
            QString server = TDMConfig::ReadServerName();
            if (server.isEmpty())
                server = "KOG";
            db.Params = TDMConfig::ConnectionParams(database, server);
        };
        dm.DMdata->AfterConnect = [&dm](TDatabase&) { dm.OpenConfig(); };

        TfrReport report;
        report.DatabaseName = "DMDATA";
        RegisterReportUserFunctions(report.Functions);
        report.LoadFromFile(path);
        report.Dictionary.SetVariable("DocNo", text(DocumentNo).trimmed());
        report.Dictionary.SetVariable("UserCode", text(UserCode).trimmed());
        QPrinter printer(QPrinter::HighResolution);
        if (Mode == 1) {
            if (!report.PrepareReport())
                return false;
            report.PrintPreparedReport(printer);
        } else {
            report.ShowReport(printer);
        }
        return true;
    } catch (const std::exception& e) {
        return fail(e);
    }
}

KOG_EXPORT bool DllDesignForm(const char16_t* /*DatabaseName*/, const char16_t* LayoutFile)
{
    try {
        Settings::set(Settings::load());
        const QString path = layoutPath(text(LayoutFile));
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw KogError(QString("No editor opens %1.").arg(path));
        return true;
    } catch (const std::exception& e) {
        return fail(e);
    }
}
