#pragma once
#include <QSqlDriver>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <vector>

// The shared server's driver, of our own on the server's client library, so
// that every call waits for its answer under a deadline: connecting,
// preparing, running, the statements that begin and end transactions, and
// freeing statements all go through one round trip (RoundTrip). A deadline
// that passes asks the server to cancel what runs and closes the connection:
// the driver is then no longer open, and the next use of its database
// connects anew.
//
// The deadline of a call is, unless one was set for a span (SetDeadline: a
// layout's datasets together, a change of the schema), db_wait_seconds and a
// grace (the server refuses a lock wait itself first).
class PgDriver : public QSqlDriver {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* Name = "KOGPSQL";
    // Makes the driver known to Qt by Name, once.
    static void Register();

    explicit PgDriver(QObject* parent = nullptr);
    ~PgDriver() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    QVariant handle() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    PGconn* Connection() const { return m_conn; }
    // Bumped by every connect: a statement prepared under an earlier one is gone.
    quint64 Generation() const { return m_generation; }

    // Every call until the span ends (nullopt) answers by Until, whatever its
    // own limit would be.
    void SetDeadline(std::optional<Clock::time_point> Until) { m_spanDeadline = Until; }

    // The outcome of one round trip: the result to keep (the first failed
    // one, else the last), or none with the error's text.
    struct Answer {
        PGresult* result = nullptr;
        QString error;    // the engine's text, with its code in brackets as "(57P01)"
        QString code;     // the SQLSTATE, when the server gave one
        bool ok = false;
    };
    // Sends through send (which returns libpq's 1 for sent) and reads every
    // result until the deadline.
    Answer RoundTrip(const std::function<int(PGconn*)>& send);
    // Runs sql once with values bound to $1, $2, ... as the prepared
    // statements bind them; throws KogError with the engine's text.
    void ExecOnce(const QString& sql, const QVariantList& values);

    // Statement names handed out and given back by results.
    QByteArray NextStatementName();
    void FreeStatement(const QByteArray& name, quint64 generation);

    // Values as the server reads them, untyped: the server gives each the type
    // its place in the statement asks for; a null is a null pointer.
    class ParamTexts {
    public:
        explicit ParamTexts(const QVariantList& values);
        ParamTexts(const ParamTexts&) = delete; // its pointers point into itself
        ParamTexts& operator=(const ParamTexts&) = delete;
        int Count() const { return int(m_values.size()); }
        const char* const* Values() const { return m_values.data(); }

    private:
        std::vector<std::optional<QByteArray>> m_texts;
        std::vector<const char*> m_values; // into m_texts
    };
    // The limit on the answer of a call starting now.
    std::chrono::milliseconds AnswerLimit() const;

private:
    static std::optional<QByteArray> ParamText(const QVariant& v);
    bool WaitSocket(short events, Clock::time_point deadline);
    void Cancel();
    void GiveUp(std::chrono::milliseconds limit, bool cancelled, Answer& a);
    void Drop();
    void FlushFreed();
    bool Exec(const char* sql);

    PGconn* m_conn = nullptr;
    quint64 m_generation = 0;
    quint64 m_nextName = 0;
    QList<QByteArray> m_freed;
    std::optional<Clock::time_point> m_spanDeadline;
};
