#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Asks the service host to unbind a device of the user and applies its
// answer to the store and the preferences (CurrentDevice::applyUnbind): the
// device list may close before the answer comes, so one object of the
// application awaits every answer and applies it all the same; the page
// only shows it. Every unbind ends with an outcome the page hears.
//
// An unbind whose answer was lost (a cut connection, a time-out, a 5xx) or
// that the host refused is settled by reading the band's binding back: a
// band the user no longer holds is unbound on the phone too. Unread, the
// result stays unknown for the user; the next unbind of that band reads
// the binding first and goes again only while the user still holds it.
//
// While the answer is awaited, or its result is unknown, the band is being
// let go: its sync stays ended (underWay), so nothing is stored under it
// that the answer would delete, or that would stay under a band no longer
// bound. An unbind is kept in the user's store (UnsettledUnbinds) from
// before it goes out until its end is known, so a restart finds the bands
// whose unbind may have been taken: they are being let go from the start,
// and settleUnknown reads their binding back before anything links them.
class DeviceUnbind : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Removed,        // unbound; the step download starts over
        RemovedQuietly, // unbound; the step download keeps its place
        Refused,        // the user still holds the band
        Unreachable,    // nothing reached the host; nothing changed
        Unknown,        // the host may have let it go: not known yet
    };
    Q_ENUM(Outcome)

    static inline const QString kUnknownText = QStringLiteral("未能确认是否解绑成功，请稍后重试");
    // What a page says when the link refused it for the current band being
    // let go: its unbind awaits the host, or its result is not known.
    static inline const QString kUnderWayBandText = QStringLiteral("该手环正在解绑，请稍后再试");
    static inline const QString kUnknownBandText = QStringLiteral("该手环解绑结果未知，请到设备列表确认");

    static DeviceUnbind &shared();

    // Unbinds `mac`; `lastWatch` is the current band when the user asked.
    void send(const QString &mac, const QString &lastWatch);
    // An unbind of `mac` awaits its answer, or its result is unknown.
    bool underWay(const QString &mac) const;
    // The result of an unbind of `mac` is not known (its row says so).
    bool resultUnknown(const QString &mac) const;
    // At a start: reads back the binding of every band whose unbind's end
    // was not known when the app last ran, and settles it as an unbind
    // whose answer was lost.
    void settleUnknown();
    // What the user reads of an outcome.
    static QString text(Outcome outcome);
    // What a page says when the link refused its claim on the current band:
    // why the band is being let go, else that the link is busy.
    static QString busyText();

signals:
    // The unbind of `mac` ended; what it changed has been applied.
    void finished(const QString &mac, DeviceUnbind::Outcome outcome);

private:
    explicit DeviceUnbind(QObject *parent = nullptr);

    void post(const QString &mac, const QString &lastWatch);
    // Reads whether the user still holds `mac`: gone, it is unbound here
    // too; held, `ifHeld` runs (by default the unbind is refused); unread,
    // it ends as `ifUnread`.
    void readBack(const QString &mac, const QString &lastWatch, Outcome ifUnread,
                  std::function<void()> ifHeld = {});
    void finish(const QString &mac, Outcome outcome);

    QStringList m_underWay; // upper-case MACs
    QSet<QString> m_unknown; // upper-case MACs whose unbind's result is not known
};
