/*
 * Keeps registrations per name under one mutex, each with a shared alive flag. post copies the
 * matching ones out under the lock, then deliver calls each handler directly or queues it,
 * checking the flag first. The observer's destroyed signal, hooked once per observer, removes its
 * registrations and clears their flags, so calls already queued do nothing.
 */
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

QObject *Notification::sender() const
{
    // An object posted as a non-QObject value gives null, so it reaches only observers registered
    // without a sender.
    return object.canConvert<QObject *>() ? object.value<QObject *>() : nullptr;
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler,
                                     Delivery delivery, const QObject *sender)
{
    Q_ASSERT(observer);
    QMutexLocker locker(&m_lock);
    // The thread is recorded now and later compared with the posting thread to choose a direct or
    // a queued call.
    m_byName[name].push_back(Registration{observer, observer->thread(), sender, std::move(handler), delivery,
                                          std::make_shared<std::atomic_bool>(true)});
    // A second name for the same observer reuses its one destroyed connection.
    watchDestruction(observer);
}

void NotificationCenter::watchDestruction(QObject *observer)
{
    if (m_watched.contains(observer))
        return;
    m_watched.insert(observer, QObject::connect(observer, &QObject::destroyed, [this, observer] {
        removeObserver(observer);
    }));
}

void NotificationCenter::removeObserver(QObject *observer)
{
    QMutexLocker locker(&m_lock);
    for (auto &list : m_byName) {
        std::erase_if(list, [observer](const Registration &r) {
            if (r.observer != observer)
                return false;
            // Clearing the flag stops any delivery already copied out by post or queued for the
            // observer's thread.
            r.alive->store(false);
            return true;
        });
    }
    const auto watched = m_watched.find(observer);
    if (watched != m_watched.end()) {
        // The destroyed connection goes too, so an observer registered again later is watched
        // afresh.
        QObject::disconnect(watched.value());
        m_watched.erase(watched);
    }
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    QMutexLocker locker(&m_lock);
    auto it = m_byName.find(name);
    if (it == m_byName.end())
        return;
    std::erase_if(it.value(), [observer](const Registration &r) {
        if (r.observer != observer)
            return false;
        r.alive->store(false);
        return true;
    });
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    post(name, object ? QVariant::fromValue(object) : QVariant(), userInfo);
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    const Notification notification{name, object, userInfo};
    std::vector<Registration> matching;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_byName.constFind(name);
        if (it == m_byName.constEnd())
            return;
        QObject *sender = notification.sender();
        for (const Registration &r : it.value()) {
            // An observer with no sender filter matches every post of the name; one with a filter
            // matches only when the posted object is that exact QObject.
            if (!r.sender || r.sender == sender)
                matching.push_back(r);
        }
    }
    // Handlers run outside the lock: they may post or (un)register in turn.
    for (const Registration &r : matching)
        deliver(r, notification);
}

void NotificationCenter::deliver(const Registration &registration, const Notification &notification)
{
    if (!registration.alive->load())
        return;
    // An ObserverThread observer on the main thread gets a direct call when the post is made
    // there, and a queued one when it comes from a worker thread.
    if (registration.delivery == Delivery::PostingThread || QThread::currentThread() == registration.thread) {
        registration.handler(notification);
        return;
    }
    // The observer itself is not touched from this thread (it may be going
    // away on its own): the call is queued to an object of the observer's
    // thread, and there the flag, which only that thread clears on the
    // observer's destruction, says whether it still exists.
    QObject *context = QCoreApplication::instance() && registration.thread == QCoreApplication::instance()->thread()
        ? QCoreApplication::instance()
        : registration.observer;
    QMetaObject::invokeMethod(
        context,
        [handler = registration.handler, alive = registration.alive, notification] {
            if (alive->load())
                handler(notification);
        },
        Qt::QueuedConnection);
}

int NotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker locker(&m_lock);
    // Counts registrations, not observers: one observer added twice under a name counts twice.
    return static_cast<int>(m_byName.value(name).size());
}
