#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

class DbEngine;
class QSqlQuery;

// A second connection to a database, on which its lists are read in parts
// through a server-side cursor (TListCursor), for an engine whose driver reads
// a result whole before the first row. The database's own connection stays
// free for the program's other statements and transactions. It holds one list
// at a time, in a read-only transaction of its own, and waits for the next
// list when one ends. TDatabase hands these out and closes them with itself.
class TListConnection {
public:
    // Opens a connection to where main goes. Throws KogError when it cannot.
    TListConnection(const QSqlDatabase& main, const DbEngine& engine);
    ~TListConnection();
    TListConnection(const TListConnection&) = delete;
    TListConnection& operator=(const TListConnection&) = delete;

    // Taken by a list, from Declare until End or Close.
    bool InUse = false;
    // False once closed, or once a statement found the session ended by the server.
    bool IsOpen() const { return m_db.isOpen(); }

    // Starts a list: the transaction and the cursor over sql (parameters
    // marked $1, $2, ...) with values, planned for reading every row when
    // forAllRows. Throws KogError with the engine's text.
    void Declare(const QString& sql, const QVariantList& values, bool forAllRows);
    // The next rows of the list, count at most. Throws KogError with the engine's text.
    QSqlQuery& Fetch(int count);
    // The rows the last Fetch brought; null once the connection was closed
    // (its database connected anew, say) and they went with it.
    QSqlQuery* Batch() const { return m_batch.get(); }
    // Ends the list: its transaction, and the cursor with it. Never throws: a
    // connection that fails to end it is closed.
    void End();
    void Close();

private:
    void Exec(const QString& sql);
    QString m_name;
    QSqlDatabase m_db;
    const DbEngine& m_engine;
    std::unique_ptr<QSqlQuery> m_batch;
    bool m_inList = false;
};
