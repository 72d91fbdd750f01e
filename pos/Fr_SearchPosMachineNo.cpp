/*
 * Lists terminals whose location contains the typed text, ignoring case, and leaves the chosen
 * row's MachineCode in SelectedCode on close. Each showing clears the filter and the list. The
 * button or Enter runs the search, and a double-click or Enter on a row chooses it.
 */
#include "pos/Fr_SearchPosMachineNo.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

// Created and kept by the shift dialog, which deletes it when it owns it.
TFrSearchMachineNo* FrSearchMachineNo = nullptr;

TFrSearchMachineNo::TFrSearchMachineNo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrSearchMachineNo");
    Label1 = new QLabel(UserText("ตำแหน่งที่ตั้ง", "Location"), this);
    Location = new QLineEdit(this);
    Location->setObjectName("Location");
    BtSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    // The button is reached by mouse only, so Tab goes from the filter straight to the list.
    BtSearch->setFocusPolicy(Qt::ClickFocus);
    BtSearch->setAutoDefault(false);
    QHBoxLayout* bottom = ChooseButtonsRow(this, BtOk, BtCancel);

    // Location is matched with surrounding wildcards, so "ab" becomes "%ab%", and a null location
    // counts as empty.
    QMachine = new TQuery("DMDATA",
                          {"SELECT Location, MachineCode, Remark FROM PosMachineNo",
                           "WHERE UPPER(COALESCE(Location, '')) LIKE UPPER(:GetLocation)", "ORDER BY Location"},
                          this);
    QMachine->Name = "QMachine";
    DgMachine = NewSearchList(this, QMachine, "DgMachine",
                              {{"Location", 216, UserText("ตำแหน่งที่ตั้ง", "Location")},
                               {"MachineCode", 99, UserText("หมายเลขเครื่อง", "Terminal")},
                               {"Remark", 226, UserText("หมายเหตุ", "Remark")}});

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Location, 1);
    top->addWidget(BtSearch);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(DgMachine, 1);
    v->addLayout(bottom);
    resize(600, 380);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    connect(BtSearch, &QPushButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    DgMachine->OnDblClick = [this](QObject*) { done(mrOk); };
}

void TFrSearchMachineNo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TFrSearchMachineNo::FormShow(QObject*)
{
    Location->clear();
    // Closed so each showing starts with an empty list.
    QMachine->Close();
    Location->setFocus();
}

void TFrSearchMachineNo::BtSearchClick(QObject*)
{
    QMachine->Close();
    QMachine->ParamByName("GetLocation").setAsString("%" + Location->text() + "%");
    QMachine->Open();
    // Focus moves to the list only when it has rows to choose from.
    if (!QMachine->IsEmpty())
        DgMachine->setFocus();
}

void TFrSearchMachineNo::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, DgMachine, Key, [this] { BtSearchClick(this); });
}

void TFrSearchMachineNo::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar('\r'))
        Key = QChar();
}

void TFrSearchMachineNo::done(int r)
{
    // Read on every close, whatever the result; a result of 0 is then turned into mrCancel.
    SelectedCode = ChosenValue(r, QMachine, "MachineCode");
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
