#pragma once
#include "platform/text/UserText.h"
#include "platform/KogError.h"

#include <QDateTime>
#include <QString>

// A bill read by one terminal and written back later: every write of a bill
// header raises its ChangeNo, and a form writes a bill it read only while the
// stored row still holds the count it read. Whatever else another terminal did
// meanwhile (a save, a cancellation, a full tax number, a printed mark), the
// count tells; the checks on DelFlag, Posted and FullTaxNo also cover writers
// of other programs that know nothing of the count.
namespace PosStoredBill {

// The version column that every writer of a bill header names to the data
// layer (TUpdateSQL::VersionField, TQuery::ExecRow), which checks and raises it.
inline constexpr const char* Version = "ChangeNo";

// The condition on a bill's row that it is valid: not cancelled. DelFlag
// counts only when it is "Y": an empty flag (older data) is valid, for every
// reader and writer alike. Alias qualifies the column ("H" gives "H.DelFlag").
QString Valid(const QString& Alias = QString());

// Whether a writer may write a posted bill: the full tax invoice may.
enum class TPosted { Refused, Allowed };
// The condition on a bill's row that a writer may write it: not cancelled and,
// unless Posted allows it, not posted. A flag counts only when it is "Y": NULL
// counts as "N". Alias qualifies the columns ("H" gives "H.DelFlag").
QString Writable(TPosted Posted, const QString& Alias = QString());

// What became of a bill whose write found the row changed.
enum class TState {
    Valid,     // changed, still open to changes
    Posted,    // posted to the accounts
    Cancelled, // cancelled, or no longer there
};
TState StateOf(const QString& Table, int Id);

// Another terminal changed the bill since this form read it; nothing of this
// form's was written. Valid and Posted bills are shown again as stored.
QString ChangedMessage(const QString& BillNo, TState State, bool Thai = UserReadsThai());
// Its first line for a changed bill: "Bill N was changed on another terminal ...".
QString ChangedLine(const QString& BillNo, bool Thai = UserReadsThai());

// A valid bill of the kind other than ExceptId holds the number (compared
// trimmed). Inside the save's transaction it follows TakeNumberTurn.
bool NumberTaken(const QString& PosType, const QString& PosNo, int ExceptId);
QString NumberTakenMessage(const QString& PosNo, bool Thai = UserReadsThai());
// Holds, until the save's transaction ends, the turn of one number of the kind:
// the look whether it is free and the write that takes it run in turn with any
// other terminal's for the same number, also where no unique index guards it.
void TakeNumberTurn(const QString& PosType, const QString& PosNo);

// The bill that the save attempt Token stored or last wrote, as stored; Id 0
// when there is none. After a reply lost at the commit it tells whether the
// commit went through.
struct TSavedAttempt {
    int Id = 0;
    QString No;
    QDateTime Date;
};
TSavedAttempt FindSaveAttempt(const QString& Token);

// Raised inside the save's transaction when the typed number is taken.
class TNumberTaken : public KogError {
public:
    using KogError::KogError;
};

} // namespace PosStoredBill
