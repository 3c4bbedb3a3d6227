#pragma once

#include "service/UnknownWrite.h"

#include <QObject>

#include <functional>
#include <optional>

// Sends one write to the host under the one rule for writes whose result is
// not known. A write with a look-up first reads what the host lists, then
// goes; one that ends unknown is kept for the user (UnknownWrites). Before
// the same write (the same key: everything it carries) goes again, the
// host's listing is read: found there (the item it claims among the kept
// writes of its content, UnknownWrite::claims), the earlier write is
// settled and nothing goes; not found, the write goes (its look-up still
// starts from the first press). A write that differs in anything it carries is a write of
// its own, even with the same text. A write that cannot be looked up is not
// sent again until the user chose to (sendAgain). One write at a time; the
// end is always reported, once, on the main thread.
class WriteOnce : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Accepted,    // the host took the write
        Found,       // an earlier write of this content is on the host; nothing went
        Refused,     // the host answered without taking it
        NotSent,     // the listing before the write could not be read; nothing went
        Unreachable, // nothing reached the host
        Unknown,     // it went out (or an earlier one did) and its result is not known
        AskFirst,    // an earlier write of this content may have arrived and cannot be looked up
    };
    Q_ENUM(Outcome)

    struct Write
    {
        // Everything the write carries (UnknownWrite::keyOf).
        QString key;
        // The write as the host lists it (UnknownWrite::contentOf).
        QString content;
        HttpRequest request;
        // Whether the write's reply says the host took it.
        std::function<bool(const HttpResult &)> accepted;
        // How to find the write on the host; none: the user is asked. The
        // same key looks up the same way, so a write kept by an earlier run
        // of the app is looked up by the one sent now.
        std::optional<UnknownWrite::LookUp> lookUp;
        // The id an accepted reply gives the new item, where it names one.
        std::function<std::optional<qint64>(const HttpResult &)> madeId;
    };

    explicit WriteOnce(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // Sends `write` under the rule above.
    void send(const Write &write);
    // The user chose to send the write again whatever became of the
    // earlier one: that one is settled, and this one goes.
    void sendAgain(const Write &write);

signals:
    // `reply` is the write's reply, or the listing's (Found, or a listing
    // that failed); `foundId` the id the host gave the found write.
    void ended(WriteOnce::Outcome outcome, const HttpResult &reply, qint64 foundId);

private:
    void lookFor(const UnknownWrite &earlier);
    void listBefore();
    void post(const UnknownWrite &record);
    void end(Outcome outcome, const HttpResult &reply, qint64 foundId = 0);
    // The write made `id` on the host: no look-up of another write takes it.
    void made(qint64 id);

    Write m_write;
    quint64 m_session = 0;
    bool m_running = false;
};
