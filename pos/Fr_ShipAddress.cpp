/*
 * Edits the bill header's ship-to fields: three address lines, a province chosen through the
 * province frame, a postal code and a telephone number. SetDataSource binds them to a header
 * dataset. Enter moves from edit to edit through KeyPreview and FormKeyDown, and on the OK button
 * it closes the dialog with mrOk. Esc is swallowed. Each program-driven show centres the dialog
 * and puts the cursor on the first address line. The destructor clears the global FrShipAddress
 * only when it points at this instance.
 */
#include "pos/Fr_ShipAddress.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

TFrShipAddress* FrShipAddress = nullptr;

namespace {

// Caps the edit at maxLength characters: 100 for each address line, 10 for the postal code and 40
// for the telephone.
TDBEdit* newEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(name);
    // The header's column sizes: longer text would fail the save.
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TFrShipAddress::TFrShipAddress(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrShipAddress");
    setWindowTitle(UserText("สถานที่ส่ง", "Ship to"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(UserText("ที่อยู่", "Address"), this);
    ShipAddr1 = newEdit(this, "ShipAddr1", 100);
    ShipAddr2 = newEdit(this, "ShipAddr2", 100);
    ShipAddr3 = newEdit(this, "ShipAddr3", 100);
    FaGetProvince1 = new TFaGetProvince(this);
    FaGetProvince1->setObjectName("FaGetProvince1");
    Label2 = new QLabel(UserText("รหัสไปรษณีย์", "Postal code"), this);
    ShipZipCode = newEdit(this, "ShipZipCode", 10);
    Label3 = new QLabel(UserText("โทรศัพท์", "Telephone"), this);
    ShipPhone = newEdit(this, "ShipPhone", 40);
    Bok = new QPushButton(UserText("ตกลง", "OK"), this);
    Bok->setObjectName("Bok");
    // Enter walks the edits; it must not reach a default button on the way.
    Bok->setAutoDefault(false);
    for (TDBEdit* e : {ShipAddr1, ShipAddr2, ShipAddr3})
        e->setMinimumWidth(420);
    // The province frame brings its own caption: give every caption one width
    // so that its edit lines up with the others.
    int captionWidth = 0;
    // The first pass finds the widest caption and the second pass widens every caption to it. For
    // example, sizeHint widths of 60, 80, 95 and 70 all become a minimum of 95.
    for (QLabel* l : {Label1, FaGetProvince1->Label1, Label2, Label3})
        captionWidth = std::max(captionWidth, l->sizeHint().width());
    for (QLabel* l : {Label1, FaGetProvince1->Label1, Label2, Label3})
        l->setMinimumWidth(captionWidth);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, Qt::AlignTop);
    g->addWidget(ShipAddr1, 0, 1);
    g->addWidget(ShipAddr2, 1, 1);
    g->addWidget(ShipAddr3, 2, 1);
    // The province frame spans both columns because it carries its own caption in column 0.
    g->addWidget(FaGetProvince1, 3, 0, 1, 2);
    g->addWidget(Label2, 4, 0);
    g->addWidget(ShipZipCode, 4, 1);
    g->addWidget(Label3, 5, 0);
    g->addWidget(ShipPhone, 5, 1);
    g->addWidget(Bok, 6, 1, Qt::AlignRight);

    setTabOrder(ShipAddr1, ShipAddr2);
    setTabOrder(ShipAddr2, ShipAddr3);
    // Tab goes to the frame's Province edit rather than the frame itself, so it lands straight in
    // the province field.
    setTabOrder(ShipAddr3, FaGetProvince1->Province);
    setTabOrder(FaGetProvince1->Province, ShipZipCode);
    setTabOrder(ShipZipCode, ShipPhone);
    setTabOrder(ShipPhone, Bok);

    KeyPreview = new TKeyPreview(this);
    // Key-downs seen by KeyPreview go to FormKeyDown, which acts only on Enter.
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    connect(Bok, &QPushButton::clicked, this, [this] { BokClick(Bok); });
}

TFrShipAddress::~TFrShipAddress()
{
    // The kept pointer is cleared only when it points at this dialog, so destroying another
    // instance leaves the kept one in place.
    if (FrShipAddress == this)
        FrShipAddress = nullptr;
}

void TFrShipAddress::SetDataSource(TDataSet* Header)
{
    const QList<QPair<TDBEdit*, const char*>> edits = {{ShipAddr1, "ShipAddr1"}, {ShipAddr2, "ShipAddr2"},
                                                       {ShipAddr3, "ShipAddr3"}, {ShipZipCode, "ShipZipCode"},
                                                       {ShipPhone, "ShipPhone"}};
    for (const auto& [edit, field] : edits) {
        edit->SetDataSource(Header);
        edit->SetDataField(field);
    }
    // The province edit lives inside the frame and binds to ShipProvince, a field name that
    // differs from its object name.
    FaGetProvince1->Province->SetDataSource(Header);
    FaGetProvince1->Province->SetDataField("ShipProvince");
}

void TFrShipAddress::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore. Only a show made by the
    // program recentres the dialog and resets the focus.
    if (e->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    ShipAddr1->setFocus();
}

void TFrShipAddress::keyPressEvent(QKeyEvent* e)
{
    // No cancel: Esc leaves the dialog open, as the typed values are kept anyway.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrShipAddress::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    if (!IsEnterKey(Key))
        return;
    // A focused button takes Enter as a click.
    if (Sender == Bok) {
        Key = 0;
        BokClick(Bok);
        return;
    }
    // Any other widget passes Enter on as a move to the control after the sender.
    SelectNextControl(this, qobject_cast<QWidget*>(Sender));
}

void TFrShipAddress::BokClick(QObject*)
{
    // Nothing is saved here: the edits already wrote into the header, so OK only closes the
    // dialog.
    done(mrOk);
}
