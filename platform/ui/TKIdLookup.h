#pragma once
#include "platform/ui/TFieldLink.h"
#include "platform/text/UserText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class TQuery;

// Code edit over a lookup table. On leaving it the typed code is looked up
// (equal ignoring case, within K_Filter); a found row's id goes into the bound
// field and its description into K_DescriptionLabel; an unknown code is refused
// with a message in the user's language and the focus returns. The table, column names and filter come
// from the host: names must be plain identifiers, and every value (the code,
// the filter's :parameters) is bound, never written into the statement.
class TKIdLookup : public QLineEdit {
    Q_OBJECT
public:
    explicit TKIdLookup(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);

    QString K_LookupDataBase = "DMDATA"; // alias of the connection; may be switched at run time
    QString K_LookupTableName;
    QString K_LookupIDField;
    QString K_LookupEditField;
    QString K_DescriptionField;
    QPointer<QLabel> K_DescriptionLabel;
    // A condition over the table's own columns with :Name parameters, whose values are in K_FilterParams.
    QString K_Filter;
    QVariantMap K_FilterParams;
    bool K_AllowNull = false;
    // False when the host refuses an empty or unknown code in its own words:
    // leaving the edit then clears the bound field and runs OnExit.
    bool K_RefuseUnknown = true;
    // Names the field in refusals ("พนักงานขาย", "Salesman"); without it the refusals name no field.
    TUserText K_FieldName;
    // Said instead of "code not found" for a code that is in the table but outside
    // K_Filter (a suspended salesman); "%1" stands for the code. Empty: not found.
    TUserText K_OutsideFilterText;

    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

    // Looks the edit's code up and writes the id and description; false (nothing
    // written) for an unknown code, or an empty one when K_AllowNull is false.
    bool LookupCode();
    // Leaving the edit: LookupCode, then OnExit; a refused code gets the message
    // and the focus back instead (unless K_RefuseUnknown is false).
    bool DoExit();
    // Shows the code and description of the id held by the bound field.
    void DataChange();
    // The refusal of the code, in the user's language, naming the field.
    QString RefusalText(const QString& code) const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString Statement(const QString& where) const;
    // Runs the look-up of the code, within K_Filter or not; false when no row.
    bool FindCode(TQuery& q, const QString& code, bool withinFilter) const;
    void SetDescription(const QString& text);
    QVariant m_shownId;
    bool m_exiting = false;
    bool m_keepTyped = false; // an unknown code left for the host to refuse
};
