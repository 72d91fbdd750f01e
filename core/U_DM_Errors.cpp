#include "core/Dm_Config.h"
#include "core/Fr_ShowError.h"
#include "core/U_DM.h"
#include "core/U_ErrorHint.h"
#include "platform/KogError.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Modal.h"

void TDM::ApplicationEvents1Exception(QObject*, const std::exception& E)
{
    const QString message = ExceptionGuard::Message(E);
    // The error must still reach the user when its log row cannot be written
    // (the configuration database may be the very thing that failed).
    QString logFailure;
    try {
        if (!DmConfig)
            throw KogError("No configuration data module");
        DmConfig->AddErrorLog(message);
    } catch (const std::exception& e) {
        logFailure = ExceptionGuard::Message(e);
    }

    const QString upper = message.toUpper();
    QString text = ErrorHint(upper) + QChar('\r') + upper + QChar('\r');
    if (!logFailure.isEmpty())
        text += "The error log could not be written: " + logFailure + QChar('\r');

    TFrShowError dialog;
    FrShowError = &dialog;
    dialog.ErrorText = text;
    Modal::ShowModal(&dialog);
    FrShowError = nullptr;
}
