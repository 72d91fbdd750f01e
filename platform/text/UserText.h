#pragma once
#include <QString>
#include <functional>

// The one way the program writes a text for its user, from the program block
// down to the platform's own edits and ports.
//
// The user's language is the login context's: it installs the function that
// answers it (SetUserLanguage). Before it does, the user reads Thai.

// Whether the user reads Thai.
bool UserReadsThai();
void SetUserLanguage(std::function<bool()> ReadsThai);

// The text in the user's language, from its Thai and its English form. InThai
// is for a message made in a language its caller names rather than the user's.
QString UserText(const char* Thai, const char* English, bool InThai = UserReadsThai());
QString UserText(const QString& Thai, const QString& English, bool InThai = UserReadsThai());

// A text the program has in Thai only: every user reads it as it is.
QString ThaiText(const char* Thai);

// A text kept in both languages until it is shown (a control's field name,
// given once, told in whatever language the user reads when it is told).
struct TUserText {
    QString Thai;
    QString English;
    bool isEmpty() const { return Thai.isEmpty() && English.isEmpty(); }
    QString text() const { return UserText(Thai, English); }
};
