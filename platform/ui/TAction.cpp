/*
 * Forms' actions whose handlers run through Execute, both from their buttons and from shortcuts
 * matched by the action list. Execute first asks any control with typed input to commit it.
 * IsShortCut checks a key press against the list's actions in order and runs the first enabled
 * match.
 */
#include "platform/ui/TAction.h"
#include "platform/ui/PendingEdit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

TAction::TAction(const QString& name, QObject* parent) : QAction(parent)
{
    setObjectName(name);
    // Clicks on a tool button reach the handler through Execute, so they get the same checks as a
    // shortcut.
    connect(this, &QAction::triggered, this, [this] { Execute(this); });
}

bool TAction::Execute(QObject* sender)
{
    if (!OnExecute || !isEnabled())
        return false;
    // Typed input still in a grid cell is written and checked before the action sees the data.
    if (!AbandonsInput && !CommitPendingEdit())
        return false;
    // The action itself is the sender when the caller gives none.
    OnExecute(sender ? sender : this);
    return true;
}

TAction* TActionList::Add(const QString& name, const QString& caption, const QString& hint, int image,
                          const QKeySequence& shortcut)
{
    auto* a = new TAction(name, this);
    a->SetCaption(caption);
    if (!hint.isEmpty())
        a->SetHint(hint);
    a->ImageIndex = image;
    // An index out of range of Images leaves the action without an icon, but ImageIndex still
    // keeps the value.
    if (image >= 0 && image < Images.size())
        a->setIcon(Images.at(image));
    a->ShortCut = shortcut;
    Actions << a;
    return a;
}

bool TActionList::IsShortCut(const QKeyEvent& e)
{
    const int key = e.key();
    // A press of a modifier key alone never matches a shortcut.
    if (key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta)
        return false;
    // The keypad flag is removed, so Enter on the keypad matches a shortcut written as "Enter".
    const QKeySequence pressed(QKeyCombination(e.modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
    for (TAction* a : Actions)
        if (!a->ShortCut.isEmpty() && a->ShortCut == pressed && a->OnExecute && a->isEnabled()) {
            a->Execute(a); // the key is the action's even when a refused input stopped it
            return true;
        }
    return false;
}

QToolButton* TActionList::MakeButton(TAction* action, QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the focus in the control being edited.
    b->setFocusPolicy(Qt::NoFocus);
    if (action)
        b->setDefaultAction(action);
    return b;
}

QToolButton* TActionList::AddToolButton(TAction* action, QBoxLayout* row, const QString& name)
{
    QToolButton* b = MakeButton(action, row->parentWidget(), name);
    b->setFixedSize(54, 36);
    row->addWidget(b);
    return b;
}
