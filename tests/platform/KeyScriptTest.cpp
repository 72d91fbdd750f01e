/*
 * Drives a real widget window with KeyScript, a line-by-line script of focus, type, key, answer,
 * print and quit commands played while QApplication::exec runs. The script checks that Modal
 * routes message boxes and dialogs through it. A scripted answer is given to the next
 * Modal::Confirm, and the message boxes and dialogs opened through Modal are printed to standard
 * output. A malformed script must throw from Start before any of its lines plays.
 */
#include "platform/KogError.h"
#include "platform/ui/KeyScript.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window whose F2 opens a modal dialog through the seam and whose F3 asks a question.
class Window : public QWidget {
public:
    Window()
    {
        setObjectName("Window");
        auto* row = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("Edit");
        row->addWidget(edit);
    }
    QLineEdit* edit;
    QString dialogText;
    int dialogResult = -1;
    bool confirmed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F3) {
            confirmed = Modal::Confirm("Save?", QColor(), QColor());
        } else if (e->key() == Qt::Key_F2) {
            QDialog dlg(this);
            dlg.setObjectName("Dlg");
            auto* dlgEdit = new QLineEdit(&dlg);
            dlgEdit->setObjectName("DlgEdit");
            connect(dlgEdit, &QLineEdit::returnPressed, &dlg, &QDialog::accept);
            // ShowModal waits in the dialog's own loop, so the script's next lines (focus DlgEdit,
            // type x, Return) play during this call. Return then accepts the dialog through the
            // returnPressed connection.
            dialogResult = Modal::ShowModal(&dlg);
            dialogText = dlgEdit->text();
        }
    }
};

// Keys reach the focused control, a dialog opened by a key takes the keys
// that follow, and message boxes take the scripted answers.
TEST(KeyScript, DrivesWindowsDialogsAndAnswers)
{
    Window w;
    w.show();
    w.activateWindow();
    w.edit->setFocus();
    testing::internal::CaptureStdout();
    KeyScript::Start("# a comment\n"
                     "focus Edit\n"
                     "type ab 12\n"
                     "answer Yes\n"
                     "key F3\n"
                     "key F2\n"
                     "focus DlgEdit 2000\n"
                     "type x\n"
                     "key Return\n"
                     "focus Edit\n"
                     "print reached\n"
                     "quit 7\n");
    const int rc = QApplication::exec();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    // The responder is removed so scripted answers cannot reach later tests.
    Modal::clearResponder();

    EXPECT_EQ(rc, 7);
    EXPECT_EQ(w.edit->text(), "ab 12");
    EXPECT_TRUE(w.confirmed);
    EXPECT_EQ(w.dialogResult, QDialog::Accepted);
    EXPECT_EQ(w.dialogText, "x");
    EXPECT_TRUE(out.contains("message: Save?\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("dialog: Dlg\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("reached\n")) << out.toStdString();
}

TEST(KeyScript, MalformedLinesAreRefusedBeforeAnythingPlays)
{
    for (const char* line : {"wait soon", "answer maybe", "key", "key NoSuchKey", "key F9 zero", "focus", "jump 3"}) {
        SCOPED_TRACE(line);
        // A valid print line comes first. Start must still throw and install no responder, so no
        // line of a bad script plays.
        EXPECT_THROW(KeyScript::Start(QString("print first\n") + line + "\n"), KogError);
        EXPECT_FALSE(Modal::hasResponder());
    }
}

} // namespace
