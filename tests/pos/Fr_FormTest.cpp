#include "pos/Fr_Form.h"
#include "ModalRecorder.h"
#include "core/Dm_Config.h"
#include "platform/ui/TColor.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A document form with three edits, shown and active.
struct ShownForm {
    TFrForm form;
    QLineEdit *e1, *e2, *e3;
    ShownForm()
    {
        auto* l = new QVBoxLayout(form.ClientPanel);
        e1 = new QLineEdit(form.ClientPanel);
        e2 = new QLineEdit(form.ClientPanel);
        e3 = new QLineEdit(form.ClientPanel);
        for (QLineEdit* e : {e1, e2, e3})
            l->addWidget(e);
        form.setWindowTitle("Sale");
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};
} // namespace

TEST(FrForm, EscAndCtrlXAskTheExitQuestionAndNoKeepsTheForm)
{
    // A user who reads English.
    TDMConfig config;
    DmConfig = &config;
    for (auto key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_X)}) {
        ShownForm f;
        f.e2->setFocus();
        f.e2->setText("typed");
        ModalRecorder rec;
        rec.answer(mrNo);
        QTest::keyClick(f.e2, key.key(), key.keyboardModifiers());
        ASSERT_EQ(rec.requests.size(), 1u);
        const ModalRequest& q = rec.requests[0];
        EXPECT_EQ(q.kind, ModalRequest::Confirm);
        EXPECT_EQ(q.text, "Exit Program ?");
        EXPECT_EQ(q.background, ToQColor(clGreen));
        EXPECT_EQ(q.foreground, QColor(Qt::white));
        EXPECT_TRUE(f.form.isVisible());
        EXPECT_EQ(f.e2->text(), "typed"); // Ctrl+X did not cut

        rec.answer(mrYes);
        QTest::keyClick(f.e2, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(f.form.isVisible());
    }
}

// The box of the exit question has the keyboard while it is up: answered No
// by Escape, the key that opened it is not taken again once the focus is back.
TEST(FrForm, NoToTheExitQuestionAsksNothingMore)
{
    TDMConfig config;
    DmConfig = &config;
    ShownForm f;
    f.e2->setFocus();
    ModalRecorder rec;
    rec.reply([&](ModalRequest&) {
        // As a real box does: the form's controls lose the focus while it is up.
        if (QWidget* w = QApplication::focusWidget())
            w->clearFocus();
        return int(mrNo);
    });
    QTest::keyClick(f.e2, Qt::Key_Escape);
    EXPECT_EQ(rec.requests.size(), 1u) << "one question for one key";
    EXPECT_TRUE(f.form.isVisible());
}

TEST(FrForm, EnterMovesToTheNextControlAndWrapsAndIsSwallowed)
{
    ShownForm f;
    QSignalSpy returned(f.e3, &QLineEdit::returnPressed);
    f.e1->setFocus();
    QTest::keyClick(f.e1, Qt::Key_Return);
    EXPECT_TRUE(f.e2->hasFocus());
    QTest::keyClick(f.e2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(f.e3->hasFocus());
    QTest::keyClick(f.e3, Qt::Key_Return);
    EXPECT_TRUE(f.e1->hasFocus()); // wrapped; the hidden ChgCode is skipped
    EXPECT_EQ(returned.count(), 0);
}

TEST(FrForm, ShowHidesButtonsAndDisablesRecordActions)
{
    ShownForm f;
    for (QToolButton* b : {f.form.BHist, f.form.BCopy, f.form.BPrint, f.form.BChgCode, f.form.BApporved})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    for (QToolButton* b : {f.form.BNew, f.form.BDel, f.form.BSave, f.form.BExit})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_FALSE(f.form.AcSave->isEnabled());
    EXPECT_FALSE(f.form.AcDel->isEnabled());
    EXPECT_FALSE(f.form.AcChgCode->isEnabled());
    EXPECT_FALSE(f.form.ChgCode->isVisible());
    EXPECT_EQ(QCoreApplication::applicationName(), "Sale");
    // The tool bar in the user's language (no login context here: Thai).
    EXPECT_EQ(f.form.BSave->text(), QString::fromUtf8("บันทึก"));
    EXPECT_EQ(f.form.BSave->toolTip(), QString::fromUtf8("บันทึกรายการ"));

    // F3 runs the new-record handler again.
    f.form.AcSave->setEnabled(true);
    f.e1->setFocus();
    QTest::keyClick(f.e1, Qt::Key_F3);
    EXPECT_FALSE(f.form.AcSave->isEnabled());
}

TEST(FrForm, ShortcutsReachOnlyActionsWithAHandlerAndOtherwiseTheFormKeyHandler)
{
    ShownForm f;
    int saved = 0;
    QList<int> formKeys;
    f.form.KeyPreview->OnKeyDown = [&](QObject* s, int& k, Qt::KeyboardModifiers m) {
        formKeys << k;
        f.form.FormKeyDown(s, k, m);
    };
    f.e1->setFocus();
    f.form.AcSave->setEnabled(true);
    QTest::keyClick(f.e1, Qt::Key_F10); // no handler: the form sees the key
    EXPECT_EQ(formKeys, QList<int>{Qt::Key_F10});

    f.form.AcSave->OnExecute = [&](QObject*) { ++saved; };
    QTest::keyClick(f.e1, Qt::Key_F10);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(formKeys.size(), 1); // taken by the action

    f.form.AcSave->setEnabled(false);
    QTest::keyClick(f.e1, Qt::Key_F10);
    EXPECT_EQ(saved, 1);
    f.form.BSave->click();
    EXPECT_EQ(saved, 1);
    f.form.AcSave->setEnabled(true);
    f.form.BSave->click();
    EXPECT_EQ(saved, 2);
}
