/*
 * Tests CardPlatformSim, a simulated card platform on a local TCP port, through the card client's
 * own session and transport code. The tests cover sign-in and sign-out, message exchange, script
 * loops run against a ScriptedCard, injected faults, self-registering handler groups, the
 * SimCardControl port and the standalone executable. Each fixture test first makes the platform
 * listen, writes its configuration and key files into the test folder and points the client at
 * them, so openSession must come before transact. The message type is the first two request bytes:
 * 70 01 reaches the echo handler.
 */
#include "tests/cardclient/CardTestBytes.h"
#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/ScriptedCard.h"

#include "cardclient/core/CSptccMsgTran.h"
#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/socket_io.h"
#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimCardControl.h"
#include "sim/cardplatform/SimCardModules.h"
#include "sim/cardplatform/business/SimCardBusiness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint16_t kEcho = 0x7001;
constexpr uint16_t kLoad = 0x3011;
// Passed to session_open together with the lengths 32 and 3, which must match these sizes.
const std::vector<uint8_t> kTerminalData(32, 0);
const std::vector<uint8_t> kSecondData = hex("02 01 02");
const std::vector<uint8_t> kSelect = hex("00 A4 04 00 09 A0 00 00 00 03 86 98 07 01");
const std::vector<uint8_t> kBalance = hex("80 5C 00 02 04");

// A handler group as a business file registers it.
constexpr uint16_t kGreeting = 0x7E7E;
// State the greeting handler keeps in its platform, reached through extension<GreetingCount>().
struct GreetingCount
{
    int calls = 0;
};
// Registered at static initialisation. The lambda adds the handler to platforms that take the
// groups: the handler-group test shows that one made from the material alone does, while the
// fixture's platform, made with false, does not.
const bool greetingRegistered = SimCardModules::add([](CardPlatformSim &platform) {
    platform.addHandler(kGreeting, [&platform](SimCardCall &) {
        // The count rises before it is packed, so the first call answers 01 01 01 and the second
        // 01 01 02.
        return SimCardReply::done({0x01, 0x01, static_cast<uint8_t>(++platform.extension<GreetingCount>().calls)});
    });
});

// With no override the server comes from the configuration file; an override is an address string
// of the kind sim.address() gives.
int openSession(const char *serverOverride = nullptr)
{
    return session_open(config_file().c_str(), nullptr, kTerminalData.data(), 32, nullptr, 0, kSecondData.data(), 3,
                        serverOverride);
}

// A platform on a free port whose configuration the card client is set to.
struct CardPlatformSimTest : CardClientTest
{
    void SetUp() override
    {
        // Listening comes first, binding the free port before writeConfig writes the configuration
        // that the client reads.
        ASSERT_TRUE(sim.listen());
        ASSERT_TRUE(sim.writeConfig(dir.path()));
        config_set_file(dir.file(CardPlatformMaterial::kConfigFileName));
        config_set_key_file(dir.file(CardPlatformMaterial::kKeyFileName));
        sim.addHandler(kEcho, [](SimCardCall &call) {
            // Answers 42 02 followed by at most the first two request items, so 70 01 AB CD gets
            // 42 02 AB CD and a bare 70 01 gets 42 02; min keeps first() within the items.
            return SimCardReply::done(concat({hex("42 02"), toVector(call.items().first(std::min<size_t>(2, call.items().size())))}));
        });
    }

    // Returns the client's result code and leaves the reply body in content; only the reader
    // variant lets the platform run scripts on a card.
    int transact(const std::vector<uint8_t> &request, bool withReader = false, int timeoutMs = 5000)
    {
        CSptccMsgTran transaction;
        transaction.channel = 1;
        FM_BYTES out;
        const int result = withReader
            ? transaction.Transact(*session_transport(), *session_reader(), FM_BYTES(request), out, timeoutMs)
            : transaction.Transact(*session_transport(), FM_BYTES(request), out, timeoutMs);
        content = toVector(out.bytes());
        return result;
    }

    // Built with false, so no registered handler group is installed here.
    CardPlatformSim sim{CardPlatformMaterial::generate(), false};
    std::vector<uint8_t> content;
};

using CardPlatformSimSession = CardPlatformSimTest;
using CardPlatformSimScripts = CardPlatformSimTest;
using CardPlatformSimFaults = CardPlatformSimTest;

TEST_F(CardPlatformSimSession, SignInMessagesAndSignOut)
{
    ASSERT_EQ(openSession(), 0);
    EXPECT_TRUE(session_signed_in());
    EXPECT_EQ(sim.signIns().size(), 1u);

    EXPECT_EQ(transact(hex("70 01 AB CD")), 0);
    EXPECT_EQ(content, hex("42 02 AB CD"));
    EXPECT_EQ(transact(hex("70 01 EF")), 0);
    EXPECT_EQ(content, hex("42 02 EF"));
    EXPECT_EQ(sim.requests(), (std::vector<std::vector<uint8_t>>{hex("70 01 AB CD"), hex("70 01 EF")}));

    // An unknown type comes back as code 0x0001, not as a rejection, so rejections stays empty.
    EXPECT_EQ(transact(hex("77 77 01 00")), 0x0001);
    EXPECT_EQ(sim.rejections(), std::vector<std::string>{});

    EXPECT_EQ(session_close(), 0);
    EXPECT_EQ(sim.signOuts(), 1);
    EXPECT_FALSE(session_signed_in());
    // A second close finds no sign-in.
    EXPECT_EQ(session_close(), FM_ERR_NOT_SIGNED_IN);
}

TEST_F(CardPlatformSimSession, AfterCloseTheNextOpeningLoadsTheConfigurationAgain)
{
    ScriptedCard card;
    card.install();
    ASSERT_EQ(openSession(), 0);
    ASSERT_EQ(session_close(), 0);
    EXPECT_EQ(card.disconnects, 1); // the reader's disconnect callback runs at the close

    // With the configuration removed the next open fails with -1, which shows the file is read
    // again at each opening; capturing stdout keeps the failure message out of the test log.
    std::remove(config_file().c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(openSession(), -1);
    testing::internal::GetCapturedStdout();
}

TEST_F(CardPlatformSimSession, KeyIndexIsTheRandomDrawModuloTheKeyCount)
{
    // Every draw gives 05 bytes: 0x05050505 modulo 3 is 2.
    system_sources().random = [](uint8_t *out, size_t count) {
        std::fill_n(out, count, 0x05);
        return true;
    };
    ASSERT_EQ(openSession(), 0);
    EXPECT_EQ(sim.signIns(), std::vector<int>{2});
}

TEST_F(CardPlatformSimSession, ServerOverrideWinsOverTheConfiguration)
{
    ASSERT_TRUE(sim.material().write(dir.path(), "127.0.0.1", 9));
    ASSERT_EQ(openSession(sim.address().c_str()), 0);
    EXPECT_EQ(transact(hex("70 01")), 0);
}

TEST_F(CardPlatformSimSession, RefusedSignInLeavesTheSessionClosed)
{
    SimCardFaults faults;
    faults.refuseSignIn = 7;
    sim.setFaults(faults);
    // The refusal code chosen in faults comes back from openSession unchanged.
    EXPECT_EQ(openSession(), 7);
    EXPECT_FALSE(session_signed_in());
}

TEST_F(CardPlatformSimSession, UnreachablePlatformAfterEveryAttempt)
{
    std::vector<int> pauses;
    system_sources().pause = [&](int ms) { pauses.push_back(ms); };
    // With two attempts and a recorded pause, one pause falls between the attempts and none
    // follows the last; the hook means no real time passes.
    session_timing().attempts = 2;
    sim.stop();
    EXPECT_LT(openSession(), 0);
    EXPECT_EQ(pauses.size(), 1u);
    EXPECT_FALSE(session_signed_in());
}

TEST_F(CardPlatformSimScripts, ScriptLoopsRunUntilTheFinalReply)
{
    ScriptedCard card;
    card.install();
    card.answer(kSelect, {hex("6F 00 90 00")});
    card.answer(kBalance, {hex("00 00 27 10 90 00")});
    SimCardApdu select{1, kSelect, 0x9000, false, {}};
    SimCardApdu balance{2, kBalance, 0x9000, true, {{{0x61, 0x00, 0x02}}, {{0x90, 0x00, 0xFF}}}};
    // The first script runs kSelect alone and the second runs the list of select then balance;
    // only after both does the platform send the final reply. The card therefore sees kSelect
    // twice and kBalance once.
    sim.setScripts(kLoad, {SimCardScript::single(kSelect), SimCardScript::ofList({select, balance})},
                   SimCardReply::done(hex("10 04 00 00 27 10")));
    ASSERT_EQ(openSession(), 0);

    EXPECT_EQ(transact(hex("30 11 11 08 01 02 03 04 05 06 07 08"), true), 0);
    EXPECT_EQ(content, hex("10 04 00 00 27 10"));
    EXPECT_EQ(card.commands, (std::vector<std::vector<uint8_t>>{kSelect, kSelect, kBalance}));
    // scriptAnswers keeps one answer per script: the second holds both results, the last with the
    // card's balance answer.
    const auto answers = sim.scriptAnswers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].list);
    ASSERT_EQ(answers[1].results.size(), 2u);
    EXPECT_EQ(answers[1].results[1].response, hex("00 00 27 10 90 00"));
}

TEST_F(CardPlatformSimScripts, AnswerTheCardFailedIsRejected)
{
    ScriptedCard card;
    card.install();
    card.answer(kSelect, {hex("6A 82")});
    sim.setScripts(kLoad, {SimCardScript::single(kSelect)});
    ASSERT_EQ(openSession(), 0);
    // The card's 6A 82 answer fails the script, and the platform rejects it.
    EXPECT_EQ(transact(hex("30 11"), true), SimCardStatus::kScriptRejected);
    // Without a reader the card client cannot run the script at all.
    EXPECT_EQ(transact(hex("30 11")), FM_ERR_NO_READER);
}

TEST_F(CardPlatformSimFaults, ChosenErrorPacketsAndChecks)
{
    ASSERT_EQ(openSession(), 0);
    SimCardFaults faults;
    // The chosen error packets apply one per transaction in order, 3 and then 6, after which
    // replies are normal again.
    faults.errorPackets = {3, 6};
    sim.setFaults(faults);
    EXPECT_EQ(transact(hex("70 01")), fm_err_server_packet(3));
    EXPECT_EQ(transact(hex("70 01")), fm_err_server_packet(6));
    EXPECT_EQ(transact(hex("70 01")), 0);

    // A MAC under another key: error packet 4.
    FM_TRANSPORT &transport = *session_transport();
    // Flipping one key bit makes the MAC fail the platform's check; the bit is flipped back before
    // the next case.
    transport.key[5] ^= 0x02;
    EXPECT_EQ(transact(hex("70 01")), fm_err_server_packet(4));
    transport.key[5] ^= 0x02;
    // A counter out of step: error packet 5.
    counter_advance(transport.counter);
    EXPECT_EQ(transact(hex("70 01")), fm_err_server_packet(5));
    // Another session id: error packet 3.
    transport.sessionId[0] ^= 0xFF;
    EXPECT_EQ(transact(hex("70 01")), fm_err_server_packet(3));
    // Each refusal is logged by its reason, in the order of the transactions.
    EXPECT_EQ(sim.rejections(), (std::vector<std::string>{"chosen error packet", "chosen error packet", "check", "counter",
                                                          "session"}));
}

TEST_F(CardPlatformSimFaults, WrongCounterInAReplyIsASessionMismatch)
{
    ASSERT_EQ(openSession(), 0);
    SimCardFaults faults;
    faults.wrongCounter = 1;
    sim.setFaults(faults);
    // The platform puts a wrong counter in its reply, and the client reports that as a session
    // mismatch.
    EXPECT_EQ(transact(hex("70 01")), FM_ERR_SESSION_MISMATCH);
}

TEST_F(CardPlatformSimFaults, StrayBytesAndByteByByteWrites)
{
    SimCardFaults faults;
    faults.strayBytes = true;
    faults.byteByByte = true;
    // These faults are set before opening, so the sign-in exchange also meets stray bytes and
    // byte-by-byte writes.
    sim.setFaults(faults);
    ASSERT_EQ(openSession(), 0);
    EXPECT_EQ(transact(hex("70 01 AB CD")), 0);
    EXPECT_EQ(content, hex("42 02 AB CD"));
    EXPECT_EQ(session_close(), 0);
}

TEST_F(CardPlatformSimFaults, DroppedLinkThenReopening)
{
    ASSERT_EQ(openSession(), 0);
    SimCardFaults faults;
    faults.dropLink = 1;
    sim.setFaults(faults);
    // With dropLink set, this transaction fails with a socket error.
    EXPECT_EQ(transact(hex("70 01")), FM_ERR_SOCKET_IO);

    ASSERT_EQ(openSession(), 0);
    // Reopening makes a new connection and a second sign-in.
    EXPECT_EQ(sim.connections(), 2);
    EXPECT_EQ(sim.signIns().size(), 2u);
    EXPECT_EQ(transact(hex("70 01 01")), 0);
    EXPECT_EQ(content, hex("42 02 01"));

    // A link the platform ends between two calls fails the next one.
    sim.dropConnections();
    EXPECT_EQ(transact(hex("70 01")), FM_ERR_SOCKET_IO);
}

TEST_F(CardPlatformSimFaults, SilentPlatformTimesOut)
{
    ASSERT_EQ(openSession(), 0);
    SimCardFaults faults;
    faults.silent = true;
    sim.setFaults(faults);
    // A 1 ms timeout fails at once, though the request has already been sent.
    EXPECT_EQ(transact(hex("70 01"), false, 1), FM_ERR_SOCKET_IO);
    // The request did go out: the platform holds it and keeps quiet.
    EXPECT_TRUE(sim.waitForRequests(1, 10000));
}

TEST_F(CardPlatformSimFaults, RawFramesFindTheirHeadAndBadPacketsGetErrorPackets)
{
    int socket = -1;
    // A raw connection with no session: the transport is put together by hand so that the client's
    // receive code can be used.
    ASSERT_EQ(tcp_connect(&socket, sim.address().c_str(), 3000), 0);
    FM_TRANSPORT link;
    link.socket = socket;
    link.send = send_all;
    link.recv = recv_with_timeout;
    // Stray bytes, then a frame whose packet has another marker.
    const auto badMarker = hex("12 10 00 00 00 00 00 07 00 00 00 00");
    uint8_t head[4];
    frame_head(static_cast<int32_t>(badMarker.size()), head);
    // The stray bytes come before the four-byte head, and the platform must skip them to find the
    // frame.
    const auto bytes = concat({hex("01 02 FE"), toVector(head), badMarker});
    ASSERT_EQ(send_all(socket, bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int>(bytes.size()));
    FM_BYTES frame;
    // The received frame still starts with its four-byte head, which is skipped when parsing.
    ASSERT_EQ(recvPacket(link, frame, 3000), 0);
    FM_PACKET_INFO info;
    FM_BYTES body;
    const uint8_t noKey[16] = {};
    ASSERT_EQ(parse_reply_packet(noKey, frame.data() + 4, frame.length() - 4, &info, body), 0);
    EXPECT_TRUE(info.isError());
    // The answer is an error packet with code 2 and counter 00 00 00 07.
    EXPECT_EQ(info.code, 2);
    EXPECT_EQ(toVector(info.counter), hex("00 00 00 07"));
    tcp_close(&socket);
}

TEST_F(CardPlatformSimSession, HandlerGroupsInstallThemselvesInEveryPlatform)
{
    ASSERT_TRUE(greetingRegistered);
    // Made from the material alone, this platform installs the registered groups, the greeting
    // among them.
    CardPlatformSim withGroups(sim.material());
    ASSERT_TRUE(withGroups.listen());
    ASSERT_EQ(openSession(withGroups.address().c_str()), 0);
    EXPECT_EQ(transact(hex("7E 7E")), 0);
    EXPECT_EQ(transact(hex("7E 7E")), 0);
    EXPECT_EQ(content, hex("01 01 02"));
    EXPECT_EQ(withGroups.extension<GreetingCount>().calls, 2);

    // The platform of the other tests was made without them.
    ASSERT_EQ(openSession(), 0);
    // The fixture's platform was built with false, so the same message is unknown to it.
    EXPECT_EQ(transact(hex("7E 7E")), SimCardStatus::kUnknownMessage);
}

// A client of the platform's control port. Every read waits at most five
// seconds, so a server that never answers fails the test instead of hanging it.
class ControlClient
{
public:
    // connected records whether the loopback connect succeeded; the receive timeout is set either
    // way.
    explicit ControlClient(uint16_t port)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        const timeval guard{5, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    }
    ~ControlClient() { close(m_socket); }
    ControlClient(const ControlClient &) = delete;
    ControlClient &operator=(const ControlClient &) = delete;

    // The answer line to one line sent; "" when none came.
    std::string ask(const std::string &line)
    {
        const std::string sent = line + "\n";
        // MSG_NOSIGNAL turns a send on a closed connection into an error instead of SIGPIPE, and a
        // short send gives an empty answer.
        if (send(m_socket, sent.data(), sent.size(), MSG_NOSIGNAL) != ssize_t(sent.size()))
            return {};
        std::string answer;
        char c = 0;
        // Reads one byte at a time up to the newline, which is dropped; a timeout or a close ends
        // the loop with what has come so far.
        while (recv(m_socket, &c, 1, 0) == 1 && c != '\n')
            answer += c;
        return answer;
    }

    // Whether the server ended the connection (waits up to the guard).
    bool closedByServer()
    {
        char c = 0;
        // recv gives 0 only when the server has closed; a timeout gives -1, so the result is
        // false.
        return recv(m_socket, &c, 1, 0) == 0;
    }

    bool connected = false;

private:
    int m_socket;
};

// The control port with one unpaid recharge whose transaction number it pays.
struct CardPlatformSimControl : ::testing::Test
{
    std::string unpaidNumber()
    {
        // The order is made while the result of lockState() is kept in state, for the whole call.
        auto state = platform.lockState();
        // applyPay makes an unpaid order; the thirdPayInfo of its first pay order is the number
        // that is paid through the control port.
        return SimCardBusiness::of(platform)
            .orders.applyPay("seid", 100, SimCardOrders::kBankCardChannel, 1, "3101000012345678", 0, 0)
            .payOrders.at(0)
            .thirdPayInfo;
    }

    CardPlatformSim platform{CardPlatformMaterial::generate()};
};

TEST_F(CardPlatformSimControl, AnIdleClientHoldsUpNoPayment)
{
    SimCardControl control(platform);
    ASSERT_TRUE(control.listen());
    const std::string number = unpaidNumber();
    // The idle client connects first and never sends anything.
    ControlClient idle(control.port());
    ASSERT_TRUE(idle.connected);
    // Accepted after the idle one, and answered while it still says nothing.
    ControlClient payer(control.port());
    EXPECT_EQ(payer.ask("paid " + number), "ok");
    // The first line paid the order, so the second finds the number unknown.
    EXPECT_EQ(payer.ask("paid " + number), "unknown");
    control.stop();
}

TEST_F(CardPlatformSimControl, AClientThatSaysNothingIsDroppedAfterTheTimeOut)
{
    // A 50 ms idle limit; closedByServer waits for the close for up to the client's five-second
    // guard.
    SimCardControl control(platform, std::chrono::milliseconds(50));
    ASSERT_TRUE(control.listen());
    ControlClient idle(control.port());
    ASSERT_TRUE(idle.connected);
    EXPECT_TRUE(idle.closedByServer());
    // One that speaks within it is answered.
    ControlClient talker(control.port());
    EXPECT_EQ(talker.ask("paid " + unpaidNumber()), "ok");
}

// The executable on its own: fresh material in a folder, then a sign-in with it.
TEST_F(CardPlatformSimTest, ExecutableMakesMaterialAClientSignsInWith)
{
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    // In the child, stdout goes into the pipe, the output folder is made and execl replaces the
    // process; _exit(127) runs only if execl fails.
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        const std::string folder = dir.path() + "/made";
        mkdir(folder.c_str(), 0700);
        // --port 0 gives the free port that the first output line announces, and --make-config
        // writes fresh material into the folder.
        execl(PACELET_CARDPLATFORM_SIM_PATH, "pacelet-cardplatform-sim", "--port", "0", "--make-config", folder.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(output[1]);
    FILE *lines = fdopen(output[0], "r");
    char line[128] = {};
    // The first line is read before the client uses the made files.
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
    const std::string text(line);
    const std::string prefix = "pacelet-cardplatform-sim listening on 127.0.0.1:";
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;

    config_set_file(dir.path() + "/made/" + CardPlatformMaterial::kConfigFileName);
    config_set_key_file(dir.path() + "/made/" + CardPlatformMaterial::kKeyFileName);
    EXPECT_EQ(openSession(), 0);
    EXPECT_EQ(transact(hex("77 77")), SimCardStatus::kUnknownMessage);
    EXPECT_EQ(session_close(), 0);

    // SIGTERM must end the executable with exit status 0.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // fclose also closes the read end of the pipe.
    fclose(lines);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
