/*
 * Builds the base window of the document forms: a tool bar whose buttons come from an action list
 * with fixed shortcuts and stock icons, a client panel for a descendant's controls, a two-panel
 * status bar and a hidden code box. When the program shows the form, OnShow captions the actions
 * in the user's language, hides the optional buttons and puts the form in its new-record state. On
 * closing, OnClose asks the exit question, and the answer decides whether the close goes ahead.
 * The key preview turns Enter into a move to the next control and Esc into the exit path.
 */
#include "pos/Fr_Form.h"
#include "platform/text/UserText.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The list order is the image index that the actions and BApporved pick by number, so reordering
// it changes their icons; for example, AcExit takes index 3, the close icon.
QList<QIcon> toolImages(QStyle* s)
{
    return {s->standardIcon(QStyle::SP_FileIcon),           s->standardIcon(QStyle::SP_TrashIcon),
            s->standardIcon(QStyle::SP_DialogSaveButton),   s->standardIcon(QStyle::SP_DialogCloseButton),
            s->standardIcon(QStyle::SP_FileDialogContentsView), s->standardIcon(QStyle::SP_FileDialogNewFolder),
            s->standardIcon(QStyle::SP_DriveFDIcon),        s->standardIcon(QStyle::SP_DialogApplyButton)};
}
} // namespace

TFrForm::TFrForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FrForm");
    // No maximize hint is given, so the title bar offers minimize and close but not maximize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(757, 421);
    QFont f("MS Sans Serif");
    // The style hint lets a sans-serif font stand in where the named family is missing.
    f.setStyleHint(QFont::SansSerif);
    setFont(f);

    ActionList1 = new TActionList(this);
    ActionList1->setObjectName("ActionList1");
    ActionList1->Images = toolImages(style());
    AcNew = ActionList1->Add("AcNew", "New", "New Record", 0, QKeySequence(Qt::Key_F3));
    AcDel = ActionList1->Add("AcDel", "Delete", "Delete Record", 1, QKeySequence(Qt::Key_F8));
    AcSave = ActionList1->Add("AcSave", "Save", "Save Record", 2, QKeySequence(Qt::Key_F10));
    AcHist = ActionList1->Add("AcHist", "Hist.", "Show History", 4, QKeySequence(Qt::CTRL | Qt::Key_H));
    AcCopy = ActionList1->Add("AcCopy", "Copy", "Copy Record", 5, QKeySequence(Qt::Key_F6));
    AcPrint = ActionList1->Add("AcPrint", "Print", "Print Record", 6, QKeySequence(Qt::CTRL | Qt::Key_P));
    AcExit = ActionList1->Add("AcExit", "Exit", "Exit Program", 3, QKeySequence(Qt::CTRL | Qt::Key_X));
    AcChgCode = ActionList1->Add("AcChgCode", "Chg Code", QString(), 7, QKeySequence(Qt::Key_F12));
    AcApporved = ActionList1->Add("AcApporved", "Apporved", QString(), 7);
    // Only New and Exit get handlers here; the other actions have none until a descendant binds
    // one.
    AcNew->OnExecute = [this](QObject* s) { AcNewExecute(s); };
    AcExit->OnExecute = [this](QObject* s) { AcExitExecute(s); };

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(42);
    ToolBar1 = new QWidget(Panel2);
    ToolBar1->setObjectName("ToolBar1");
    auto* tl = new QHBoxLayout(ToolBar1);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    auto button = [&](TAction* a, const QString& name) { return ActionList1->AddToolButton(a, tl, name); };
    BNew = button(AcNew, "BNew");
    BDel = button(AcDel, "BDel");
    BSave = button(AcSave, "BSave");
    BChgCode = button(AcChgCode, "BChgCode");
    BHist = button(AcHist, "BHist");
    BCopy = button(AcCopy, "BCopy");
    BPrint = button(AcPrint, "BPrint");
    // This button has no action, so its text and icon are set by hand here, and its caption is set
    // again in CaptionActions.
    BApporved = button(nullptr, "BApporved");
    BApporved->setText("Apporved");
    BApporved->setIcon(ActionList1->Images.value(7));
    BExit = button(AcExit, "BExit");
    tl->addStretch();
    auto* pl = new QHBoxLayout(Panel2);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(ToolBar1);

    ClientPanel = new QWidget(this);
    ClientPanel->setObjectName("ClientPanel");

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    const QList<int> widths{200, 50};
    // Panel i gets the width at widths[i]: a fixed 200 for the first, and at least 50 with stretch
    // 1 for the last.
    for (int i = 0; i < widths.size(); ++i) {
        auto* l = new QLabel(StatusBar1);
        l->setObjectName(QString("StatusPanel%1").arg(i));
        // The last panel runs to the right edge, so a long note (the stock text) is not cut.
        const bool last = i == widths.size() - 1;
        if (last)
            l->setMinimumWidth(widths.at(i));
        else
            l->setFixedWidth(widths.at(i));
        StatusBar1->addWidget(l, last ? 1 : 0);
        StatusPanels << l;
    }

    // Starts hidden, with its text forced to upper case; AcNewExecute hides it again for each new
    // record.
    ChgCode = new QLineEdit("CHGCODE", this);
    ChgCode->setObjectName("ChgCode");
    SetCharCaseUpper(ChgCode);
    ChgCode->hide();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Panel2);
    v->addWidget(ClientPanel, 1);
    v->addWidget(StatusBar1);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->Actions = ActionList1;
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
}

TFrForm::~TFrForm() = default;

void TFrForm::SetStatusText(int panel, const QString& text)
{
    // An index outside the panel list is ignored, so panel 2 on this two-panel bar does nothing.
    if (panel >= 0 && panel < StatusPanels.size())
        StatusPanels.at(panel)->setText(text);
}

void TFrForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events, such as the window system restoring a minimized window, don't run
    // OnShow; only shows made by the program do.
    if (!e->spontaneous() && OnShow)
        OnShow(this);
}

void TFrForm::closeEvent(QCloseEvent* e)
{
    // With no OnClose handler, the default caHide lets the close go ahead; only caNone keeps the
    // window open.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        e->ignore();
    else
        e->accept();
}

void TFrForm::FormShow(QObject*)
{
    // The application name follows the title of the form shown last.
    QCoreApplication::setApplicationName(windowTitle());
    CaptionActions();
    // These buttons are hidden again on every show of the form.
    for (QToolButton* b : {BHist, BCopy, BPrint, BChgCode, BApporved})
        b->hide();
    // Each show starts in the new-record state, with Save, Delete and Change code disabled.
    TFrForm::AcNewExecute(this);
}

void CaptionFormActions(TActionList& List)
{
    static const struct {
        const char *name, *thai, *thaiHint, *english, *englishHint;
    } captions[] = {
        {"AcNew", "ใหม่", "เพิ่มรายการใหม่", "New", "New Record"},
        {"AcDel", "ลบ", "ลบรายการ", "Delete", "Delete Record"},
        {"AcSave", "บันทึก", "บันทึกรายการ", "Save", "Save Record"},
        {"AcHist", "ประวัติ", "แสดงประวัติ", "Hist.", "Show History"},
        {"AcCopy", "คัดลอก", "คัดลอกรายการ", "Copy", "Copy Record"},
        {"AcPrint", "พิมพ์", "พิมพ์เอกสาร", "Print", "Print Record"},
        {"AcExit", "ออก", "ออกจากโปรแกรม", "Exit", "Exit Program"},
        {"AcChgCode", "เปลี่ยนรหัส", "", "Chg Code", ""},
        {"AcApporved", "อนุมัติ", "", "Apporved", ""},
    };
    // Actions are matched by object name, and an action missing from the table keeps its caption.
    // An entry with no Thai hint, such as AcChgCode or AcApporved, leaves the action's hint
    // unchanged.
    for (TAction* a : List.Actions)
        for (const auto& c : captions)
            if (a->objectName() == QLatin1String(c.name)) {
                a->SetCaption(UserText(c.thai, c.english));
                if (*c.thaiHint)
                    a->SetHint(UserText(c.thaiHint, c.englishHint));
            }
}

void TFrForm::CaptionActions()
{
    CaptionFormActions(*ActionList1);
    // BApporved has no action, so the table can't reach it; its text is set here so it follows the
    // same language.
    BApporved->setText(UserText("อนุมัติ", "Apporved"));
}

void TFrForm::AcNewExecute(QObject*)
{
    ChgCode->hide();
    // Save, Delete and Change code stay off until something enables them again, and the key
    // preview is switched back on in case it was off.
    AcSave->setEnabled(false);
    AcDel->setEnabled(false);
    AcChgCode->setEnabled(false);
    KeyPreview->Enabled = true;
}

void TFrForm::AcExitExecute(QObject*)
{
    // close() goes through closeEvent, so leaving by Exit, Ctrl+X or Esc meets the exit question
    // unless OnClose has been rebound.
    close();
}

void TFrForm::FormClose(QObject*, TCloseAction& Action)
{
    const QString text = UserText("ออกจากโปรแกรม ?", "Exit Program ?");
    // Yes hides the window; No returns caNone, which closeEvent turns into an ignored close.
    Action = Modal::Confirm(text, ToQColor(clGreen), ToQColor(clWhite)) ? TCloseAction::caHide
                                                                        : TCloseAction::caNone;
}

void TFrForm::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (IsEnterKey(Key)) {
        QWidget* active = QApplication::focusWidget();
        // Enter moves on only when the focused widget belongs to this form and is enabled and
        // visible, so focus in another window is left alone.
        if (active && (active == this || isAncestorOf(active)) && active->isEnabled() && active->isVisible())
            SelectNextControl(this, active, true);
    } else if (Key == Qt::Key_Escape) {
        // The key is the question's: going on to the controls, it would be
        // seen by the form again while the focus comes back from the box.
        Key = 0;
        TFrForm::AcExitExecute(this);
    }
}

void TFrForm::FormKeyPress(QObject*, QChar& Key)
{
    // The carriage return is dropped so the Enter that already moved the focus doesn't also reach
    // the control as a character.
    if (Key == QChar('\r'))
        Key = QChar();
}
