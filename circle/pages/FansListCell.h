#pragma once

#include "platform/ui/TableViewCell.h"

#include <QJsonObject>

class QLabel;
class URLImageView;

// The user row of the fans, follows and relative-check pages: avatar, name
// and signature, and the listed user's id.
class FansListCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("fansListReuse");
    static constexpr int kHeight = 60;
    // The name's top and the gap to the signature, where the fonts allow.
    static constexpr int kLinesTop = 10;
    static constexpr int kLineGap = 5;

    explicit FansListCell(const QString &reuseIdentifier = ReuseIdentifier, QWidget *parent = nullptr);

    // One item of a follow list: "Id", "headImgUrl", "nickname", "signText".
    void configureCellWithDic(const QJsonObject &record);

    qint64 userID() const { return m_userID; }
    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *signTextLabel() const { return m_signTextLabel; }

private:
    static int linesTop(int line);

    qint64 m_userID = 0;
    URLImageView *m_headerImageView;
    QLabel *m_nameLabel;
    QLabel *m_signTextLabel;
};
