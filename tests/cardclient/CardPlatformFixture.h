#pragma once

#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/RaisedError.h"
#include "tests/cardclient/ScriptedApduHandler.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/core/nfcos.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/business/SimCardBusiness.h"

#include <functional>

// The facade against the simulated platform on a loopback port, with its
// business installed and a scripted card behind the APDU handler.
class CardPlatformFixture : public CardClientTest
{
protected:
    static const CardPlatformMaterial &material()
    {
        static const CardPlatformMaterial made = CardPlatformMaterial::generate();
        return made;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim.listen());
        ASSERT_TRUE(sim.writeConfig(dir.path()));
        manager().setConfigurationFiles(dir.file(CardPlatformMaterial::kConfigFileName),
                                        dir.file(CardPlatformMaterial::kKeyFileName));
        manager().setApduHandler(card);
        // The card's answer to INITIALIZE FOR LOAD: balance, online sequence,
        // key version, algorithm, random and MAC1; the platform computes the
        // load's MAC2 from it (the scripted card takes any MAC2).
        card->answer({0x80, 0x50, 0x00, 0x02}, FMData{0x00, 0x00, 0x01, 0xF4, 0x00, 0x01, 0x01, 0x00, 0x1A, 0x2B, 0x3C,
                                                      0x4D, 0x00, 0x00, 0x00, 0x00, 0x90, 0x00});
    }

    void TearDown() override
    {
        // Signing out also empties the facade's user for the next test.
        if (session_signed_in())
            manager().logout();
        manager().setApduHandler(nullptr);
        nfcos_set_reply_timeout(kDefaultReplyTimeoutMs);
        CardClientTest::TearDown();
        sim.stop();
    }

    static FMNfcosClientManager &manager() { return FMNfcosClientManager::sharedInstance(); }

    // Looks at or changes the platform's business under its state lock.
    void business(const std::function<void(SimCardBusiness &)> &look)
    {
        auto state = sim.lockState();
        look(SimCardBusiness::of(sim));
    }

    // The sign-ins that reached the platform.
    int signIns() const { return static_cast<int>(sim.signIns().size()); }

    // The requests of one code that reached the platform.
    int requestsOf(uint16_t code) const
    {
        int count = 0;
        for (const auto &body : sim.requests())
            count += body.size() >= 2 && (body[0] << 8 | body[1]) == code;
        return count;
    }

    static int32_t raised(const std::function<void()> &call) { return raisedErrorId(call); }

    // A registered, signed-in user.
    void signIn(const std::string &name = "5e1d0001", const std::string &password = "pw")
    {
        if (manager().loginWithUserName(name, password).result == 1000) {
            FMUserInfo user;
            user.userType = 2;
            user.userName = name;
            user.password = password;
            manager().registerUser(user);
        }
        ASSERT_EQ(manager().loginWithUserName(name, password).result, 0);
    }

    static constexpr int kDefaultReplyTimeoutMs = 30000;

    CardPlatformSim sim{material()};
    std::shared_ptr<ScriptedApduHandler> card = std::make_shared<ScriptedApduHandler>();
};
