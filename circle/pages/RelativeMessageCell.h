#pragma once

#include "platform/ui/TableViewCell.h"

#include <QJsonObject>

class QLabel;
class URLImageView;

// What every row of the relative messages shows: the other user's avatar,
// name, the fixed caption and the time of the message, with that user's id.
class RelativeMessageCell : public TableViewCell
{
    Q_OBJECT
public:
    RelativeMessageCell(const QString &reuseIdentifier, const QString &caption, const QColor &nameColour,
                        QWidget *parent = nullptr);

    // One RelativeMessageRecord; missing keys show empty texts.
    virtual void configureCellWithDic(const QJsonObject &record);

    qint64 userID() const { return m_userID; }
    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *careLbel() const { return m_careLbel; }
    QLabel *timeLabel() const { return m_timeLabel; }

private:
    qint64 m_userID = 0;
    URLImageView *m_headerImageView;
    QLabel *m_nameLabel;
    QLabel *m_careLbel;
    QLabel *m_timeLabel;
};
