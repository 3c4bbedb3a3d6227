#pragma once

#include <QWidget>

class Button;
class QLabel;
class URLImageView;

// The card of a running competition: picture, heart and like count, the
// entry conditions (enrolment) or the own result, target and deadline (later
// stages), one or two round buttons with two numbers each, and the time span
// and state rows. Its layout is fixed when it is made, from the stage and
// the own standing; it shows placeholders until the competition page fills
// it, and the page makes a new card rather than change one.
class WBGameView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRoundButtonSide = 140;

    WBGameView(const QRect &frame, qint64 status, qint64 meStatus, QWidget *parent = nullptr);

    // Two round buttons (the second opens the stage's list) only outside the
    // enrolment and the qualifying, for a player in a points round (4) or in
    // the semifinal or final (6).
    static bool hasTwoButtons(qint64 status, qint64 meStatus);

    QLabel *conditionLabel() const { return m_conditionLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *targetLabel() const { return m_targetLabel; } // null in the enrolment
    qint64 state() const { return m_state; }
    URLImageView *imageViewPacelet() const { return m_imageViewPacelet; }
    Button *pkButton() const { return m_pkButton; }
    Button *pkRankBtn() const { return m_pkRankBtn; } // null in the one-button layout
    QLabel *gameTimeLabel() const { return m_gameTimeLabel; }
    QLabel *gameStateLabel() const { return m_gameStateLabel; }
    QLabel *joinLabel() const { return m_joinLabel; }
    QLabel *pkUpLabel() const { return m_pkUpLabel; }
    QLabel *pkDownLabel() const { return m_pkDownLabel; }
    QLabel *pkRankUpLabel() const { return m_pkRankUpLabel; }
    QLabel *pkRankDownLabel() const { return m_pkRankDownLabel; }
    Button *heartButton() const { return m_heartButton; }
    QLabel *numberOfLikeLabel() const { return m_numberOfLikeLabel; }

    // The fixed captions: "报名条件:", the deadline row's ("报名时间:" or
    // "本轮截止:"), "本轮目标:" (null in the enrolment) and "比赛时间:".
    QLabel *conditionCaption() const { return m_conditionCaption; }
    QLabel *deadlineCaption() const { return m_deadlineCaption; }
    QLabel *targetCaption() const { return m_targetCaption; }
    QLabel *gameTimeCaption() const { return m_gameTimeCaption; }
    QLabel *pkCaption() const { return m_pkCaption; }
    QLabel *pkRankCaption() const { return m_pkRankCaption; }

    // The round buttons' number font: "DBLCDTempBlack" at 20 points, a bold
    // monospaced face where that one is missing.
    static QFont numberFont();

private:
    struct RoundButton
    {
        Button *button = nullptr;
        QLabel *up = nullptr;
        QLabel *down = nullptr;
        QLabel *caption = nullptr;
    };

    void initSubViewsWithStatus(qint64 status, qint64 meStatus);
    void addTextRows();
    void addRoundButtons(bool two);
    RoundButton roundButton(int x, int y, const QString &caption);
    void addIconRows();
    void applyStage(qint64 status);

    QLabel *m_conditionLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_targetLabel = nullptr;
    qint64 m_state = 0;
    URLImageView *m_imageViewPacelet = nullptr;
    Button *m_pkButton = nullptr;
    Button *m_pkRankBtn = nullptr;
    QLabel *m_gameTimeLabel = nullptr;
    QLabel *m_gameStateLabel = nullptr;
    QLabel *m_joinLabel = nullptr;
    QLabel *m_pkUpLabel = nullptr;
    QLabel *m_pkDownLabel = nullptr;
    QLabel *m_pkRankUpLabel = nullptr;
    QLabel *m_pkRankDownLabel = nullptr;
    Button *m_heartButton = nullptr;
    QLabel *m_numberOfLikeLabel = nullptr;

    QLabel *m_conditionCaption = nullptr;
    QLabel *m_deadlineCaption = nullptr;
    QLabel *m_targetCaption = nullptr;
    QLabel *m_gameTimeCaption = nullptr;
    QLabel *m_pkCaption = nullptr;
    QLabel *m_pkRankCaption = nullptr;
};
