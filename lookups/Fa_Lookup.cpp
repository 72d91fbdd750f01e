#include "lookups/Fa_Lookup.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/TKIdLookup.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QTimer>

QToolButton* NewFrameSearchButton(QWidget* frame, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(frame);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon::fromTheme("edit-find"));
    if (b->icon().isNull())
        b->setText("...");
    b->setEnabled(false);
    return b;
}

QLabel* NewFrameDescription(QWidget* frame, const QString& name)
{
    auto* l = new QLabel("-", frame);
    l->setObjectName(name);
    return l;
}

void LayOutFrameRow(QWidget* frame, std::initializer_list<QWidget*> controls)
{
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : controls)
        h->addWidget(w);
    h->setStretchFactor(*(controls.end() - 1), 1);
}

void SetUpFrameLookup(TKIdLookup* edit, const QString& name)
{
    edit->setObjectName(name);
    edit->K_LookupDataBase = "DMDATA";
    SetCharCaseUpper(edit);
}

void PutSearchedCode(TKIdLookup* edit, const QString& code)
{
    edit->setText(code);
    if (edit->isEnabled())
        edit->setFocus();
    else
        edit->LookupCode();
}

void RefocusLater(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}
