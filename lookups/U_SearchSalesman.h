/*
 * Declares the salesman search dialog with its widgets, query and handlers public, so the caller
 * can read ResultCode once the dialog ends.
 */
#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Salesmen with their department by code, name and surname; ResultCode is the
// code. Kept in F_SearchSalesman.
class TF_SearchSalesman : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchSalesman(QWidget* parent = nullptr);

    QString ResultCode;

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *SCode, *SName, *SSurname;
    QPushButton *BSearch, *Bok, *BCancel;
    TDBGrid* ListData;
    TQuery* Query1;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void ListDataTitleClick(TField* Field);
    // Overridden so that every ending, a Qt rejection included, sets ResultCode and closes the
    // query.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    // A double click on the dialog's own area chooses, just as a double click in the list does.
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
extern TF_SearchSalesman* F_SearchSalesman;
