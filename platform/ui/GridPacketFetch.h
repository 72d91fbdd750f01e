#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

class TDBGrid;
class TQuery;

// Brings the rest of a grid's query in, packet by packet, on idle turns of the
// event loop, once Open has shown the first rows (TQuery::PacketRecords). Each
// packet keeps what the user did meanwhile: the marked rows, the current row and
// the scroll position. A failing fetch goes to the application's error handler.
class TGridPacketFetch : public QObject {
    Q_OBJECT
public:
    TGridPacketFetch(TQuery* query, TDBGrid* grid, int packet);

    int Packet;
    // Stops fetching until the query is opened again.
    void Stop();
    // Fetches every remaining row now.
    void FetchAll();
    bool Fetching() const { return m_timer.isActive(); }
    // True while a packet is being taken in: the grid's selection changes
    // meanwhile are not the user's, and end as they began.
    bool TakingPacket() const { return m_takingPacket; }

private:
    void Schedule();
    void FetchPacket(int count);
    QPointer<TQuery> m_query;
    QPointer<TDBGrid> m_grid;
    QTimer m_timer;
    bool m_takingPacket = false;
};
