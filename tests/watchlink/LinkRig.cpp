/*
 * Sets up one simulated band behind the chosen backend and installs the matching backend factory.
 * For Sim, a SimBleHost owns the band on this thread and listens on a freshly named local socket,
 * which the SimBleBackend factory captures. Otherwise a BluezPeerThread on a private system bus
 * makes and registers the band on its own thread, and the factory yields QtBleBackend. Band work
 * and power changes go to whichever side exists.
 */
#include "tests/watchlink/LinkRig.h"

#include "platform/ble/QtBleBackend.h"
#include "platform/ble/SimBleBackend.h"
#include "sim/blehost/SimBleHost.h"
#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezPeerThread.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/BleCentral.h"

#include <QUuid>

LinkRig::LinkRig(LinkBackend backend, const BandMaker &makeBand)
    : m_backend(backend)
{
    // With no maker given, a band with a default config is made.
    const BandMaker make = makeBand ? makeBand : [](QObject *parent) { return new SimBand(SimBand::Config(), parent); };
    if (backend == LinkBackend::Sim) {
        m_host = std::make_unique<SimBleHost>();
        m_band = make(m_host.get());
        m_host->addPeripheral(m_band);
        // A failed listen sets the error that makes isReady() false, yet the factory below is
        // still installed.
        if (!m_host->listen(QStringLiteral("pacelet-rig-") + QUuid::createUuid().toString(QUuid::Id128)))
            m_error = QStringLiteral("cannot listen");
        const QString name = m_host->serverName();
        BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
        return;
    }
    m_peer = BluezPeerThread::onPrivateSystemBus(&m_error);
    // With no peer, m_error already holds the reason and no factory is installed.
    if (!m_peer)
        return;
    m_peer->run([this, &make](BluezPeer &peer) {
        m_band = make(&peer);
        peer.addPeripheral(m_band, Bluez::addressFromMac(m_band->config().mac));
    });
    BleBackend::setFactory([] { return std::make_unique<QtBleBackend>(); });
}

LinkRig::~LinkRig()
{
    // The central lets go of its manager while the peer is still there.
    BleCentral::resetForTesting();
    TestEnvironment::processEvents();
    BleBackend::setFactory({});
}

void LinkRig::onBand(const std::function<void(SimBand &)> &work)
{
    // If neither a peer nor a band exists, nothing runs.
    if (m_peer)
        m_peer->run([&](BluezPeer &) { work(*m_band); });
    else if (m_band)
        work(*m_band);
}

int LinkRig::centralsMade() const
{
    return m_host ? m_host->centralsMade() : -1;
}

void LinkRig::setPoweredOn(bool on)
{
    if (m_peer)
        m_peer->run([on](BluezPeer &peer) { peer.setPoweredOn(on); });
    else if (m_host)
        m_host->setPoweredOn(on);
}
