#pragma once

#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/system_sources.h"
#include "sim/cardplatform/CardPlatformMaterial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder for one test, removed afterwards.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cardclient-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every card test starts from a process with no session, no configuration,
// no reader callbacks and the real system sources.
class CardClientTest : public testing::Test
{
protected:
    void TearDown() override
    {
        session_reset_for_testing();
        system_sources_reset();
        config_set_file("");
        config_set_key_file("");
        reader_set_transmit_callback(nullptr);
        reader_set_connect_callback(nullptr);
        reader_set_disconnect_callback(nullptr);
    }

    // Writes the material's configuration (naming host:port) and key file,
    // and points the core's settings at them.
    void installConfig(const CardPlatformMaterial &material, const std::string &host = "127.0.0.1", int port = 9)
    {
        ASSERT_TRUE(material.write(dir.path(), host, port));
        config_set_file(dir.file(CardPlatformMaterial::kConfigFileName));
        config_set_key_file(dir.file(CardPlatformMaterial::kKeyFileName));
    }

    TempDir dir;
};
