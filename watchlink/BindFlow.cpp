#include "watchlink/BindFlow.h"

#include "app/AdvertisedNameTable.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/DeviceBind.h"
#include "watchlink/IsBindReply.h"
#include "watchlink/WatchlinkRequests.h"

#include <utility>

namespace {

const QString kNetworkError = QStringLiteral("网络请求错误");
const QString kLinkLostText = QStringLiteral("手环连接已断开,请重新绑定");

void writeLastWatch(const QVariant &value)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (value.isValid())
        defaults.setObject(value, PreferenceKeys::LastWatch);
    else
        defaults.removeObjectForKey(PreferenceKeys::LastWatch);
}

} // namespace

BindFlow::BindFlow(QObject *parent)
    : QObject(parent)
    , m_searchWait(new Timer(this))
    , m_bindTimer(new Timer(this))
{
    m_searchWait->setSingleShot(true);
    m_searchWait->setInterval(kSearchWaitMs);
    connect(m_searchWait, &Timer::timeout, this, &BindFlow::searchWaitEnded);
    m_bindTimer->setSingleShot(true);
    m_bindTimer->setInterval(kBindTimeoutMs);
    connect(m_bindTimer, &Timer::timeout, this, &BindFlow::bindTimedOut);

    BleCentral &central = BleCentral::sharedInstanse();
    m_devices = central.searchedDevice();
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::BlePoweredOn,
                                                    [this](const Notification &) { blePoweredOn(); });
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::CardDisconnect,
                                                    [this](const Notification &) { linkClosed(); });
    connect(&central.bleCommunicator()->bindExchange(), &BindExchange::answered, this, [this](BindExchange::Result result) {
        // Every answer (re)starts the band's wait; a known result ends it.
        m_bindTimer->start();
        if (result != BindExchange::Result::Other)
            bandAnswered(result);
    });
}

BindFlow::~BindFlow()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    const bool lateLinkPending = !m_lateLinkGuard.isNull();
    if (lateLinkPending)
        NotificationCenter::defaultCenter().removeObserver(m_lateLinkGuard);
    const bool unbound = m_lastWatchBefore && m_state != State::Bound;
    if (unbound)
        writeLastWatch(*m_lastWatchBefore);
    BleCentral *central = BleCentral::existing();
    if (!central)
        return;
    // The listing is over: a scan may connect the bound band again (the
    // settings pages need it a moment after a bind).
    if (m_observingScan)
        central->setIsScaning(false);
    // The link the flow holds closes with it, bound or not, unless a claim
    // waiting for it takes it on.
    central->releaseLink(this);
    if (!unbound && !lateLinkPending)
        return;
    // A link still coming up would name the band in last_watch after the
    // flow is gone, and one waiting for the key would bind it: drop both.
    central->forgetSearchedDevice(m_chosen.peripheralId);
    central->disconnectToPeripheral(m_chosen.peripheralId);
}

void BindFlow::setSearchWaitMs(int ms)
{
    m_searchWait->setInterval(ms);
}

void BindFlow::setBindTimeoutMs(int ms)
{
    m_bindTimer->setInterval(ms);
}

bool BindFlow::isBindTimerRunning() const
{
    return m_bindTimer->isActive();
}

void BindFlow::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void BindFlow::search()
{
    takeLinkToSearch(ConnectReasonNone, [this] { scanForAll(); });
}

void BindFlow::scanForAll()
{
    BleCentral &central = BleCentral::sharedInstanse();
    central.disconnectToPeripheral(central.connectedDevice());
    // While the flow lists devices, a scan must not connect the bound one.
    central.setIsScaning(true);
    central.justScan();
    observeScan();
}

void BindFlow::takeLinkToSearch(int reason, const std::function<void()> &scan)
{
    const auto settled = [this, scan](BleCentral::Claim claim) {
        if (claim != BleCentral::Claim::Taken) {
            m_searchWait->stop();
            fail(Failure::Busy, BleCentral::kBusyText);
            return;
        }
        // The search wait counts from the scan, not from the wait for the link.
        startSearchWait();
        scan();
    };
    const BleCentral::Claim claim = BleCentral::sharedInstanse().takeLinkOrWait(
        reason, this, BleCentral::kWaitLimitMs, settled, BleCentral::Start::Owner);
    if (claim == BleCentral::Claim::Waiting) {
        m_searchWait->stop();
        return;
    }
    if (claim == BleCentral::Claim::Busy) {
        settled(claim);
        return;
    }
    scan();
}

void BindFlow::observeScan()
{
    if (m_observingScan)
        return;
    m_observingScan = true;
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::BleSearched,
                                                    [this](const Notification &) { bleSearched(); });
}

void BindFlow::startSearchWait()
{
    setState(State::Searching);
    m_searchWait->start();
}

void BindFlow::searchAgain()
{
    BleCentral &central = BleCentral::sharedInstanse();
    // The flow's own reason stays (a bind under way keeps looking for its band).
    const int reason = central.connectReasonOwner() == this ? central.connectReason() : ConnectReasonNone;
    startSearchWait();
    takeLinkToSearch(reason, [this] {
        BleCentral &central = BleCentral::sharedInstanse();
        central.setIsScaning(true);
        if (!central.connectedDevice().isEmpty())
            central.disconnectToPeripheral(central.connectedDevice());
        central.stopScan();
        m_devices.clear();
        emit devicesChanged();
        central.justScan();
        // A search the link refused at first observes the scan from here.
        observeScan();
    });
}

void BindFlow::searchWaitEnded()
{
    const bool only = m_devices.size() == 1;
    setState(State::Listing);
    if (only)
        start(m_devices.first(), BindReplyOutcome::Path::Single);
    emit searchEnded(only);
}

void BindFlow::bleSearched()
{
    const QList<SearchedDeviceEntry> found = BleCentral::sharedInstanse().searchedDevice();
    if (found.isEmpty())
        return;
    m_devices = found;
    emit devicesChanged();
}

void BindFlow::blePoweredOn()
{
    BleCentral &central = BleCentral::sharedInstanse();
    if (central.connectReason() == ConnectReasonNone)
        central.justScan();
    else if (central.connectReason() == ConnectReasonBind)
        central.startScan();
}

void BindFlow::choose(int row)
{
    if (row < 0 || row >= m_devices.size())
        return;
    start(m_devices.at(row), BindReplyOutcome::Path::List);
}

void BindFlow::stop()
{
    BleCentral::sharedInstanse().stopScan();
    m_searchWait->stop();
    m_bindTimer->stop();
    restoreLastWatch();
    // The search and a bind half way let go of the link.
    m_bindLinkOpen = false;
    BleCentral::sharedInstanse().releaseLink(this);
    setState(State::Idle);
}

void BindFlow::start(const SearchedDeviceEntry &entry, BindReplyOutcome::Path path)
{
    // The MAC and the peripheral come from the same entry, and the central
    // is told which MAC to bind, so the band connected is the band bound.
    m_chosen = entry;
    BleCentral::sharedInstanse().setWillBindDeviceMac(chosenMac());
    checkBind(path);
}

void BindFlow::checkBind(BindReplyOutcome::Path path)
{
    setState(State::CheckingHost);
    ServiceRequest::send(WatchlinkRequests::isBind(chosenMac()), this, [this, path](const HttpResult &result) {
        if (!result.ok()) {
            fail(Failure::Network, kNetworkError);
            return;
        }
        const IsBindReply::Outcome outcome = IsBindReply::judge(result.json, ServiceRequest::userId());
        if (outcome != IsBindReply::Outcome::Free) {
            fail(Failure::NotFree, IsBindReply::text(outcome));
            return;
        }
        if (AdvertisedNameTable::isKeyPressBindFamily(m_chosen.name))
            startKeyPressBind();
        else
            startImmediateBind(path);
    });
}

void BindFlow::startKeyPressBind()
{
    if (!takeLink(ConnectReasonBind))
        return;
    beginBind();
    setState(State::WaitingForBand);
    BleCentral::sharedInstanse().connectToPeripheral(m_chosen.peripheralId);
}

void BindFlow::startImmediateBind(BindReplyOutcome::Path path)
{
    // ConnectReasonNone: the link carries no frames.
    if (!takeLink(ConnectReasonNone))
        return;
    beginBind();
    BleCentral::sharedInstanse().connectToPeripheral(m_chosen.peripheralId);
    sendBind(path);
}

void BindFlow::bandAnswered(BindExchange::Result result)
{
    m_bindTimer->stop();
    BleCentral &central = BleCentral::sharedInstanse();
    if (result == BindExchange::Result::Refused) {
        m_connectFlag = 0;
        central.disconnectToPeripheral(m_chosen.peripheralId);
        fail(Failure::BandRefused, QStringLiteral("您已拒绝设备连接"));
    } else if (result == BindExchange::Result::Accepted) {
        m_connectFlag = 1;
        central.disconnectToPeripheral(m_chosen.peripheralId);
        sendBind(BindReplyOutcome::Path::KeyPress);
    } else {
        m_connectFlag = 2;
        fail(Failure::BandTimedOut, QStringLiteral("蓝牙连接超时"));
    }
}

void BindFlow::bindTimedOut()
{
    fail(Failure::TimedOut, QStringLiteral("操作超时"));
}

void BindFlow::linkClosed()
{
    // The central still names the band whose link just ended. A key press
    // now would reach no one: the user learns the bind is over.
    if (m_state != State::WaitingForBand || BleCentral::sharedInstanse().connectedDevice() != m_chosen.peripheralId)
        return;
    m_bindTimer->stop();
    // Nothing connects the band again for this bind: a search starts over.
    fail(Failure::LinkLost, kLinkLostText);
}

void BindFlow::sendBind(BindReplyOutcome::Path path)
{
    setState(State::Binding);
    // The application's binder applies the answer, whether or not the flow
    // (and its page) is still there when it comes; the flow only follows it.
    DeviceBind &binder = DeviceBind::shared();
    const quint64 bind = binder.send(chosenMac(), AdvertisedNameTable::deviceNameModel(m_chosen.name), path);
    connect(&binder, &DeviceBind::replied, this, [this, bind](quint64 answered, bool ok, const BindReplyOutcome &outcome) {
        if (answered != bind)
            return;
        if (!ok) {
            fail(Failure::Network, kNetworkError);
            return;
        }
        bindReplied(outcome);
    });
}

void BindFlow::bindReplied(const BindReplyOutcome &outcome)
{
    if (outcome.action == BindReplyOutcome::Action::MakeCurrent)
        m_lastWatchBefore.reset();
    if (outcome.success) {
        if (outcome.action != BindReplyOutcome::Action::MakeCurrent)
            restoreLastWatch();
        setState(State::Bound);
        endBindLink();
        emit bound(outcome.text);
    } else {
        fail(Failure::Refused, outcome.text);
    }
}

void BindFlow::fail(Failure failure, const QString &text)
{
    restoreLastWatch();
    endBindLink();
    setState(State::Failed);
    emit failed(failure, text);
}

bool BindFlow::takeLink(int reason)
{
    BleCentral &central = BleCentral::sharedInstanse();
    const BleCentral::Claim claim = central.takeLink(reason, this, BleCentral::Task::None, BleCentral::Start::Owner);
    if (claim == BleCentral::Claim::Taken)
        return true;
    // The bind connects the band itself, now or not at all: a claim ahead
    // of it makes the band busy for it.
    if (claim == BleCentral::Claim::Waiting)
        central.releaseLink(this);
    m_searchWait->stop();
    fail(Failure::Busy, BleCentral::kBusyText);
    return false;
}

void BindFlow::endBindLink()
{
    // The link this bind opened is over with the bind, whatever its end,
    // unless another claim took it on meanwhile.
    BleCentral &central = BleCentral::sharedInstanse();
    if (!std::exchange(m_bindLinkOpen, false) || central.connectReasonOwner() != this)
        return;
    central.releaseLink(this);
    // A connect still under way for it is cancelled.
    if (central.connectedDevice() != m_chosen.peripheralId)
        central.disconnectToPeripheral(m_chosen.peripheralId);
}

void BindFlow::beginBind()
{
    m_bindLinkOpen = true;
    delete m_lateLinkGuard.data();
    m_lastWatchBefore = UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::LastWatch);
}

void BindFlow::restoreLastWatch()
{
    if (!m_lastWatchBefore)
        return;
    const QVariant before = *m_lastWatchBefore;
    writeLastWatch(before);
    if (BleCentral::sharedInstanse().connectedDevice() != m_chosen.peripheralId)
        guardLateLink(before);
}

void BindFlow::guardLateLink(const QVariant &before)
{
    delete m_lateLinkGuard.data();
    auto *guard = new QObject(this);
    m_lateLinkGuard = guard;
    const QString peripheral = m_chosen.peripheralId;
    NotificationCenter::defaultCenter().addObserver(guard, NotificationNames::BleConnected, [guard, before, peripheral](const Notification &) {
        if (BleCentral::sharedInstanse().connectedDevice() == peripheral)
            writeLastWatch(before);
        NotificationCenter::defaultCenter().removeObserver(guard);
        guard->deleteLater();
    });
}
