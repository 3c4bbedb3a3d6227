#include "activity/SyncSession.h"

#include "activity/StepExchange.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/StepSyncExchange.h"

namespace {

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

} // namespace

SyncSession::SyncSession(StepExchange *exchange, QObject *parent)
    : QObject(parent)
    , m_exchange(exchange)
    , m_wait(new Timer(this))
    , m_limit(new Timer(this))
{
    m_wait->setSingleShot(true);
    m_wait->setInterval(kSyncTimeoutMs);
    connect(m_wait, &Timer::timeout, this, &SyncSession::waitEnded);
    m_limit->setSingleShot(true);
    m_limit->setInterval(kSyncLimitMs);
    connect(m_limit, &Timer::timeout, this, &SyncSession::waitEnded);
    followStepSync();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) { blePoweredOn(); });
    connect(&UserSession::shared(), &UserSession::ended, this, &SyncSession::userLeft);
}

SyncSession::~SyncSession()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString SyncSession::resultText(int records, Outcome outcome)
{
    const QString count = QStringLiteral("%1 %2 %3").arg(Localized::text("Synchronous")).arg(records).arg(Localized::text("record"));
    return outcome == Outcome::Synced ? count : QStringLiteral("同步未完成 ") + count;
}

void SyncSession::followStepSync()
{
    BleCentral *central = BleCentral::existing();
    if (!central || m_stepSync == &central->bleCommunicator()->stepSync())
        return;
    m_stepSync = &central->bleCommunicator()->stepSync();
    connect(central, &BleCentral::workEnded, this, &SyncSession::workEnded, Qt::UniqueConnection);
    connect(m_stepSync, &StepSyncExchange::progress, this, &SyncSession::progress);
    // Only the sync's own frames keep the wait going: a band sending stray
    // bytes, or frames of something else, does not hold the link.
    connect(m_stepSync, &StepSyncExchange::heard, this, &SyncSession::dataArrived);
    // Whoever started it, a sync under the sync reason ends here, unless
    // this session's user left: its page no longer answers for anyone.
    connect(m_stepSync, &StepSyncExchange::finished, this, [this](StepSyncExchange::Outcome outcome) {
        if (!m_userLeft)
            finish(outcome == StepSyncExchange::Outcome::Done ? Outcome::Synced : Outcome::Unfinished);
    });
}

void SyncSession::setTimeoutMs(int ms)
{
    m_wait->setInterval(ms);
}

void SyncSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool SyncSession::start()
{
    if (!defaults().contains(PreferenceKeys::CurrentDeviceInfo)) {
        m_refusal = Refusal::NoDevice;
        return false;
    }
    // The link is asked first: taking it from a card operation would cut the
    // card off mid-APDU.
    if (!startLink())
        return false;
    // One wait per session: a new start restarts it, so the wait of an
    // earlier attempt can never end this one.
    armWaits();
    return true;
}

void SyncSession::armWaits()
{
    m_dataThisAttempt = false;
    m_wait->start();
    m_limit->start();
}

bool SyncSession::startLink()
{
    // A band being unbound is not synced again before the answer: what its
    // sync stored would be deleted with it, or stay under a band no longer
    // bound.
    if (DeviceUnbind::shared().underWay(defaults().stringForKey(PreferenceKeys::LastWatch))) {
        m_refusal = Refusal::LinkBusy;
        return false;
    }
    BleCentral &central = BleCentral::sharedInstanse();
    // The band is already syncing for this session (the button took a held
    // link, and the refresh it starts asks again): taking the link again
    // would send a second sync start, which the band answers from the start.
    const bool syncingForThis = central.connectReasonOwner() == this && central.busyTask() == BleCentral::Task::Sync
        && central.bleCommunicator()->stepSync().running();
    if (!syncingForThis && central.takeLink(ConnectReasonSync, this, BleCentral::Task::Sync) == BleCentral::Claim::Busy) {
        m_refusal = Refusal::LinkBusy;
        return false;
    }
    m_refusal = Refusal::None;
    // The link is marked syncing only with a wait that ends the mark: the
    // button's start runs one of its own unless an attempt's wait runs.
    if (!m_wait->isActive())
        armWaits();
    followStepSync();
    setState(State::Syncing);
    return true;
}

void SyncSession::dataArrived()
{
    m_dataThisAttempt = true;
    // Data keeps a waiting sync alive; with no wait running there is none to extend.
    if (m_wait->isActive())
        m_wait->start();
}

void SyncSession::waitEnded()
{
    m_wait->stop();
    m_limit->stop();
    emit timedOut();
    BleCentral &central = BleCentral::sharedInstanse();
    // Its own claim, still waiting its turn or holding the link under the
    // sync reason, ends as any work on the band does: a connect still under
    // way is cancelled, so no link comes up later to store what no one
    // waits for; a link another owner holds is left to it.
    const bool ownSync = central.isWaiting(this) || central.connectReason() == ConnectReasonSync;
    m_timingOut = true;
    central.endWork(LinkClaims::Work::ofOwner(this));
    m_timingOut = false;
    if (ownSync) {
        finish(Outcome::Unfinished);
        return;
    }
    // Another page took the link: the attempt ends without the host's
    // exchange, but the user still learns that it did not finish.
    emit ended(takeRecordCount(), Outcome::Unfinished);
    setState(State::Idle);
}

int SyncSession::takeRecordCount()
{
    // The count of this attempt: one that heard nothing synced nothing,
    // whatever the communicator still holds from an earlier sync.
    const int records = m_dataThisAttempt ? BleCentral::sharedInstanse().bleCommunicator()->syncRecords() : 0;
    m_dataThisAttempt = false;
    return records;
}

void SyncSession::finish(Outcome outcome)
{
    m_wait->stop();
    m_limit->stop();
    const int records = takeRecordCount();
    setState(State::Idle);
    emit ended(records, outcome);
    m_exchange->downLoadStepDataWithStartTime(defaults().integerForKey(PreferenceKeys::SyncTime), 0,
                                              StepExchange::kDownloadLimit);
}

void SyncSession::userLeft()
{
    m_userLeft = true;
    m_wait->stop();
    m_limit->stop();
    m_dataThisAttempt = false;
    setState(State::Idle);
    // The sync ends without its exchange with the host: what it stored goes
    // with the user's store. The central ends everything on the band for the
    // user at the same moment (BleCentral::endWork): the link, a connect
    // still under way, the waits; nothing the band still sends is stored.
}

void SyncSession::workEnded(QObject *owner, bool userLeft)
{
    if (owner != this || m_timingOut || userLeft || m_userLeft)
        return;
    m_wait->stop();
    m_limit->stop();
    const bool attempting = m_state == State::Syncing;
    const int records = takeRecordCount();
    setState(State::Idle);
    // The page stops its progress and says how far the sync came.
    if (attempting)
        emit ended(records, Outcome::Unfinished);
}

void SyncSession::blePoweredOn()
{
    // A session whose user logged out never takes the link again.
    if (m_userLeft)
        return;
    followStepSync();
    BleCentral &central = BleCentral::sharedInstanse();
    if (central.connectReason() != ConnectReasonSync
        || DeviceUnbind::shared().underWay(defaults().stringForKey(PreferenceKeys::LastWatch)))
        return;
    central.takeLink(ConnectReasonSync, this);
}
