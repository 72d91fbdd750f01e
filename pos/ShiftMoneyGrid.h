#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <functional>

class TDataSet;

// The count of notes and coins of a shift: one fixed line per denomination
// showing Description, Quantity and Amount, where only Quantity is typed (a
// whole number, never negative). The grid neither adds nor removes lines.
// Kept to what the shift dialog needs; the platform's editable data grid
// replaces it once that lands.
class TShiftMoneyGrid : public QTableView {
    Q_OBJECT
public:
    explicit TShiftMoneyGrid(QWidget* parent = nullptr);

    void SetDataSet(TDataSet* ds);
    TDataSet* DataSet() const { return m_ds; }
    void SetTitles(const QString& description, const QString& quantity, const QString& amount);
    QString CellText(int row, int column) const;
    // Posts a count still being typed; false when there was none.
    bool CommitEdit();

    // A count was posted or another line became current.
    std::function<void()> OnCountChanged;

    static constexpr int ColDescription = 0, ColQuantity = 1, ColAmount = 2;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class ShiftMoneyModel;
    void NextLine();
    QPointer<TDataSet> m_ds;
    QAbstractTableModel* m_model;
};
