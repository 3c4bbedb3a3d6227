/*
 * Serves one client socket of the simulated platform. Each framed packet is checked for format,
 * control byte, known session, check type, encryption and counter. Sign-ins, sign-outs and
 * refusals are answered on the way, and messages go to the handler registered for their code
 * through a SimCardCall. Sessions, logs and faults live in CardPlatformSim and are touched only
 * under its lock. A handler's card scripts run on this same thread, nested inside handleMessage:
 * each script goes out as a reply and the next packet is read as its answer. Faults are applied
 * where replies are built and written.
 */
#include "sim/cardplatform/SimCardConnection.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/packet.h"
#include "cardclient/core/socket_io.h"
#include "sim/cardplatform/CardPlatformSim.h"

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr uint8_t kControlMessage = 0x00;
constexpr uint8_t kControlSignIn = 0xA0;
constexpr uint8_t kControlSignOut = 0xC0;
constexpr int32_t kReplyClassFlags = 0x10;   // reply class 16: message replies
constexpr int32_t kSignInReplyFlags = 0x30;  // reply class 48
constexpr int32_t kSignOutReplyFlags = 0x50; // reply class 80
constexpr int32_t kErrorFlags = 0x70;
constexpr int kErrorFormat = 2;
constexpr int kErrorSession = 3;
constexpr int kErrorCheck = 4;
constexpr int kErrorCounter = 5;
// Stray bytes: a complement pair that heads no frame among them.
const uint8_t kStrayBytes[] = {0x5A, 0x00, 0xFF, 0x12, 0x34};

// Big-endian: bytes 00 00 01 02 give 0x102.
uint32_t sessionIdOf(const uint8_t bytes[4])
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16
        | static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Two uppercase hex digits per byte, so {0xAB, 0x05} gives "AB05".
std::string hexText(const std::vector<uint8_t> &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

} // namespace

SimCardConnection::SimCardConnection(CardPlatformSim &sim, int socket)
    : m_sim(sim)
{
    m_link.socket = socket;
    m_link.send = send_all;
    // The platform waits for its clients as long as they keep the link.
    m_link.recv = [](int fd, uint8_t *buffer, int32_t length, int) { return recv_with_timeout(fd, buffer, length, 0); };
}

void SimCardConnection::run()
{
    while (auto message = nextMessage())
        handleMessage(*message);
}

void SimCardConnection::endLink()
{
    // Clearing m_open stops nextMessage's loop, and the shutdown lets the client see the link end.
    m_open = false;
    shutdown(m_link.socket, SHUT_RDWR);
}

bool SimCardConnection::takeFault(int &count)
{
    // A countdown fault: a count of 2 yields true twice, then false.
    if (count <= 0)
        return false;
    --count;
    return true;
}

std::optional<SimCardConnection::Message> SimCardConnection::nextMessage()
{
    while (m_open) {
        FM_BYTES frame;
        // Any receive failure, including the client closing, ends the link for good.
        const int received = recvPacket(m_link, frame, 0);
        if (received != 0) {
            m_sim.log("link ended (" + std::to_string(received) + ")");
            endLink();
            return std::nullopt;
        }
        // The frame head is dropped, so packet offsets below count from the packet marker.
        const std::vector<uint8_t> packet(frame.bytes().begin() + kFrameHeadLength, frame.bytes().end());
        std::optional<Message> message;
        // Packets answered on the way return false, and the loop reads the next one.
        if (handlePacket(packet, message))
            return message;
    }
    return std::nullopt;
}

bool SimCardConnection::handlePacket(const std::vector<uint8_t> &packet, std::optional<Message> &message)
{
    const uint8_t zero[4] = {};
    // The counter at bytes 4-7 is echoed in error packets; a packet too short to hold it gets a
    // zeroed counter instead.
    const uint8_t *counter = packet.size() >= 8 ? packet.data() + 4 : zero;
    if (packet.size() < static_cast<size_t>(kPacketHeadLength) || packet[0] != kPacketMarker) {
        replyError(kErrorFormat, counter, "format");
        return false;
    }
    // Sign-in is handled before the session lookup because it creates the session.
    if (packet[1] == kControlSignIn) {
        handleSignIn(packet);
        return false;
    }
    if (packet[1] != kControlMessage && packet[1] != kControlSignOut) {
        replyError(kErrorFormat, counter, "control");
        return false;
    }
    const uint32_t sessionId = sessionIdOf(packet.data() + 8);
    SimCardSession session;
    bool known = false;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        const auto found = m_sim.m_sessions.find(sessionId);
        known = found != m_sim.m_sessions.end();
        if (known)
            session = found->second;
    }
    if (!known) {
        replyError(kErrorSession, counter, "session");
        return false;
    }
    std::vector<uint8_t> body;
    // openWithSession has already sent its own error packet when it fails.
    if (!openWithSession(packet, &session, body))
        return false;
    if (packet[1] == kControlSignOut) {
        handleSignOut(packet, session);
        return false;
    }
    message = Message{std::move(body), sessionId};
    return true;
}

bool SimCardConnection::openWithSession(const std::vector<uint8_t> &packet, SimCardSession *session,
                                        std::vector<uint8_t> &body)
{
    FM_PACKET_INFO info;
    FM_BYTES opened;
    const int result = open_packet(session->key, packet.data(), static_cast<int32_t>(packet.size()), &info, opened);
    const bool wantsCipher = packet[1] == kControlMessage;
    // A bad MAC or CRC, or a packet that opened but was checked by something other than a MAC, is
    // a check error; the reason text tells those two cases apart.
    if (result == FM_ERR_MAC || result == FM_ERR_CRC || info.check != FM_CHECK_MAC) {
        replyError(kErrorCheck, packet.data() + 4, result == 0 ? "check type" : "check");
        return false;
    }
    // Messages must arrive encrypted and sign-outs unencrypted; a mismatch, or any other open
    // failure, is a format error.
    if (result != 0 || info.encryption != (wantsCipher ? 1 : 0)) {
        replyError(kErrorFormat, info.counter, "body");
        return false;
    }
    bool counted = false;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // The live session is looked up again, not the snapshot, so the comparison and
        // counter_advance happen in one locked step and a repeated counter is refused.
        const auto found = m_sim.m_sessions.find(sessionIdOf(session->sessionId));
        counted = found != m_sim.m_sessions.end() && std::memcmp(info.counter, found->second.counter, 4) == 0;
        if (counted)
            counter_advance(found->second.counter);
    }
    if (!counted) {
        replyError(kErrorCounter, info.counter, "counter");
        return false;
    }
    // Saved so every reply to this request echoes its counter.
    std::memcpy(m_counter, info.counter, 4);
    body.assign(opened.bytes().begin(), opened.bytes().end());
    return true;
}

void SimCardConnection::handleSignIn(const std::vector<uint8_t> &packet)
{
    const uint8_t zeroKey[16] = {};
    FM_PACKET_INFO info;
    FM_BYTES body;
    const int opened = open_packet(zeroKey, packet.data(), static_cast<int32_t>(packet.size()), &info, body);
    // A sign-in has no session key yet and must carry a CRC16 check.
    if (opened == FM_ERR_CRC || (opened == 0 && info.check != FM_CHECK_CRC16)) {
        replyError(kErrorCheck, packet.data() + 4, "sign-in check");
        return;
    }
    if (opened != 0 || info.encryption != 0) {
        replyError(kErrorFormat, packet.data() + 4, "sign-in format");
        return;
    }
    SimCardSession session;
    std::vector<uint8_t> replyBody;
    int code = 0;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // A refuseSignIn fault replaces the real sign-in answer for every sign-in.
        code = m_sim.m_faults.refuseSignIn;
    }
    if (code == 0)
        code = SimCardSignIn::answer(m_sim.material(), body.bytes(), &session, replyBody);
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // Byte 4 of the sign-in body is logged, or -1 when the body is shorter.
        m_sim.m_signIns.push_back(body.length() > 4 ? body.data()[4] : -1);
        if (code == 0)
            m_sim.m_sessions[sessionIdOf(session.sessionId)] = session;
        else
            m_sim.m_rejections.push_back("sign-in " + std::to_string(code));
    }
    m_sim.log("sign-in " + (code == 0 ? "session " + hexText({session.sessionId, session.sessionId + 4}) : "refused " + std::to_string(code)));
    FM_PACKET_OPTIONS options;
    options.check = FM_CHECK_CRC16;
    options.packetClass = kPacketClassSession;
    options.flags = kSignInReplyFlags;
    // Only the low four bits of the code travel; success sends kind 0.
    options.kind = code & 0x0F;
    // A refusal carries no body.
    send(options, code == 0 ? replyBody : std::vector<uint8_t>());
}

void SimCardConnection::handleSignOut(const std::vector<uint8_t> &, const SimCardSession &session)
{
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        ++m_sim.m_signOuts;
        // Later packets with this session id get a session error packet.
        m_sim.m_sessions.erase(sessionIdOf(session.sessionId));
    }
    m_sim.log("sign-out");
    FM_PACKET_OPTIONS options;
    options.check = FM_CHECK_MAC;
    options.packetClass = kPacketClassSession;
    options.flags = kSignOutReplyFlags;
    std::memcpy(options.key, session.key, 16);
    // Echoes the sign-out packet's counter, saved by openWithSession.
    std::memcpy(options.counter, m_counter, 4);
    std::memcpy(options.sessionId, session.sessionId, 4);
    send(options, {});
}

void SimCardConnection::handleMessage(const Message &message)
{
    SimCardSession session;
    int errorPacket = 0;
    bool drop = false;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // The request is logged and waiters woken before faults apply, so dropped and
        // error-answered messages are still recorded.
        m_sim.m_requests.push_back(message.body);
        m_sim.m_requestArrived.notify_all();
        session = m_sim.m_sessions[message.sessionId];
        SimCardFaults &faults = m_sim.faults();
        // A drop takes precedence, and no queued error code is used up when the link is dropped.
        drop = takeFault(faults.dropLink);
        if (!drop && !faults.errorPackets.empty()) {
            errorPacket = faults.errorPackets.front();
            faults.errorPackets.pop_front();
        }
    }
    m_sim.log("message " + hexText(message.body));
    if (drop) {
        endLink();
        return;
    }
    if (errorPacket != 0) {
        replyError(errorPacket, m_counter, "chosen error packet");
        return;
    }
    SimCardCall call(message.body, message.sessionId,
                     [this, id = message.sessionId](const SimCardScript &script) { return runScript(script, id); });
    // Messages with no registered handler get kUnknownMessage.
    SimCardReply answer = SimCardReply::refused(SimCardStatus::kUnknownMessage);
    {
        // The state lock is held for the handler's whole run, including any script round trips.
        std::unique_lock<std::mutex> state = m_sim.lockState();
        if (const SimCardHandler handler = m_sim.handlerFor(call.code()))
            answer = handler(call);
    }
    // A call whose script went unanswered gets no final reply.
    if (call.isOver())
        return;
    // The handler has already taken effect; only the writing of its reply is delayed.
    waitIfLate(call.code());
    reply(session, answer);
}

void SimCardConnection::waitIfLate(uint16_t code)
{
    int lateMs = 0;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        if (m_sim.faults().lateMessage == code)
            lateMs = m_sim.faults().lateMs;
    }
    if (lateMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
}

std::optional<SimCardScriptAnswer> SimCardConnection::runScript(const SimCardScript &script, uint32_t sessionId)
{
    SimCardSession session;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // The session is read afresh so the script reply uses its current key.
        session = m_sim.m_sessions[sessionId];
    }
    // The script travels as a 0x9001 reply echoing the counter of the request being answered.
    reply(session, SimCardReply::refused(0x9001, script.encode()));
    // Reading the answer updates m_counter, so the handler's final reply echoes the script
    // answer's counter.
    std::optional<Message> next = nextMessage();
    if (!next)
        return std::nullopt;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        m_sim.m_requests.push_back(next->body);
        m_sim.m_requestArrived.notify_all();
    }
    m_sim.log("script answer " + hexText(next->body));
    auto answer = SimCardScriptAnswer::parse(next->body);
    if (!answer) {
        // After this refusal nothing is returned, so the call is over and its handler's reply is
        // dropped.
        reply(session, SimCardReply::refused(SimCardStatus::kScriptAnswerExpected));
        return std::nullopt;
    }
    std::lock_guard<std::mutex> locker(m_sim.lock());
    m_sim.m_scriptAnswers.push_back(*answer);
    return answer;
}

void SimCardConnection::reply(const SimCardSession &session, const SimCardReply &answer)
{
    FM_PACKET_OPTIONS options;
    options.encryption = 1;
    options.check = FM_CHECK_MAC;
    options.packetClass = 16;
    // Any non-zero flags make the packet carry its counter.
    options.flags = kReplyClassFlags;
    std::memcpy(options.key, session.key, 16);
    std::memcpy(options.counter, m_counter, 4);
    std::memcpy(options.sessionId, session.sessionId, 4);
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        // Only the copied counter moves, so m_counter and later replies are unaffected.
        if (takeFault(m_sim.faults().wrongCounter))
            counter_advance(options.counter);
    }
    send(options, answer.body());
}

void SimCardConnection::replyError(int code, const uint8_t counter[4], const std::string &reason)
{
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        m_sim.m_rejections.push_back(reason);
    }
    m_sim.log("error packet " + std::to_string(code) + ": " + reason);
    FM_PACKET_OPTIONS options;
    options.check = FM_CHECK_CRC16;
    options.packetClass = kPacketClassSession;
    options.flags = kErrorFlags;
    // Codes above 15 lose their high bits: 18 is sent as kind 2.
    options.kind = code & 0x0F;
    std::memcpy(options.counter, counter, 4);
    send(options, {});
}

void SimCardConnection::send(FM_PACKET_OPTIONS options, const std::vector<uint8_t> &body)
{
    // Faults are copied so that building and writing happen without the lock.
    SimCardFaults faults;
    {
        std::lock_guard<std::mutex> locker(m_sim.lock());
        faults = m_sim.faults();
    }
    FM_BYTES packet;
    // A silent platform, or a packet that fails to build, writes nothing.
    if (faults.silent || build_packet(options, FM_BYTES(body), packet) != 0)
        return;
    std::vector<uint8_t> bytes(packet.bytes().begin(), packet.bytes().end());
    if (faults.strayBytes)
        bytes.insert(bytes.begin(), std::begin(kStrayBytes), std::end(kStrayBytes));
    if (!faults.byteByByte) {
        send_all(m_link.socket, bytes.data(), static_cast<int32_t>(bytes.size()));
        return;
    }
    // One send per byte makes the client reassemble frames from fragments.
    for (uint8_t byte : bytes)
        send_all(m_link.socket, &byte, 1);
}
