#pragma once

#include "sim/band/SimBand.h"

#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>

class BluezPeerThread;
class SimBleHost;

enum class LinkBackend { Sim, Qt };

// How test names and failures show a backend.
inline void PrintTo(LinkBackend backend, std::ostream *out)
{
    *out << (backend == LinkBackend::Sim ? "Sim" : "Qt");
}

// One simulated band behind the transport of a backend: the simulated
// backend's local socket (host and band on this thread), or Qt Bluetooth
// over a BlueZ-shaped peer on a private system bus (peer and band on a
// thread of their own). It installs the matching backend factory; the band
// is reached through onBand() wherever it lives.
class LinkRig
{
public:
    using BandMaker = std::function<SimBand *(QObject *parent)>;

    explicit LinkRig(LinkBackend backend, const BandMaker &makeBand = {});
    ~LinkRig();

    LinkRig(const LinkRig &) = delete;
    LinkRig &operator=(const LinkRig &) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Runs `work` on the band's thread and waits for it.
    void onBand(const std::function<void(SimBand &)> &work);
    template <typename T>
    T fromBand(const std::function<T(SimBand &)> &read)
    {
        T value{};
        onBand([&](SimBand &band) { value = read(band); });
        return value;
    }

    // Bluetooth switched off (every link ends) or on again.
    void setPoweredOn(bool on);
    // Central managers the simulated backend's host has seen (-1 over Qt).
    int centralsMade() const;


private:
    LinkBackend m_backend;
    std::unique_ptr<SimBleHost> m_host;
    std::unique_ptr<BluezPeerThread> m_peer;
    SimBand *m_band = nullptr;
    QString m_error;
};
