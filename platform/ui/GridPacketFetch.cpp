#include "platform/ui/GridPacketFetch.h"
#include "platform/db/TQuery.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/TDBGrid.h"

#include <QEvent>

TGridPacketFetch::TGridPacketFetch(TQuery* query, TDBGrid* grid, int packet)
    : QObject(grid), Packet(packet), m_query(query), m_grid(grid)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { FetchPacket(Packet); });
    // Connected after the grid, so the grid has taken the first rows when this runs.
    connect(query, &TDataSet::DataChanged, this, [this] { Schedule(); });
    grid->installEventFilter(this);
}

TGridPacketFetch* TGridPacketFetch::Stream(TQuery* query, TDBGrid* grid)
{
    query->PacketRecords = FirstRows;
    query->PacketMs = TurnMs;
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

void TGridPacketFetch::FetchPacket(int count)
{
    if (!m_query || !m_grid || !m_query->Active() || m_query->FetchComplete()) {
        m_timer.stop();
        return;
    }
    const bool ok = ExceptionGuard::Run(m_query, [&] { m_query->FetchMore(count, count < 0 ? -1 : TurnMs); });
    if (!ok && m_query)
        m_query->Close();
    Schedule();
}
