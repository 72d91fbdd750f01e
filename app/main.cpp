#include "app/KogPos.h"
#include "core/U_DM.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/KeyScript.h"
#include "platform/ui/KogApplication.h"
#include "platform/ui/Modal.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Without parameters the program ends before anything is shown.
    if (argc <= 1)
        return 0;
    KogApplication app(argc, argv);
    // Errors escaping a handler go to the company data module's handler once
    // it exists; before that they are shown in a plain error box.
    ExceptionGuard::setHandler([](QObject* sender, const std::exception& e) {
        if (DM)
            DM->ApplicationEvents1Exception(sender, e);
        else
            Modal::MessageDlg(ExceptionGuard::Message(e), MsgIcon::Error, mbOK);
    });
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // For unattended runs (scripts, tests of the exit paths): every message goes
    // to standard error and takes its default answer instead of waiting.
    if (qEnvironmentVariableIntValue("KOGPOS_MODAL_ECHO") == 1) {
        Modal::setResponder([](ModalRequest& req) {
            std::fprintf(stderr, "%s\n", req.text.toUtf8().constData());
            return Modal::DefaultAnswer(req);
        });
    }
    try {
        // A setting mistyped is told, once at every start, and the program goes on.
        if (const QString unknown = Settings::get().UnknownKeysWarning(); !unknown.isEmpty()) {
            std::fprintf(stderr, "kogpos: %s\n", unknown.toUtf8().constData());
            Modal::MessageDlg(unknown, MsgIcon::Warning, mbOK);
        }
        // Tests of the whole program play their keys through it; off by default.
        KeyScript::StartFromEnvironment();
    } catch (const KogError& e) {
        Modal::MessageDlg(e.message(), MsgIcon::Error, mbOK);
        return 1;
    }
    const int rc = KogPosMain(app, args);
    KogPosShutdown();
    return rc;
}
