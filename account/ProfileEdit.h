#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class HttpRequest;

// Changes the user's profile on the service host, one field at a time: the
// nickname, gender, height, weight, region (province and city together),
// signature and hobbies. A change is kept under its preference key only
// when the host takes it (ProfileReply::changed); then changeMyInfo is
// posted so that the pages showing the profile reload. Any other outcome
// changes nothing. The editors close before the reply comes, so one object
// of the application awaits every reply.
//
// When two changes of one field are answered in the opposite order, the
// older one stores nothing once the newer one has been stored: the value
// the user chose last stays.
//
// A change whose result is not known (no answer in time, the connection
// closed after it went out, a server error) is not sent again: the profile
// is read back from the host, and what the host holds for the field is
// kept and changeMyInfo posted, unless a newer change of the field was made
// meanwhile. The height and weight are read back from the user's figures
// (appgetuserinfo), the other fields from the profile read.
class ProfileEdit : public QObject
{
    Q_OBJECT
public:
    enum class Field { Nickname, Sex, Height, Weight, Region, SignText, Hobby };
    Q_ENUM(Field)
    enum class Outcome {
        Stored,     // the host took it; the preference holds the new value
        Refused,    // no reply, not a JSON object, or RetCode other than 0 (or none)
        Superseded, // taken, but a newer change of the field was stored first
        Cancelled,  // the user logged out before the reply: nothing is stored
        Unknown,    // the host may or may not have taken it: it is read back
    };
    Q_ENUM(Outcome)

    // What the user reads about a change whose result is not known.
    static inline const QString kUnknownText = QStringLiteral("未能确认是否保存成功");

    static ProfileEdit &shared();

    // Each returns the number of the change, which `finished` names.
    quint64 changeNickname(const QString &nickname);
    // 1 for 男, 2 for 女.
    quint64 changeSex(int code);
    quint64 changeHeight(qint64 cm);
    quint64 changeWeight(qint64 kg);
    quint64 changeRegion(const QString &province, const QString &city);
    // The signature or the hobbies; any other field sends nothing and gives 0.
    quint64 changeText(Field field, const QString &text);

signals:
    void finished(quint64 change, ProfileEdit::Field field, ProfileEdit::Outcome outcome);

private:
    explicit ProfileEdit(QObject *parent = nullptr);
    quint64 send(Field field, const HttpRequest &request, std::function<void()> store);
    Outcome settle(quint64 change, Field field, bool taken, const std::function<void()> &store);
    // Reads the profile back after change `change` of `field` had no known
    // result, and keeps the field as the host holds it.
    void readBack(quint64 change, Field field);
    void keepReadBack(quint64 change, Field field, const QJsonObject &profile);

    quint64 m_lastChange = 0;
    // The newest change of each field that has been sent.
    QMap<Field, quint64> m_sent;
    // The newest change of each field that has been stored.
    QMap<Field, quint64> m_stored;
};
