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
    // A server that ended the program's sessions ended the configuration one too:
    // the failed write found that out, and a second one connects anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!DmConfig)
                throw KogError("No configuration data module");
            DmConfig->AddErrorLog(message);
            logFailure.clear();
            break;
        } catch (const KogError& e) {
            logFailure = e.message();
            if (e.kind() != KogError::ConnectionLost)
                break;
        } catch (const std::exception& e) {
            logFailure = ExceptionGuard::Message(e);
            break;
        }
    }

    const QString upper = message.toUpper();
    QString hint = ErrorKindText(E);
    if (hint.isEmpty())
        hint = ErrorHint(upper);
    QString text = hint + QChar('\r') + upper + QChar('\r');
    if (!logFailure.isEmpty())
        text += "The error log could not be written: " + logFailure + QChar('\r');

    TFrShowError dialog;
    FrShowError = &dialog;
    dialog.ErrorText = text;
    Modal::ShowModal(&dialog);
    FrShowError = nullptr;
}
