#pragma once

#include "ranking/GameAward.h"

#include <QWidget>

#include <optional>

class Button;
class QLabel;
class URLImageView;

// The award view of a finished competition: picture, heart and like count,
// the award picture, the title line, and the three winners with medal,
// avatar, nickname, PK matches and players knocked out. A place the award
// does not fill (or no award at all) shows an empty name, the placeholder
// avatar and zeros. It keeps no reference to the award.
class GameOverView : public QWidget
{
    Q_OBJECT
public:
    GameOverView(const QRect &frame, const std::optional<GameAward> &gameAward, QWidget *parent = nullptr);

    QWidget *mBottomContent() const { return m_bottomContent; }
    QWidget *mRightContent() const { return m_rightContent; }
    QLabel *getawardNameLabel() const { return m_getawardNameLabel; }
    Button *heartButton() const { return m_heartButton; }
    QLabel *numberOfLikeLabel() const { return m_numberOfLikeLabel; }

    // One winner's row, place from 0 to 2.
    struct WinnerRow
    {
        QWidget *row = nullptr;
        URLImageView *avatar = nullptr;
        QLabel *nickname = nullptr;
        QLabel *gameNum = nullptr;
        QLabel *killPeopleNum = nullptr;
    };
    const WinnerRow &winnerRow(int place) const { return m_rows[place]; }

    static inline const QString kAvatarPlaceholder = QStringLiteral("default_sex_male_50.png");

private:
    void initsubViewWithGameAward(const std::optional<GameAward> &gameAward);
    WinnerRow makeRow(int place, int y);
    void fillRow(WinnerRow &row, const std::optional<GameAwardUser> &winner);

    QWidget *m_bottomContent = nullptr;
    QWidget *m_rightContent = nullptr;
    QLabel *m_getawardNameLabel = nullptr;
    Button *m_heartButton = nullptr;
    QLabel *m_numberOfLikeLabel = nullptr;
    WinnerRow m_rows[GameAward::kWinners];
};
