#pragma once
#include <QTranslator>

// Qt's own windows (the print preview's tool bar, the print dialog) in the
// user's language: Qt's translation of the system for that language where it
// has one, and our own words for the preview's tool bar, which no system
// translation has in Thai. The language is the user's at the time a window
// is made, so one user after another each read their own.
class TQtTexts : public QTranslator {
public:
    explicit TQtTexts(QObject* parent = nullptr);
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QTranslator m_system; // Qt's translation for Thai, when the system has one
};

// Installs the texts on the application, once.
void InstallQtTexts();
