#pragma once

#include "cardclient/FMExternalApduHandler.h"

#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// An APDU handler that stands in for the band's card: each command gets the
// answer set for the longest prefix it starts with, else 90 00. An answer of
// none is a card that did not respond. Records every command it is sent.
class ScriptedApduHandler : public FMExternalApduHandler
{
public:
    void answer(const FMData &prefix, std::optional<FMData> response)
    {
        std::lock_guard lock(m_lock);
        for (auto &[known, answer] : m_answers) {
            if (known == prefix) {
                answer = std::move(response);
                return;
            }
        }
        m_answers.emplace_back(prefix, std::move(response));
    }

    void disConnect() override
    {
        std::lock_guard lock(m_lock);
        ++disconnects;
    }
    bool connect() override
    {
        std::lock_guard lock(m_lock);
        ++connects;
        return connectable;
    }
    bool isConnect() override { return false; }

    std::optional<FMData> handle(const FMData &command) override
    {
        if (onCommand)
            onCommand(command);
        std::lock_guard lock(m_lock);
        commands.push_back(command);
        std::optional<FMData> found = FMData{0x90, 0x00};
        size_t longest = 0;
        for (const auto &[prefix, response] : m_answers) {
            const bool matches = prefix.size() <= command.size() && std::equal(prefix.begin(), prefix.end(), command.begin());
            if (matches && prefix.size() >= longest) {
                longest = prefix.size();
                found = response;
            }
        }
        return found;
    }

    std::vector<FMData> sent() const
    {
        std::lock_guard lock(m_lock);
        return commands;
    }

    // Called with each command before it is answered, outside the handler's lock.
    std::function<void(const FMData &)> onCommand;
    bool connectable = true;
    int connects = 0;
    int disconnects = 0;

private:
    mutable std::mutex m_lock;
    std::vector<FMData> commands;
    // A list, not a map: GCC 12 at -O3 misreads the ordering of byte vectors
    // as an oversized memcmp, and the longest matching prefix wins anyway.
    std::vector<std::pair<FMData, std::optional<FMData>>> m_answers;
};
