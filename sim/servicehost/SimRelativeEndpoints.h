#pragma once

#include <QDateTime>
#include <QString>

class ServiceHostSim;

// "relative.do": getuserdata (a user's daily steps over a window, from the
// records of the user's devices), getunread, getrelatives, changeremark,
// cancelrelative, sendmessage (the care text as the body), getuserinfo,
// addrelative (0 sent, 8 already relatives, 2 to oneself or with an id no
// account holds), getmessages, approve and reject. The other calls take any
// numeric ids; the state is ServiceHostState::relations.
class SimRelativeEndpoints
{
public:
    static constexpr int kOk = 0;
    static constexpr int kRefused = 2;
    static constexpr int kAlreadyRelative = 8;
    static inline const QString kRelativePhoneNumber = QStringLiteral("13800000001");
    static inline const QString kCardUserPhoneNumber = QStringLiteral("13800000002");
    static inline const QString kRelativeBandMac = QStringLiteral("F4A1B2C3D4F1");

    static void install(ServiceHostSim &host);
    // Fans, follows and a relative with a month of steps for the demo
    // account (seeded first), a pending request and care messages; a second
    // demo user who is not yet a relative. Returns that user's id.
    static qint64 seedDemo(ServiceHostSim &host, const QDateTime &now = QDateTime::currentDateTime());
    // Writes the QR card of a user as a PNG (the app's card text, drawn with
    // the same encoding on white); false when it cannot.
    static bool writeCard(qint64 userId, const QString &path, const QDateTime &now = QDateTime::currentDateTime());
};
