#pragma once

#include <QHash>
#include <QThread>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One named notification: its name, an object (invalid for none) and a
// user-info map.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;

    // The object when it is a QObject (the sender), else null.
    QObject *sender() const;
};

// The process-wide notification centre. A post runs every matching observer's
// handler synchronously on the posting thread before it returns, except for
// observers that asked for delivery on their own (main) thread: those get a
// queued call when the post comes from another thread. An observer's
// registrations go away when the observer is destroyed.
class NotificationCenter
{
public:
    enum class Delivery { PostingThread, ObserverThread };
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Registers `handler` for `name`. With a `sender`, only notifications
    // whose object is that QObject reach it.
    void addObserver(QObject *observer, const QString &name, Handler handler,
                     Delivery delivery = Delivery::PostingThread, const QObject *sender = nullptr);
    // Shorthand for widgets and other main-thread objects.
    void addMainThreadObserver(QObject *observer, const QString &name, Handler handler,
                               const QObject *sender = nullptr)
    {
        addObserver(observer, name, std::move(handler), Delivery::ObserverThread, sender);
    }

    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);

    void post(const QString &name, const QVariant &object = QVariant(), const QVariantMap &userInfo = QVariantMap());
    void post(const QString &name, QObject *object, const QVariantMap &userInfo = QVariantMap());

    int observerCount(const QString &name) const;

private:
    struct Registration
    {
        QObject *observer;
        QThread *thread; // the observer's thread at registration
        const QObject *sender;
        Handler handler;
        Delivery delivery;
        std::shared_ptr<std::atomic_bool> alive;
    };

    void watchDestruction(QObject *observer);
    void deliver(const Registration &registration, const Notification &notification);

    mutable QMutex m_lock;
    QHash<QString, std::vector<Registration>> m_byName;
    QHash<QObject *, QMetaObject::Connection> m_watched;
};
