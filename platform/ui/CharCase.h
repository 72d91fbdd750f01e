#pragma once
class QLineEdit;

// The edit turns typed letters into upper case, keeping the cursor where it was.
void SetCharCaseUpper(QLineEdit* edit);
