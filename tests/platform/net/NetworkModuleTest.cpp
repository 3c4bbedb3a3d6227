#include "platform/net/DiskCache.h"
#include "platform/net/LocalListener.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/StreamSocket.h"
#include "tests/support/LoadedLibraries.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QString uniqueName()
{
    return QStringLiteral("pacelet-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

// The module, and Qt Network with it, is loaded only when the network is
// first used; the module's local sockets then carry bytes both ways. What a
// first use loads is looked at in a fresh start of this program: a module
// stays loaded for its process, and another test may have used the network
// before this one.
TEST(NetworkModule, IsLoadedOnlyWhenTheNetworkIsFirstUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NetworkModule fresh({QStringLiteral(PACELET_NET_MODULE)});
            // (The sanitizers' build links every library named, Qt Network
            // among them, into this program: the module is what is looked for.)
            const bool early = isLibraryLoaded(QStringLiteral("pacelet_net_qt"));
            fresh.backend();
            const bool loaded = fresh.load() && isLibraryLoaded(QStringLiteral("pacelet_net_qt"))
                                && isLibraryLoaded(QStringLiteral("libQt6Network"));
            std::fprintf(stderr, "loaded before the first use: %d; after it: %d\n", early, loaded);
            std::fflush(stderr);
            std::_Exit(!early && loaded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    NetworkModule module({QStringLiteral(PACELET_NET_MODULE)});
    NetworkBackend &network = module.backend();
    ASSERT_TRUE(module.load()) << qPrintable(module.problem());

    const QString name = uniqueName();
    std::unique_ptr<LocalListener> listener(network.makeLocalListener(nullptr));
    ASSERT_TRUE(listener->listen(name)) << qPrintable(listener->errorString());
    std::unique_ptr<StreamSocket> client(network.makeLocalSocket(name, nullptr));
    QSignalSpy connected(client.get(), &StreamSocket::connected);
    client->open();
    ASSERT_TRUE(connected.count() > 0 || connected.wait(5000));
    StreamSocket *accepted = nullptr;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return (accepted = listener->nextPendingConnection()) != nullptr; }));
    EXPECT_GE(accepted->socketDescriptor(), 0);

    client->write("ping\n");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return accepted->canReadLine(); }));
    EXPECT_EQ(accepted->readLine(), "ping\n");
    accepted->write("pong\n");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return client->canReadLine(); }));
    EXPECT_EQ(client->readLine(), "pong\n");
    QSignalSpy ended(client.get(), &StreamSocket::disconnected);
    accepted->disconnectFromPeer();
    ASSERT_TRUE(ended.count() > 0 || ended.wait(5000));
    EXPECT_FALSE(client->isConnected());
}

// Addresses of this machine's loopback, and nothing else: a name is not an
// address, whatever it resolves to.
TEST(NetworkModule, TellsLoopbackAddressesFromOthers)
{
    NetworkModule module({QStringLiteral(PACELET_NET_MODULE)});
    const struct
    {
        const char *host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true}, {"127.8.9.10", true}, {"::1", true},       {"10.0.0.1", false},
        {"::2", false},      {"localhost", false}, {"example.com", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(module.backend().isLoopbackAddress(QString::fromLatin1(c.host)), c.loopback) << c.host;
}

// A module that cannot be loaded leaves a phone without a network: every
// exchange fails a moment later saying why, rather than never being answered.
TEST(NetworkModule, AModuleThatCannotBeLoadedGivesAPhoneWithoutANetwork)
{
    const QString missing = QStringLiteral("/nonexistent/libpacelet_net_qt.so");
    NetworkModule module({missing, QStringLiteral("/nonexistent/other.so")});
    NetworkBackend &network = module.backend();
    EXPECT_FALSE(module.load());
    EXPECT_TRUE(module.problem().contains(missing)) << qPrintable(module.problem());
    EXPECT_TRUE(module.problem().contains(QStringLiteral("other.so"))) << qPrintable(module.problem());

    std::optional<NetworkBackend::HttpReply> reply;
    std::unique_ptr<QObject> manager(network.makeAccessManager(nullptr));
    network.sendHttp(manager.get(), HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:9/"))), 1000,
                     [&](const NetworkBackend::HttpReply &r) { reply = r; });
    EXPECT_FALSE(reply) << "answered before the caller returned";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->failure);
    EXPECT_EQ(reply->failure->error, HttpResult::Error::Unreachable);
    EXPECT_TRUE(reply->failure->errorText.contains(missing)) << qPrintable(reply->failure->errorText);

    std::optional<NetworkBackend::Download> download;
    network.download(manager.get(), QUrl(QStringLiteral("http://127.0.0.1:9/a.png")), {},
                     [&](const NetworkBackend::Download &d) { download = d; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return download.has_value(); }));
    EXPECT_FALSE(download->ok);

    std::unique_ptr<StreamSocket> socket(network.makeLocalSocket(uniqueName(), nullptr));
    QSignalSpy failed(socket.get(), &StreamSocket::errorOccurred);
    socket->open();
    ASSERT_TRUE(failed.wait(1000));
    EXPECT_FALSE(socket->isConnected());

    std::unique_ptr<LocalListener> listener(network.makeLocalListener(nullptr));
    EXPECT_FALSE(listener->listen(uniqueName()));
    EXPECT_TRUE(listener->errorString().contains(missing));
    EXPECT_FALSE(network.isInternetReachable());
    EXPECT_FALSE(network.isLoopbackAddress(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(network.makeDiskCache(QStringLiteral("/tmp"))->body(QUrl(QStringLiteral("http://h/a"))));
}
