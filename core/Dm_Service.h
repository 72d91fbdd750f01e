#pragma once
#include <QObject>

// Service checks of the sale.
class TDmService : public QObject {
    Q_OBJECT
public:
    explicit TDmService(QObject* parent = nullptr) : QObject(parent) {}
    ~TDmService() override;
};

extern TDmService* DmService;
