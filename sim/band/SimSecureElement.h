#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The band's secure element with its transit card application, as far as the
// app's card reads and the card platform's scripts use it: the issuer
// domain with its production data (the SEID inside), the transit application
// (absent until issued) with its FCI, application number, public file with
// the UID, electronic purse (balance and overdraft limit), the trade type
// file 0007 and the transaction detail file 0018. A load is checked: its
// MAC2 must be the one the load key gives for the card's own answer to
// INITIALIZE FOR LOAD, else the card refuses it with 93 02.
class SimSecureElement
{
public:
    struct Config
    {
        QByteArray seid = QByteArray::fromHex("1234567890ABCDEF"); // 8 bytes
        bool issued = false;
        qint64 balance = 0;            // fen
        quint32 overdraftLimit = 0;    // fen, 3 bytes on the card
        QByteArray appNo = QByteArray::fromHex("3101000012345678"); // 8 bytes
        QByteArray uid = QByteArray::fromHex("8A3C1E07");            // 4 bytes
        QByteArray loadKey;            // 16 bytes; none refuses every load
        // Flag byte and yyyyMMdd (BCD) the card-state command answers; empty
        // answers it as an unknown instruction.
        QByteArray cardState;
        // What SELECT of the application answers before 90 00 in place of
        // its FCI (cards differ: some answer 90 00 alone).
        std::optional<QByteArray> fciAnswer;
    };

    // One record of a card file as the card keeps it.
    static constexpr int kRecord0007Size = 16;
    static constexpr int kRecord0018Size = 23;
    static constexpr int kMaxRecords = 10;

    SimSecureElement();
    explicit SimSecureElement(const Config &config);

    // Answers one command APDU with its data and status word.
    QByteArray process(const QByteArray &apdu);

    Config &config() { return m_config; }
    bool issued() const { return m_config.issued; }
    qint64 balance() const { return m_config.balance; }
    // Newest first, as READ RECORD 1 reads them.
    QList<QByteArray> records0007() const { return m_records0007; }
    QList<QByteArray> records0018() const { return m_records0018; }
    void setRecords0007(const QList<QByteArray> &records) { m_records0007 = records; }
    void setRecords0018(const QList<QByteArray> &records) { m_records0018 = records; }
    // Command APDUs processed, in order (tests read what reached the card).
    QList<QByteArray> commands() const { return m_commands; }

    // The MAC2 a load needs: computed under the load key from the card's
    // answer to INITIALIZE FOR LOAD (its random and online sequence), the
    // amount, the terminal and the date and time CREDIT FOR LOAD carries.
    static QByteArray loadMac2(const QByteArray &loadKey, const QByteArray &initializeAnswer, quint32 amount,
                               const QByteArray &terminal, const QByteArray &dateTime);
    // The packed date and time of a file 0007 record from BCD yyyyMMddHHmmss.
    static QByteArray packDateTime(const QByteArray &bcdDateTime);

private:
    enum class Selected { None, IssuerDomain, Transit };
    enum class File { None, Trade0007, Detail0018 };
    struct PendingLoad
    {
        QByteArray answer;
        quint32 amount = 0;
        QByteArray terminal;
    };

    QByteArray selectByName(const QByteArray &aid);
    QByteArray selectFile(const QByteArray &fileId);
    QByteArray readRecord(quint8 number, quint8 p2);
    QByteArray initializeForPurchase();
    QByteArray initializeForLoad(const QByteArray &data);
    QByteArray creditForLoad(const QByteArray &data);
    QByteArray install(const QByteArray &data);
    QByteArray deleteApplication();
    QByteArray fci() const;
    QByteArray cplc() const;
    QByteArray publicFile() const;

    Config m_config;
    Selected m_selected = Selected::None;
    File m_file = File::None;
    quint16 m_onlineSequence = 0;
    quint32 m_nextRandom = 0x1A2B3C4D;
    std::optional<PendingLoad> m_pendingLoad;
    QList<QByteArray> m_records0007;
    QList<QByteArray> m_records0018;
    QList<QByteArray> m_commands;
};
