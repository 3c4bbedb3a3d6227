/*
 * Declares the option set behind the simulated bands. Each option is a const QCommandLineOption
 * member carrying its name, help text, value name and, where one exists, its default. The class
 * keeps a reference to the parser those options were added to. Only the constructor and
 * makeBands() are public; config() and extraBand() turn the parsed values into SimBand::Config
 * objects for makeBands(). The defaults written here are what config() reads when an option is
 * absent.
 */
#pragma once

#include "sim/band/SimBand.h"

#include <QCommandLineOption>
#include <QList>

#include <optional>

class QCommandLineParser;

// The command-line options that describe the simulated bands of a peer
// process (pacelet-band-sim, pacelet-bluez-sim): the band itself, its records,
// further bands for scans and the fault switches.
class SimBandOptions
{
public:
    // Adds the options to `parser`.
    explicit SimBandOptions(QCommandLineParser &parser);

    // The bands the parsed options ask for, children of `parent`; empty with
    // `error` set when an option is unusable.
    QList<SimBand *> makeBands(QObject *parent, QString *error) const;

private:
    // Gathers every option's value into one config. A bad --key-press, --se-seid or --se-material
    // sets `error`, but a config is still returned, so the caller has to test the string.
    SimBand::Config config(QString *error) const;
    // The band an --extra-band NAME:MAC:MODEL asks for, like `first` otherwise;
    // nullopt with `error` set when the value is malformed.
    static std::optional<SimBand::Config> extraBand(const SimBand::Config &first, const QString &value, QString *error);

    // Held by reference: the parser must outlive this object and must have processed the arguments
    // before makeBands() reads it.
    QCommandLineParser &m_parser;
    const QCommandLineOption m_name{"name", "Advertised name.", "name", "Q7R"};
    // MACs generated for --extra-bands reuse this default's first ten digits and count up from its
    // last byte, E5, even when --mac is given.
    const QCommandLineOption m_mac{"mac", "MAC, 12 hex digits starting F4.", "mac", "F4A1B2C3D4E5"};
    const QCommandLineOption m_model{"model", "Model code in the version report.", "code", "VT9"};
    const QCommandLineOption m_firmware{"firmware", "Firmware version.", "n", "12"};
    const QCommandLineOption m_days{"days", "Days of records held.", "n", "3"};
    // This option has no default. makeBands() reads the file only when the option is set.
    const QCommandLineOption m_fixture{"fixture", "Records from a JSON file instead of the generator.", "file"};
    const QCommandLineOption m_extra{"extra-bands", "Further bands to list in scans.", "n", "0"};
    const QCommandLineOption m_delay{"packet-delay", "Milliseconds before each record packet.", "ms", "30"};
    const QCommandLineOption m_v1{"v1", "Send type 5 record packets."};
    // Like --lose-ack, --cut and --resend, this defaults to -1, and config() copies the value into
    // SimBand::Config unchanged.
    const QCommandLineOption m_drop{"drop-after", "Drop the link after n acknowledged packets.", "n", "-1"};
    const QCommandLineOption m_loseAck{"lose-ack", "Drop the link on packet n's acknowledgement before recording it.", "n", "-1"};
    const QCommandLineOption m_stray{"stray", "Send hostile frames before each packet."};
    const QCommandLineOption m_silent{"silent", "Never answer."};
    const QCommandLineOption m_cut{"cut", "Send record packet n cut short after its first 20 bytes.", "n", "-1"};
    // Copied as given; the firmware receiver raises any value below 1 to one byte per request.
    const QCommandLineOption m_romChunk{"rom-chunk", "Bytes asked per firmware piece.", "n", "256"};
    const QCommandLineOption m_romDelay{"rom-delay", "Pause before each firmware piece request after the first.", "ms", "0"};
    const QCommandLineOption m_romShuffle{"rom-shuffle", "Ask the firmware pieces out of order."};
    const QCommandLineOption m_romPastEnd{"rom-past-end", "Once, ask for a firmware piece past the image's end."};
    const QCommandLineOption m_romIgnoreOffer{"rom-ignore-offer", "Take no firmware offer up: ask for no piece of it."};
    const QCommandLineOption m_seIssued{"se-issued", "The card's transit application is issued."};
    // Read with toLongLong, but the secure element writes only the low four bytes of the balance
    // into its answers.
    const QCommandLineOption m_seBalance{"se-balance", "The card's balance in fen.", "FEN", "0"};
    // No default, so the SEID stays unset unless given; when given, it must decode to 8 bytes.
    const QCommandLineOption m_seSeid{"se-seid", "The secure element's SEID, 16 hexadecimal digits.", "HEX"};
    const QCommandLineOption m_seMaterial{"se-material", "A file whose first line is the load key in hexadecimal.", "FILE"};
    const QCommandLineOption m_seNoReady{"se-no-ready", "Fault: no card-ready frame when the app subscribes to FFF6."};
    const QCommandLineOption m_seSilent{"se-silent", "Fault: APDUs get no reply."};
    const QCommandLineOption m_seReplyDelay{"se-reply-delay", "Fault: each APDU reply comes this many ms late.", "ms", "0"};
    const QCommandLineOption m_seReadyDelay{"se-ready-delay", "Fault: the card-ready frame comes this many ms late.", "ms",
                                            "0"};
    const QCommandLineOption m_seDropMidApdu{"se-drop-mid-apdu", "Fault: the link drops when an APDU arrives."};
    const QCommandLineOption m_seLongReply{"se-long-reply", "Fault: APDU replies padded to n bytes (beyond 258).", "n", "0"};
    const QCommandLineOption m_resend{"resend", "Send a record packet again after ms without its acknowledgement.", "ms",
                                      "-1"};
    // The default, accept, maps to bind answer 1.
    const QCommandLineOption m_keyPress{"key-press", "The key press that answers a bind request: accept, reject, timeout or none.",
                                        "answer", "accept"};
    const QCommandLineOption m_keyPressDelay{"key-press-delay", "Milliseconds from the bind request to the key press.", "ms", "0"};
    const QCommandLineOption m_connectDelay{"connect-delay", "Milliseconds before a connect is answered.", "ms", "0"};
    // Repeatable: makeBands() reads every occurrence, and each one adds a band after the
    // --extra-bands copies.
    const QCommandLineOption m_extraBand{"extra-band", "A further band NAME:MAC:MODEL (repeatable).", "band"};
};
