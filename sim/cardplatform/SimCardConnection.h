#pragma once

#include "cardclient/core/FM_TRANSPORT.h"
#include "sim/cardplatform/SimCardCall.h"
#include "sim/cardplatform/SimCardReply.h"
#include "sim/cardplatform/SimCardSignIn.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CardPlatformSim;

// One client connection of the simulated platform, served on its own thread
// until the link ends.
class SimCardConnection
{
public:
    SimCardConnection(CardPlatformSim &sim, int socket);
    void run();

private:
    struct Message
    {
        std::vector<uint8_t> body;
        uint32_t sessionId = 0;
    };

    // The next message that passes every check; sign-ins, sign-outs and
    // refused packets are answered on the way. Nothing when the link ends.
    std::optional<Message> nextMessage();
    bool handlePacket(const std::vector<uint8_t> &packet, std::optional<Message> &message);
    void handleSignIn(const std::vector<uint8_t> &packet);
    void handleSignOut(const std::vector<uint8_t> &packet, const SimCardSession &session);
    // Opens a message or sign-out under its session's key and checks its
    // counter; false (after an error packet) when it does not pass.
    bool openWithSession(const std::vector<uint8_t> &packet, SimCardSession *session, std::vector<uint8_t> &body);
    void handleMessage(const Message &message);
    std::optional<SimCardScriptAnswer> runScript(const SimCardScript &script, uint32_t sessionId);

    void reply(const SimCardSession &session, const SimCardReply &answer);
    // Holds the answer to a message of `code` back as the faults ask.
    void waitIfLate(uint16_t code);
    void replyError(int code, const uint8_t counter[4], const std::string &reason);
    void send(FM_PACKET_OPTIONS options, const std::vector<uint8_t> &body);
    bool takeFault(int &count);
    void endLink();

    CardPlatformSim &m_sim;
    FM_TRANSPORT m_link;
    uint8_t m_counter[4] = {}; // the counter of the request being answered
    bool m_open = true;
};
