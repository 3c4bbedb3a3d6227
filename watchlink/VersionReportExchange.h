#pragma once

#include "watchlink/WatchExchange.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class BleCommunicator;
struct VersionReport;

// The wearable's version report: its firmware version and model are kept,
// and either the downloaded image is offered (FirmwareTransferExchange) or
// the service is asked for a newer one (the communicator's firmware check);
// the report is acknowledged unless the offer went out. The image is offered
// only on a link no page or bind holds for its own exchange; on such a link
// the report is acknowledged and the offer waits for a later link.
class VersionReportExchange : public WatchExchange
{
public:
    // Offers the stored image of `model`; true when the offer went out.
    using Offer = std::function<bool(quint16 sequence, const QString &model)>;

    VersionReportExchange(BleCommunicator &communicator, Offer offer)
        : m_communicator(communicator), m_offer(std::move(offer)) {}
    void attach(WatchDispatcher &dispatcher) override;

private:
    void handle(quint16 sequence, const VersionReport &report);
    void checkWithService(const QString &version, const QString &model);

    BleCommunicator &m_communicator;
    Offer m_offer;
};
