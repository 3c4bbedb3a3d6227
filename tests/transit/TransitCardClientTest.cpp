#include "transit/TransitCardClient.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "tests/support/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The card client's module, with OpenSSL and TinyXML, is loaded only when the
// transit code first asks for the card client; a reset of its session before
// then loads nothing. What is loaded is looked at in a fresh start of this
// program: a module stays loaded for its process, and another test may have
// asked for the card client before this one.
TEST(TransitCardClient, LoadsTheCardClientOnlyWhenFirstAskedFor)
{
    const auto anyLoaded = [] {
        return isLibraryLoaded(QStringLiteral("pacelet_cardclient_module")) || isLibraryLoaded(QStringLiteral("libcrypto"))
               || isLibraryLoaded(QStringLiteral("libtinyxml"));
    };
    const auto allLoaded = [] {
        return isLibraryLoaded(QStringLiteral("pacelet_cardclient_module")) && isLibraryLoaded(QStringLiteral("libcrypto"))
               && isLibraryLoaded(QStringLiteral("libtinyxml"));
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TransitCardClient fresh({QStringLiteral(PACELET_CARDCLIENT_MODULE)});
            fresh.resetSession();
            const bool early = fresh.signedIn() || anyLoaded();
            fresh.facade();
            const bool loaded = fresh.problem().isEmpty() && allLoaded();
            std::fprintf(stderr, "loaded before the first ask: %d; after it: %d (%s)\n", early, loaded,
                         qPrintable(fresh.problem()));
            std::fflush(stderr);
            std::_Exit(!early && loaded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    TransitCardClient client({QStringLiteral(PACELET_CARDCLIENT_MODULE)});
    FMNfcosClientManager &facade = client.facade();
    EXPECT_TRUE(client.problem().isEmpty()) << qPrintable(client.problem());
    EXPECT_TRUE(allLoaded());
    // One facade: every caller configures the same instance.
    EXPECT_EQ(&client.facade(), &facade);
    EXPECT_FALSE(client.signedIn());
}

// What the module raises reaches the app's catch as the card client's own
// exception, with its text, as the card pages show it.
TEST(TransitCardClient, AnErrorRaisedInTheModuleIsCaughtByTheAppsCatch)
{
    TransitCardClient client({QStringLiteral(PACELET_CARDCLIENT_MODULE)});
    FMNfcosClientManager &facade = client.facade();
    facade.setApduHandler(nullptr);
    bool caught = false;
    try {
        facade.getBalance(1);
    } catch (const FMBusinessException &error) {
        caught = true;
        EXPECT_EQ(error.errorId(), 0);
        EXPECT_EQ(error.errorMessage(), "ApduHandler通信适配为空");
        EXPECT_EQ(error.reason(), "ApduHandler通信适配为空");
        EXPECT_NE(std::string(error.what()).find("ApduHandler通信适配为空"), std::string::npos);
    }
    EXPECT_TRUE(caught);
}

// A module that cannot be loaded fails every use of the card client with the
// card client's own exception, which the card pages show like any of its
// failures; nothing crashes, and a reset has nothing to reset.
TEST(TransitCardClient, AModuleThatCannotBeLoadedFailsWithAClearError)
{
    const QString missing = QStringLiteral("/nonexistent/libpacelet_cardclient_module.so");
    // The next path is tried when one fails; none loads here.
    TransitCardClient client({missing, QStringLiteral("/nonexistent/other.so")});
    client.resetSession();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            client.facade();
            ADD_FAILURE() << "a facade without its module";
        } catch (const FMBusinessException &error) {
            EXPECT_EQ(error.errorId(), 0);
            EXPECT_EQ(error.errorMessage(), TransitCardClient::kUnavailable);
        }
    }
    EXPECT_FALSE(client.load());
    EXPECT_FALSE(client.signedIn());
    client.resetSession();
    EXPECT_TRUE(client.problem().contains(missing)) << qPrintable(client.problem());
    EXPECT_TRUE(client.problem().contains(QStringLiteral("other.so"))) << qPrintable(client.problem());
}
