#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// What the customer and product attribute-code pickers share: the codes of one
// attribute group by description (and, for customers, by code); OK hands over
// the current row's code, empty on an empty list.
class TAttrCodePicker : public QDialog {
    Q_OBJECT
public:
    int AttrGroupId = 0;
    QString ResultCode;

    QLabel* Label1;
    QLineEdit* Description;
    QCheckBox* FullWord;
    QPushButton *BtOk, *BtCancel;
    TDBGrid* ListData;
    TQuery* Query1;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void RunSQL();
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;

protected:
    struct Kind {
        QString caption, table, groupColumn;
        bool matchCode;       // the text also finds codes
        bool searchAsYouType; // every change searches, not only Enter
    };
    TAttrCodePicker(QWidget* parent, const Kind& kind);
    void showEvent(QShowEvent* e) override;

private:
    Kind m_kind;
};
