/*
 * The live-ranking row cell. The constructor gives RankRowCell fixed frames for the medal, place
 * number, avatar, nickname and value pieces. setGameUser fills the avatar, name and stage value
 * through setRow. It shows the steps piece only from the qualifying stage on, sets the place, and
 * shows the own-row mark when isMe is true.
 */
#include "ranking/pages/GameUserCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/GameStage.h"
#include "ranking/pages/RankRowParts.h"

#include <QLabel>

namespace {

// Each piece 6 right of the one before: medal 50, avatar 50, nickname 100.
constexpr int kGap = 6;
constexpr int kSide = 50;
// The avatar starts at 5 + 50 + 6 = 61, the nickname at 117, and the value at 117 + 100 + 6 = 223.
constexpr int kAvatarX = 5 + kSide + kGap;
constexpr int kNicknameX = kAvatarX + kSide + kGap;
constexpr int kValueX = kNicknameX + 100 + kGap;

} // namespace

GameUserCell::GameUserCell(const QString &reuseIdentifier, QWidget *parent)
    : RankRowCell(reuseIdentifier,
                  Frames{QRect(5, 14, kSide, kSide), QRect(5, 0, RankRowParts::kRowHeight, RankRowParts::kRowHeight),
                         QRect(kAvatarX, 14, kSide, kSide), QRect(kNicknameX, 0, 100, RankRowParts::kRowHeight),
                         QRect(kValueX, 0, 30, 30), QRect(kValueX, 0, 100, RankRowParts::kRowHeight)},
                  parent)
{
}

QString GameUserCell::valueText(const GameUser &user, qint32 status)
{
    // Stages before qualifying show no value.
    if (status < GameStage::GameStageQualifying)
        return QString();
    // The first points round shows the score, so a finalScore of 12 reads "12分". Every later stage
    // shows the step count, so a firstStep of 8 reads "8步".
    if (status == GameStage::GameStagePointsRound1)
        return QStringLiteral("%1分").arg(user.finalScore);
    return QStringLiteral("%1步").arg(user.firstStep);
}

void GameUserCell::setGameUser(const GameUser &user, int index, qint32 status, bool isMe)
{
    setRow(user.headImgUrl, user.nickName, valueText(user, status));
    // The steps piece is hidden exactly when valueText returned empty.
    steps()->setVisible(status >= GameStage::GameStageQualifying);
    setPlace(index);
    me()->setVisible(isMe);
}
