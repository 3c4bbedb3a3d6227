#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class QWidget;
class Timer;

// The timed messages of a window: a HUD's success or error mark and the
// toasts. Each stays its time; one that comes while a message that it would
// cover is still up waits until that one has had its time, and then shows
// for its own. Marks share one HUD, so a mark waits for an earlier mark as
// well as for toasts; toasts sit apart from each other and wait for marks only.
// While the HUD shows a progress ring (held), a toast that asks to wait for
// it (ToastAfterProgress) waits for it to end, and the mark that ends it
// passes that toast; other toasts show over the ring at once, and stay over
// it as it moves on.
class TransientMessages : public QObject
{
    Q_OBJECT
public:
    enum Kind { Mark, Toast, ToastAfterProgress };

    // Runs `show` now or when the messages before it have had their time;
    // `show` returns how many milliseconds its message stays. Nothing runs
    // once `context` is gone.
    static void show(QWidget *window, Kind kind, QObject *context, std::function<int()> show);
    // The window's message of that kind went before its time (a HUD that
    // turned to another state): what waited for it may show.
    static void ended(QWidget *window, Kind kind);
    // The window's HUD shows a lasting progress display (true) or no more.
    static void setHeld(QWidget *window, bool held);
    // `widget` (a toast's box, shown in `window`) stays over the window's HUD
    // for as long as it lives, however often the HUD comes up again, and
    // clear of the HUD's text.
    static void keepOverHud(QWidget *window, QWidget *widget);
    // The HUD of `window` has just been raised, or its text moved: `text` is
    // where its status texts are drawn (null when none shows). What stays
    // over it goes back on top, moved clear of that text where it covered it.
    static void hudShown(QWidget *window, const QRectF &text);

private:
    struct Pending
    {
        Kind kind;
        QPointer<QObject> context;
        std::function<int()> show;
    };

    explicit TransientMessages(QWidget *window);
    static TransientMessages *of(QWidget *window);
    qint64 freeAt(Kind kind) const;
    // The pending message to show next: the first, or while held the first
    // that does not wait for the ring; -1 when none may go.
    qsizetype nextIndex() const;
    void showWaiting();
    // Moves `widget` just below the HUD's text, or above it where the window
    // has no room below, when it covers that text.
    void placeClearOfHudText(QWidget *widget) const;

    qint64 m_markEnds = 0;
    qint64 m_toastEnds = 0;
    bool m_held = false;
    bool m_showing = false;
    QList<Pending> m_waiting;
    QList<QPointer<QWidget>> m_overHud;
    QRectF m_hudText;
    Timer *m_timer;
};
