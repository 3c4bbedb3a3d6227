#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// Adding a relative from a scanned card: the user behind the card
// (getuserinfo) and the request that asks that user to become a relative
// (addrelative). Any scanned text can reach it; text that is no card sends
// nothing and is announced as notACard. Each add sends one request, also
// before the user has been found. Main thread only.
class RelativeAdd : public QObject
{
    Q_OBJECT
public:
    // The answers to an add that the user is told of; any other code, or no
    // reply, is silent.
    enum class Outcome { RequestSent, AlreadyRelative };
    Q_ENUM(Outcome)

    explicit RelativeAdd(QObject *parent = nullptr);

    // Asks for the user behind the card `code`.
    void lookUp(const QString &code);
    // Asks the user behind the card `code` to become a relative.
    void add(const QString &code);

    // The whole getuserinfo reply once one with "RetCode" 0 arrived.
    const std::optional<QJsonObject> &user() const { return m_user; }

signals:
    void notACard();
    // A getuserinfo reply arrived, accepted or not (user() tells which).
    void userAnswered();
    void added(RelativeAdd::Outcome outcome);

private:
    std::optional<QJsonObject> m_user;
};
