/*
 * Keeps a list of unconfirmed card openings, each a band MAC and a SEID, under one preference key,
 * and drives each one through two requests: issueSuccess, which is the confirmation itself, and
 * issueRecord, which reads the host's record. confirm stores the card and then sends. settle walks
 * the stored list and reads each card's record, and a record that lacks the opening leads to one
 * more send. m_onItsWay holds the keys that have a request out, so settle starts no second request
 * for the same card. m_settleAfter remembers a settle asked during a send, so ended() can act on
 * it when the send ends unanswered.
 */
#include "transit/IssueConfirmation.h"

#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"
#include "transit/TransitReply.h"
#include "transit/TransitRequests.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

const QString kMac = QStringLiteral("devicemac");
const QString kSeid = QStringLiteral("seid");

void log(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(text);
}

} // namespace

IssueConfirmation &IssueConfirmation::shared()
{
    return ServiceRegistry::single<IssueConfirmation>("IssueConfirmation", [] { return new IssueConfirmation; });
}

void IssueConfirmation::confirm(const QString &deviceMac, const QString &seidHex)
{
    const Card card{deviceMac, seidHex};
    // Kept before it goes: a quit during the wait leaves it to be settled.
    keep(card);
    send(card);
}

void IssueConfirmation::settle()
{
    for (const Card &card : kept()) {
        // A card with a request in flight is not read now. Its key is noted instead, and ended()
        // checks for it when a send finishes.
        if (m_onItsWay.contains(card.key()))
            m_settleAfter.insert(card.key());
        else
            readRecord(card);
    }
}

void IssueConfirmation::send(const Card &card)
{
    m_onItsWay.insert(card.key());
    ServiceRequest::send(TransitRequests::issueSuccess(card.deviceMac, card.seidHex), this,
                         [this, card](const HttpResult &result) {
                             // A logout took the user's preferences, and what was kept in them.
                             if (ServiceRequest::isCancelled(result)) {
                                 // On cancellation both sets drop the key, and the stored entry is
                                 // not touched.
                                 m_onItsWay.remove(card.key());
                                 m_settleAfter.remove(card.key());
                                 return;
                             }
                             // An answer, whatever it says, is the host's last word on it.
                             const bool answered = ServiceDelivery::of(result) == ServiceDelivery::Outcome::Answered;
                             // Any outcome other than Answered leaves the card stored and logs its
                             // error text.
                             if (!answered)
                                 log(QStringLiteral("vu+开卡确认未知结果%1 \n").arg(result.errorText));
                             ended(card, answered);
                         });
}

void IssueConfirmation::readRecord(const Card &card)
{
    m_onItsWay.insert(card.key());
    ServiceRequest::send(TransitRequests::issueRecord(card.deviceMac, card.seidHex), this,
                         [this, card](const HttpResult &result) {
                             // The in-flight mark is cleared first, so a send started below sets
                             // it again.
                             m_onItsWay.remove(card.key());
                             if (ServiceRequest::isCancelled(result))
                                 return;
                             const std::optional<bool> recorded = TransitReply::issueRecorded(result);
                             // With no readable record the card stays stored, and nothing more
                             // happens until settle runs again.
                             if (!recorded) {
                                 // Kept for the next opening of the card page or start.
                                 log(QStringLiteral("vu+开卡确认查询失败%1 \n").arg(result.errorText));
                                 return;
                             }
                             if (*recorded)
                                 return forget(card);
                             // The host lacks the record, so the confirmation goes once more
                             // through send.
                             send(card);
                         });
}

void IssueConfirmation::ended(const Card &card, bool settled)
{
    m_onItsWay.remove(card.key());
    // remove() reports whether the key was present, which tells whether a settle was asked while
    // this send was out.
    const bool settleNow = m_settleAfter.remove(card.key());
    if (settled)
        return forget(card);
    // If the send went unanswered and a settle was asked meanwhile, the record is read now;
    // otherwise the card waits in storage for the next settle.
    if (settleNow)
        readRecord(card);
}

QList<IssueConfirmation::Card> IssueConfirmation::kept()
{
    QList<Card> cards;
    const QVariantList stored =
        UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::TransitIssueUnconfirmed).toList();
    for (const QVariant &entry : stored) {
        const QVariantMap map = entry.toMap();
        const Card card{map.value(kMac).toString(), map.value(kSeid).toString()};
        // Entries without a SEID are skipped when read, and they vanish the next time the list is
        // stored.
        if (!card.seidHex.isEmpty())
            cards.append(card);
    }
    return cards;
}

void IssueConfirmation::keep(const Card &card)
{
    // An earlier entry with the same key is removed first, so confirming a card twice leaves one
    // entry.
    QList<Card> cards = keptBut(card);
    cards.append(card);
    store(cards);
}

void IssueConfirmation::forget(const Card &card)
{
    store(keptBut(card));
}

QList<IssueConfirmation::Card> IssueConfirmation::keptBut(const Card &card)
{
    QList<Card> cards = kept();
    cards.removeIf([&](const Card &other) { return other.key() == card.key(); });
    return cards;
}

void IssueConfirmation::store(const QList<Card> &cards)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // An empty list removes the key rather than storing an empty array.
    if (cards.isEmpty())
        return defaults.removeObjectForKey(PreferenceKeys::TransitIssueUnconfirmed);
    QVariantList stored;
    for (const Card &card : cards)
        stored.append(QVariantMap{{kMac, card.deviceMac}, {kSeid, card.seidHex}});
    defaults.setObject(stored, PreferenceKeys::TransitIssueUnconfirmed);
}
