/*
 * Entry point of kogpos-admin: warns on stderr about unknown settings keys and exits with status 1
 * if reading the settings throws; otherwise it returns the admin command's status.
 */
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "tools/Admin.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (const QString unknown = Settings::get().UnknownKeysWarning(); !unknown.isEmpty())
            err << "kogpos-admin: warning: " << unknown << "\n";
    } catch (const KogError& e) {
        err << "kogpos-admin: " << e.message() << "\n";
        return 1;
    }
    return AdminMain(app.arguments(), out, err);
}
