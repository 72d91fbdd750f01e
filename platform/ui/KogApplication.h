#pragma once
#include <QApplication>

// The application object of the program: every event is delivered inside the
// exception guard, so an exception escaping any handler reaches the
// application's error handler instead of unwinding through Qt.
class KogApplication : public QApplication {
    Q_OBJECT
public:
    KogApplication(int& argc, char** argv);
    ~KogApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};
