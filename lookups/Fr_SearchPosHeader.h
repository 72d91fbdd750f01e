#pragma once
#include "lookups/Fr_SearchIvNo.h"

// Bills of the second bill tables (PosHeader) by the last digits of their
// number and their customer; ResultCode is the chosen PosNo. Made per search.
class TFrSearchPosHeader : public TFrSearchIvNo {
    Q_OBJECT
public:
    explicit TFrSearchPosHeader(QWidget* parent = nullptr);

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
};
