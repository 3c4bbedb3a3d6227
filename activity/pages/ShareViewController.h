#pragma once

#include "platform/services/ShareClient.h"
#include "platform/ui/ViewController.h"

#include <QDate>

#include <optional>

class QLabel;
class QScrollArea;
class Timer;
class TodayRankFetch;

// The share card of a day: the user's avatar and name, the day's date, steps
// and calories and the share of users behind the user in today's ranking,
// with three targets under it (chat timeline, chat friend, photo album). The
// Home page sets the day's figures before pushing it. The share comes from
// today's ranking snapshot only: a dash while there is none, redrawn when
// the page's own rank fetch brings one. A target pressed while the card
// shows a figure goes at once. Pressed while it shows the dash and that
// fetch is out, it waits for the figure for kRankWaitMs at most, saying so
// without holding the window, and then goes as the card is (with the dash
// when no figure came); leaving the page drops the press.
class ShareViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTargetBarHeight = 80;
    static constexpr int kIconSide = 50;
    static constexpr int kBandHeight = 70;
    static inline const QString kCaptureName = QStringLiteral("capture.png");
    static inline const QString kTitle = QStringLiteral("迅鹿运动");
    // The longest a press waits for today's figure, and what it says meanwhile.
    static constexpr int kRankWaitMs = 3000;
    static inline const QString kRankWaitText = QStringLiteral("正在获取今日排名...");

    explicit ShareViewController(QWidget *parent = nullptr);

    // A moment inside a day (its local noon, which names the day whatever
    // the day's length), seconds since 1970.
    static qint64 momentOfDay(const QDate &day);

    void setCurrenttime(qint64 secs) { m_currenttime = secs; }
    void setSteps(qint32 steps) { m_steps = steps; }
    void setCal(qint32 cal) { m_cal = cal; }
    qint64 currenttime() const { return m_currenttime; }
    qint32 steps() const { return m_steps; }
    qint32 cal() const { return m_cal; }
    // None while no snapshot of today is kept.
    std::optional<qint32> win() const { return m_win; }
    static inline const QString kNoPercent = QStringLiteral("-");
    QWidget *mContent() const { return m_content; }
    TodayRankFetch *rankFetch() const { return m_fetch; }

    // The card as an image, and as PNG bytes.
    QImage cardImage() const;
    // The three targets, at once.
    void pyqfunc();
    void wxfunc();
    void xcfunc();

    // Where the album target writes the card at a moment.
    static QString albumFileName(const QDateTime &at);

    // Whether the page's rank fetch is still out (a press on the dash waits for it).
    bool awaitingRank() const { return m_fetchOut; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initsubviews();
    int addHeader(QWidget *card, int w);
    int addBand(QWidget *card, int top, int w);
    void addTargets(QWidget *parent, int top, int w);
    using Target = void (ShareViewController::*)();
    // A press on a target: runs it, or once the wait for the figure ends.
    void press(Target target);
    void rankFetchEnded();
    // Ends the wait of a press, running it when `run`.
    void endWait(bool run);
    void shareTo(ShareClient::Scene scene, const QString &text);
    // Writes the card's PNG atomically to Documents/`name`; its path, or
    // empty when it could not be written.
    QString writeCard(const QString &name) const;
    void showSaveResult(bool saved);
    // Takes today's snapshot, when there is one, and redraws the percentage.
    void readTodaysShare();

    qint64 m_currenttime = 0;
    qint32 m_steps = 0;
    qint32 m_cal = 0;
    std::optional<qint32> m_win;
    QLabel *m_percent = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    TodayRankFetch *m_fetch;
    bool m_fetchOut = false;
    Target m_waiting = nullptr;
    Timer *m_waitTimer;
};
