#include "platform/ui/GridPacketFetch.h"
#include "platform/db/TControlsHeld.h"
#include "platform/db/TQuery.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/TDBGrid.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

TGridPacketFetch::TGridPacketFetch(TQuery* query, TDBGrid* grid, int packet)
    : QObject(grid), Packet(packet), m_query(query), m_grid(grid)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { FetchPacket(Packet); });
    // Connected after the grid, so the grid has taken the new rows when this runs.
    connect(query, &TDataSet::DataChanged, this, [this] { Schedule(); });
    grid->installEventFilter(this);
}

TGridPacketFetch* TGridPacketFetch::Stream(TQuery* query, TDBGrid* grid)
{
    query->PacketRecords = FirstRows;
    return new TGridPacketFetch(query, grid, PacketRows);
}

bool TGridPacketFetch::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_grid && e->type() == QEvent::Hide) {
        m_timer.stop();
        if (m_query)
            m_query->StopFetching();
    }
    return false;
}

void TGridPacketFetch::Schedule()
{
    if (m_query && m_query->Active() && !m_query->FetchComplete()) {
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void TGridPacketFetch::Stop()
{
    m_timer.stop();
}

void TGridPacketFetch::FetchAll()
{
    FetchPacket(-1);
}

void TGridPacketFetch::FetchTurn(int count)
{
    if (count < 0) {
        m_query->FetchMore(-1);
        return;
    }
    // Rows come in slices until the turn's time is spent; the grid takes them in one go.
    constexpr int Slice = 256;
    TQuery* q = m_query;
    TControlsHeld held(*q);
    QElapsedTimer turn;
    turn.start();
    for (int left = count; left > 0 && !q->FetchComplete() && turn.elapsed() < TurnMs;)
        left -= std::max(1, q->FetchMore(std::min(left, Slice)));
    held.Release();
}

void TGridPacketFetch::FetchPacket(int count)
{
    if (!m_query || !m_grid || !m_query->Active() || m_query->FetchComplete()) {
        m_timer.stop();
        return;
    }
    // The grid rebuilds its rows when the data set grows; what the user marked and
    // where the list stood are put back afterwards. Rows are only appended, so row
    // numbers stay valid.
    QList<int> marked;
    if (QItemSelectionModel* sel = m_grid->selectionModel())
        for (const QModelIndex& i : sel->selectedRows())
            marked << i.row();
    std::sort(marked.begin(), marked.end());
    const int scroll = m_grid->verticalScrollBar()->value();
    const QScopedValueRollback<bool> taking(m_takingPacket, true);
    const bool ok = ExceptionGuard::Run(m_query, [&] { FetchTurn(count); });
    if (!ok && m_query)
        m_query->Close();
    if (!m_query || !m_grid)
        return;
    if (QItemSelectionModel* sel = m_grid->selectionModel(); sel && m_grid->model()->columnCount() > 0) {
        QItemSelection restored;
        const int lastColumn = m_grid->model()->columnCount() - 1;
        for (int i = 0; i < marked.size();) {
            int j = i;
            while (j + 1 < marked.size() && marked[j + 1] == marked[j] + 1)
                ++j;
            restored.select(m_grid->model()->index(marked[i], 0), m_grid->model()->index(marked[j], lastColumn));
            i = j + 1;
        }
        sel->select(restored, QItemSelectionModel::ClearAndSelect);
    }
    m_grid->verticalScrollBar()->setValue(scroll);
    Schedule();
}
