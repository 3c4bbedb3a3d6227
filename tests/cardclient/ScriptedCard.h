#pragma once

#include "cardclient/core/FM_READER.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// A card behind the reader callbacks: each command gets the next of the
// answers queued for it (the last one again when they run out); a command
// without answers fails its transmission.
class ScriptedCard
{
public:
    void answer(const std::vector<uint8_t> &command, std::vector<std::vector<uint8_t>> responses)
    {
        m_answers[key(command)] = std::deque<std::vector<uint8_t>>(responses.begin(), responses.end());
    }

    void install()
    {
        reader_set_transmit_callback([this](int length, const uint8_t *command, int *responseLength, uint8_t *response) {
            const std::vector<uint8_t> sent(command, command + length);
            commands.push_back(sent);
            auto found = m_answers.find(key(sent));
            if (found == m_answers.end() || found->second.empty())
                return 1;
            const std::vector<uint8_t> reply = found->second.front();
            if (found->second.size() > 1)
                found->second.pop_front();
            const int room = *responseLength;
            *responseLength = static_cast<int>(reply.size());
            std::copy_n(reply.begin(), std::min<size_t>(reply.size(), static_cast<size_t>(room)), response);
            return 0;
        });
        reader_set_connect_callback([this] {
            ++connects;
            return 1;
        });
        reader_set_disconnect_callback([this] { ++disconnects; });
    }

    std::vector<std::vector<uint8_t>> commands;
    int connects = 0;
    int disconnects = 0;

private:
    // Keyed by the command's bytes as a string: GCC 12 at -O3 misreads the
    // ordering of byte vectors as an oversized memcmp.
    static std::string key(const std::vector<uint8_t> &command) { return std::string(command.begin(), command.end()); }

    std::map<std::string, std::deque<std::vector<uint8_t>>> m_answers;
};
