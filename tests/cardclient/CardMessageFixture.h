#pragma once

#include "tests/cardclient/CardTestSetup.h"

#include "cardclient/core/FM_CONFIG.h"

// A loaded configuration with company code "C" (0x43) and order source 03,
// as the message builders read them.
class CardMessageFixture : public CardClientTest
{
protected:
    static const CardPlatformMaterial &material()
    {
        static const CardPlatformMaterial made = CardPlatformMaterial::generate(1);
        return made;
    }

    void SetUp() override
    {
        ASSERT_TRUE(material().isValid());
        installConfig(material());
        ASSERT_EQ(config_load(config_file().c_str(), nullptr), 0);
    }

    void TearDown() override
    {
        config_unload();
        CardClientTest::TearDown();
    }
};
