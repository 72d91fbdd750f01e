/*
 * Edits a sale line's description in a small modal dialog whose memos write straight into the
 * bound fields. FormShow records both texts and shows the second memo only when it is bound. Ok
 * just closes and keeps what was typed, while Cancel, Esc and any other close write the recorded
 * texts back. The Search button opens a product-memo picker, and its choice replaces the first
 * memo's text.
 */
#include "pos/Fr_MemoLine.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchProdMemo.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

TFrMemoLine* FrMemoLine = nullptr;

namespace {

void centreOnDesktop(QWidget* w)
{
    // With no screen, the dialog stays where it is.
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

TFrMemoLine::TFrMemoLine(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrMemoLine");
    setWindowTitle(UserText("เพิ่มเติม คำอธิบายรายการ", "Line description"));
    // Custom hints with only a title leave the title bar without its close and system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MemoDetail = new TDBMemo(this);
    MemoDetail->setObjectName("MemoDetail");
    MemoDetail->setMinimumSize(480, 110);
    GroupBox1 = new QGroupBox(UserText("ชื่อพิมพ์ออกแทนชื่อสินค้า", "Name printed for the product"), this);
    GroupBox1->setObjectName("GroupBox1");
    MemoDetail2 = new TDBMemo(GroupBox1);
    MemoDetail2->setObjectName("MemoDetail2");
    MemoDetail2->setMinimumSize(460, 70);
    (new QVBoxLayout(GroupBox1))->addWidget(MemoDetail2);

    BtSearchMemo = new QPushButton("&Search", this);
    BtSearchMemo->setObjectName("BtSearchMemo");
    BOk = new QPushButton("&Ok", this);
    BOk->setObjectName("BOk");
    BCancel = new QPushButton(UserText("&ยกเลิก", "&Cancel"), this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtSearchMemo);
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize); // the dialog follows what is visible
    v->addWidget(MemoDetail);
    v->addWidget(GroupBox1);
    v->addLayout(buttons);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    // Ok closes without touching the memos, whose text is already in the line's fields.
    connect(BOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BCancel, &QPushButton::clicked, this, [this] {
        BCancelClick(BCancel);
        done(mrCancel);
    });
    connect(BtSearchMemo, &QPushButton::clicked, this, [this] { BtSearchMemoClick(BtSearchMemo); });
}

TFrMemoLine::~TFrMemoLine()
{
    if (FrMemoLine == this)
        FrMemoLine = nullptr;
}

void TFrMemoLine::reject()
{
    // Closing the window any other way is a Cancel too.
    BCancelClick(this);
    done(mrCancel);
}

void TFrMemoLine::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows made by the program take a new snapshot of the texts.
    if (!e->spontaneous())
        FormShow(this);
}

void TFrMemoLine::FormShow(QObject*)
{
    BtSearchMemo->setVisible(ShowSearch);
    // Recorded before any typing, so Cancel returns to the texts the line had when the dialog was
    // shown.
    m_shownDetail = MemoDetail->Text();
    m_shownDetail2 = MemoDetail2->Text();
    const bool second = MemoDetail2->HasDataSource();
    GroupBox1->setVisible(second);
    MemoDetail2->setVisible(second);
    // Sizing comes before centring so the centre is worked out from the final size, which is
    // smaller when the group is hidden.
    adjustSize();
    centreOnDesktop(this);
    MemoDetail->setFocus();
}

void TFrMemoLine::BCancelClick(QObject*)
{
    MemoDetail->SetText(m_shownDetail);
    MemoDetail2->SetText(m_shownDetail2);
}

void TFrMemoLine::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        // Cleared so that nothing after the key preview handles the same Esc again.
        Key = 0;
        reject();
    }
}

void TFrMemoLine::BtSearchMemoClick(QObject*)
{
    // The picker lives for this search only.
    std::unique_ptr<TFrSearchProdMemo> picker(new TFrSearchProdMemo(this));
    // The global points at the picker only while it is open, and it is cleared before the picker
    // is deleted, so it never outlives it.
    FrSearchProdMemo = picker.get();
    picker->ResultField = "MemoLine";
    const int result = Modal::ShowModal(picker.get());
    // Read before the picker is destroyed.
    const QString chosen = picker->ResultCode;
    FrSearchProdMemo = nullptr;
    picker.reset();
    // A cancelled search leaves the memo as it was; a chosen text replaces the first memo's whole
    // text.
    if (result == mrOk) {
        MemoDetail->SetText(chosen);
        MemoDetail->setFocus();
    }
}
