#pragma once

#include "watchlink/WatchExchange.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class BleCommunicator;
struct VersionReport;

// The wearable's version report: its firmware version and model are kept,
// and either the downloaded image is offered (the firmware transfer's hook)
// or the service is asked for a newer one; the report is acknowledged unless
// the offer went out.
class VersionReportExchange : public WatchExchange
{
public:
    using Offer = std::function<bool(quint16 sequence)>;
    using Check = std::function<void(const QString &mac, const QString &version, const QString &model)>;

    explicit VersionReportExchange(BleCommunicator &communicator) : m_communicator(communicator) {}
    void attach(WatchDispatcher &dispatcher) override;
    void setFirmwareHooks(Offer offer, Check check);

private:
    void handle(quint16 sequence, const VersionReport &report);
    void checkWithService(const QString &version, const QString &model);

    BleCommunicator &m_communicator;
    Offer m_offer;
    Check m_check;
};
