#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

class TDBGrid;
class TQuery;

// Brings the rest of a grid's query in, packet by packet, on idle turns of the
// event loop, once Open has shown the first rows (TQuery::PacketRecords). The
// rows of a packet are appended to the grid, so what the user did meanwhile
// (the marked rows, the current row, the scroll position) stays as it is. A
// failing fetch goes to the application's error handler. When the grid's
// window hides, the rows fetched so far stay and the statement is let go, so a
// closed list holds no cursor on the connection.
class TGridPacketFetch : public QObject {
    Q_OBJECT
public:
    TGridPacketFetch(TQuery* query, TDBGrid* grid, int packet);

    // The rows Open shows at once and at most those each idle turn adds; Open
    // and each turn also end once they have taken TurnMs (a frame), so the
    // window keeps answering, also while few rows meet the criteria.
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

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Schedule();
    void FetchPacket(int count);
    QPointer<TQuery> m_query;
    QPointer<TDBGrid> m_grid;
    QTimer m_timer;
};
