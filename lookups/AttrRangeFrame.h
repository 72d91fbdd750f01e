#pragma once
#include "platform/db/TQuery.h"

#include <QFrame>
#include <QTableWidget>
#include <functional>

// What the customer and product attribute frames share: a grid with one row per
// attribute group of the frame's query (column 0 the group, read-only; columns
// 1 and 2 the from-code and to-code), edits kept in the query's rows only, the
// computed bounds BeginGroupCode and EndGroupCode, and a picker of the group's
// codes on F5 or the cell's ellipsis button. Hosts build their conditions with
// AttrRangeCondition(AttrRangesOf(query), ...).
class TAttrRangeFrame : public QFrame {
    Q_OBJECT
public:
    // Column indexes of the grid.
    enum { ColDescription = 0, ColFrom = 1, ColTo = 2 };
    ~TAttrRangeFrame() override;

    QTableWidget* Grid() const { return m_grid; }
    TQuery* Groups() const { return m_query; }
    // The code typed or picked in a cell (columns 1 and 2), as the query holds it.
    void SetCode(int row, int column, const QString& code);

    // The grid's enter and exit; a host may bind its own and call the frame's (GridEnter, GridExit).
    std::function<void(QObject* sender)> OnGridEnter;
    std::function<void(QObject* sender)> OnGridExit;

    void GridEnter(QObject* Sender);
    void GridExit(QObject* Sender);
    void GridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void GridEditButtonClick(QObject* Sender);
    // Recomputes the current row's bounds from its codes.
    void UpdateBounds();

protected:
    TAttrRangeFrame(QWidget* parent, const QString& title, bool disableWhenEmpty);
    // Opens the frame's picker for the group; true with the chosen code.
    virtual bool PickCode(int groupId, QString& code) = 0;
    void SetUpQuery(TQuery* query);
    void QueryAfterOpen();
    void QueryBeforeClose();
    void ColEnter();
    int CodeLength() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FocusChanged(QWidget* old, QWidget* now);
    void Fill();
    void MoveOnEnter();
    QTableWidget* m_grid;
    TQuery* m_query = nullptr;
    bool m_disableWhenEmpty;
    bool m_filling = false;
};
