#pragma once
#include "lookups/Fa_GetCustomer.h"
#include "lookups/Fr_Search.h"

#include <QComboBox>

// Layout and showing shared by the document searches: the number, the kind of
// document, a customer frame that narrows the list and the other reference
// numbers. Descendants give QSearch its statement and their own search, and
// set EnglishTitles for their columns (shown when the user is not Thai).
class TFrSearchIvNo : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchIvNo(QWidget* parent = nullptr);
    ~TFrSearchIvNo() override;

    QString TypeFilter;
    int CustomerId = 0;

    QLabel* Label1;
    QComboBox* GetType;
    TFaGetCustomer* FaGetCustomer1;
    QLabel *Label6, *Label2, *Label4;
    QLineEdit *RefJobNo, *QuoNo, *SoNo;
    QPushButton *BtQuo, *BtSoNo;
    TQuery* QNull; // one scratch row whose Customer the customer frame writes
    TUpdateSQL UNull;
    TQuery* QGetSubtype;

    QStringList EnglishTitles;

    void FormShow(QObject* Sender);
    void QSearchAfterOpen(TDataSet& DataSet);
    void FaGetCustomer1CustomerKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
};
