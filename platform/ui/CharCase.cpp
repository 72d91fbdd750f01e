/*
 * Upper-cases each user edit in place; textEdited skips setText, so the handler never re-enters.
 */
#include "platform/ui/CharCase.h"

#include <QLineEdit>

void SetCharCaseUpper(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString up = text.toUpper();
        if (up != text) {
            const int pos = edit->cursorPosition();
            edit->setText(up);
            edit->setCursorPosition(pos);
        }
    });
}
