/*
 * Runs one write as a small state machine over the network. send either looks up an earlier kept
 * write, reads the listing first, or posts at once; lookFor and listBefore end in post or end, and
 * post ends in end. m_running turns away a second send until end clears it. m_session holds the
 * session the write began in, so nothing is kept or noted after that session ended.
 */
#include "service/WriteOnce.h"

#include "app/UserSession.h"
#include "platform/core/Clock.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"
#include "service/UnknownWrites.h"
#include "service/WriteEnd.h"

WriteOnce::WriteOnce(QObject *parent)
    : QObject(parent)
{
}

void WriteOnce::send(const Write &write)
{
    if (m_running)
        return;
    m_running = true;
    m_write = write;
    m_session = UserSession::current();
    // A write kept under the same key is looked up only when both the kept one and this one can be
    // looked up; otherwise the user is asked.
    if (const std::optional<UnknownWrite> earlier = UnknownWrites::shared().find(write.key)) {
        if (earlier->canLookUp && write.lookUp)
            lookFor(*earlier);
        else
            end(Outcome::AskFirst, {});
        return;
    }
    if (write.lookUp) {
        listBefore();
        return;
    }
    // Without a look-up the record has no listing before, and its canLookUp of false makes a later
    // send of the same key end in AskFirst.
    post(UnknownWrite{write.key, write.content, Clock::nowMs(), false});
}

void WriteOnce::sendAgain(const Write &write)
{
    if (m_running)
        return;
    // Settling first means send finds no earlier write of the key, so the write goes out anew,
    // through listBefore when it has a look-up.
    UnknownWrites::shared().settle(write.key);
    send(write);
}

void WriteOnce::lookFor(const UnknownWrite &earlier)
{
    ServiceRequest::send(m_write.lookUp->request, this, [this, earlier](const HttpResult &reply) {
        const std::optional<QList<UnknownWrite::Listed>> listed = m_write.lookUp->list(reply);
        if (!listed) {
            // The earlier write is still not known either way: nothing goes.
            const bool reached = ServiceDelivery::of(reply) != ServiceDelivery::Outcome::NotDelivered;
            end(reached ? Outcome::Unknown : Outcome::Unreachable, reply);
            return;
        }
        UnknownWrites &kept = UnknownWrites::shared();
        const QHash<QString, qint64> claims =
            UnknownWrite::claims(kept.keptWith(earlier.content), *listed, kept.made(earlier.content));
        if (const auto id = claims.constFind(earlier.key); id != claims.cend()) {
            kept.settle(earlier.key);
            made(*id);
            end(Outcome::Found, reply, *id);
            return;
        }
        // Not on the host: the earlier record goes again with its first press and listing, and an
        // unknown end leaves the kept row as it was, since keep ignores a key already kept.
        post(earlier);
    });
}

void WriteOnce::listBefore()
{
    ServiceRequest::send(m_write.lookUp->request, this, [this](const HttpResult &reply) {
        const std::optional<QList<UnknownWrite::Listed>> listed = m_write.lookUp->list(reply);
        if (!listed) {
            // Without it an unknown end could never be looked up: the write waits.
            const bool reached = ServiceDelivery::of(reply) != ServiceDelivery::Outcome::NotDelivered;
            end(reached ? Outcome::NotSent : Outcome::Unreachable, reply);
            return;
        }
        UnknownWrite record{m_write.key, m_write.content, Clock::nowMs(), true};
        record.setListedBefore(*listed);
        post(record);
    });
}

void WriteOnce::post(const UnknownWrite &record)
{
    ServiceRequest::send(m_write.request, this, [this, record](const HttpResult &reply) {
        switch (WriteEnd::of(reply, m_write.accepted(reply))) {
        case WriteEnd::Kind::Done:
            UnknownWrites::shared().settle(record.key);
            if (const std::optional<qint64> id = m_write.madeId ? m_write.madeId(reply) : std::nullopt)
                made(*id);
            end(Outcome::Accepted, reply);
            return;
        case WriteEnd::Kind::Refused:
            end(Outcome::Refused, reply);
            return;
        case WriteEnd::Kind::NotDelivered:
            end(Outcome::Unreachable, reply);
            return;
        case WriteEnd::Kind::Unknown:
            break;
        }
        // The host may hold it: kept for the user, whatever becomes of the page.
        if (UserSession::isCurrent(m_session))
            UnknownWrites::shared().keep(record);
        end(Outcome::Unknown, reply);
    });
}

void WriteOnce::made(qint64 id)
{
    if (UserSession::isCurrent(m_session))
        UnknownWrites::shared().noteMade(m_write.content, id);
}

void WriteOnce::end(Outcome outcome, const HttpResult &reply, qint64 foundId)
{
    // m_running is cleared before the signal, so a slot may start the next send at once.
    m_running = false;
    emit ended(outcome, reply, foundId);
}
