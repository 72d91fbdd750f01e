#pragma once
#include "platform/db/TQuery.h"

#include <QObject>
#include <QString>

// Service checks of the sale: the service row found stays open in QChkService.
class TDmService : public QObject {
    Q_OBJECT
public:
    explicit TDmService(QObject* parent = nullptr);
    ~TDmService() override;

    TQuery* QChkService;

    bool ExistsService(const QString& Code);
};

extern TDmService* DmService;
