#pragma once
#include <QLabel>
#include <QWidget>

// The splash window shown while the databases open.
class TFormLogo : public QWidget {
    Q_OBJECT
public:
    explicit TFormLogo(QWidget* parent = nullptr);
    QLabel* Image1;
};

// Lives from start-up until the company database first connects.
extern TFormLogo* FormLogo;
