#pragma once

#include "tests/cardclient/CardTestSetup.h"
#include "tests/transit/CardLinkFixture.h"

#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/core/nfcos.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "transit/TransitCardClient.h"

#include <functional>

// The card platform in process on a loopback port and the app's card client
// (the module's, as the transit code reaches it) pointed at it, working the in-process band's card through the real APDU
// tunnel. The band's card checks loads under `cardKey` (the platform's own
// unless a test says otherwise).
class CardPlatformRig : public CardClientTest
{
protected:
    static FMNfcosClientManager &manager() { return TransitCardClient::shared().facade(); }

    static const CardPlatformMaterial &material()
    {
        static const CardPlatformMaterial made = CardPlatformMaterial::generate();
        return made;
    }

    void start(const std::vector<uint8_t> &cardKey = material().loadKey)
    {
        SimBand::Config band = CardLinkFixture::issuedBand();
        band.secureElement.loadKey = QByteArray(reinterpret_cast<const char *>(cardKey.data()), qsizetype(cardKey.size()));
        link = std::make_unique<CardLinkFixture>(band);
        ASSERT_TRUE(sim.listen());
        ASSERT_TRUE(sim.writeConfig(dir.path()));
        manager().setConfigurationFiles(dir.file(CardPlatformMaterial::kConfigFileName),
                                        dir.file(CardPlatformMaterial::kKeyFileName));
        manager().setApduHandler(link->handler);
    }

    void TearDown() override
    {
        if (link)
            onWorker<bool>([] { return !TransitCardClient::shared().signedIn() || manager().logout() == 0; });
        manager().setApduHandler(nullptr);
        TransitCardClient::shared().resetSession();
        CardClientTest::TearDown();
        sim.stop();
    }

    template <typename T>
    T onWorker(const std::function<T()> &work)
    {
        return link->onWorker<T>(work, 20000);
    }

    // Looks at or changes the platform's business under its state lock.
    void business(const std::function<void(SimCardBusiness &)> &look)
    {
        auto state = sim.lockState();
        look(SimCardBusiness::of(sim));
    }

    int64_t balance()
    {
        return onWorker<int64_t>([] { return manager().getBalance(1); });
    }

    SimSecureElement &card() { return link->f.band->secureElement(); }

    CardPlatformSim sim{material()};
    std::unique_ptr<CardLinkFixture> link;
};
