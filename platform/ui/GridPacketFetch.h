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
// When the grid's window hides, the rows fetched so far stay and the statement
// is let go, so a closed list holds no cursor on the connection.
class TGridPacketFetch : public QObject {
    Q_OBJECT
public:
    TGridPacketFetch(TQuery* query, TDBGrid* grid, int packet);

    // The rows Open shows at once and at most those each idle turn adds; a turn
    // also ends once it has taken TurnMs (a frame), so the window keeps answering.
    static constexpr int FirstRows = 200;
    static constexpr int PacketRows = 5000;
    static constexpr int TurnMs = 16;
    // Makes the grid's query open with its first rows and fetch the rest as above.
    static TGridPacketFetch* Stream(TQuery* query, TDBGrid* grid);

    int Packet;
    // Stops fetching until the query is opened again.
    void Stop();
    // Fetches every remaining row now.
    void FetchAll();
    bool Fetching() const { return m_timer.isActive(); }
    // True while a packet is being taken in: the grid's selection changes
    // meanwhile are not the user's, and end as they began.
    bool TakingPacket() const { return m_takingPacket; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Schedule();
    void FetchPacket(int count);
    void FetchTurn(int count);
    QPointer<TQuery> m_query;
    QPointer<TDBGrid> m_grid;
    QTimer m_timer;
    bool m_takingPacket = false;
};
