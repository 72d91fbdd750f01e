#pragma once
#include <QString>

// The one way the program writes a text for its user.
//
// The user's language is the login context's (TDMConfig::ThaiLanguage). The
// login context answers UiLanguage::Thai, which the platform's own texts
// (TBilingual) follow, and these functions ask UiLanguage too: a form and the
// edits on it never speak two languages. Before a login context exists the
// user reads Thai.

// Whether the user reads Thai.
bool UserReadsThai();

// The text in the user's language, from its Thai and its English form. InThai
// is for a message made in a language its caller names rather than the user's.
QString UserText(const char* Thai, const char* English, bool InThai = UserReadsThai());
QString UserText(const QString& Thai, const QString& English, bool InThai = UserReadsThai());

// A text the program has in Thai only: every user reads it as it is.
QString ThaiText(const char* Thai);
