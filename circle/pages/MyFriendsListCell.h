#pragma once

#include "platform/ui/TableViewCell.h"

#include <QJsonObject>

class QLabel;
class URLImageView;

// One relative of the relatives list (and the summary row of the relative
// detail page): avatar, name, how long ago the data changed, the fixed care
// caption and today's steps. The sleep value is made but never shown.
class MyFriendsListCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("friendsListReuse");
    static constexpr int kHeight = 150;

    explicit MyFriendsListCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    // One RelativeRecord ("UserId", "headImgUrl", "Nickname", "TodaySteps",
    // "SleepTime", "RelativeId", "UpdateTime"); missing keys show empty texts.
    void configureCellWithDic(const QJsonObject &record);

    qint64 userID() const { return m_userID; }
    qint64 relativeId() const { return m_relativeId; }
    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *careLbel() const { return m_careLbel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *stepLabel() const { return m_stepLabel; }
    QLabel *sleepLabel() const { return m_sleepLabel; }

private:
    qint64 m_userID = 0;
    qint64 m_relativeId = 0;
    URLImageView *m_headerImageView;
    QLabel *m_nameLabel;
    QLabel *m_careLbel;
    QLabel *m_timeLabel;
    QLabel *m_stepLabel;
    QLabel *m_sleepLabel;
};
