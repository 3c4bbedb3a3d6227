#pragma once

#include "circle/MyMessageData.h"
#include "circle/pages/EmotionFittedLabel.h"
#include "platform/ui/TableViewCell.h"

class QLabel;
class URLImageView;

// One reply notice: the writer's avatar and name, the grey box quoting what
// was answered (`replyLabel`, the only part that reacts to a tap), the reply
// itself and its time.
class MessageCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("messageReuse");
    static constexpr int kRowHeight = 150;

    explicit MessageCell(QWidget *parent = nullptr);

    void configureCellWithMessageData(const MyMessageData &notice);

    URLImageView *avatarView() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    EmotionFittedLabel *replyLabel() const { return m_reply; }
    FittedLabel *contentLabel() const { return m_content; }
    QLabel *timeLabel() const { return m_time; }

signals:
    void replyLabelTapped();

private:
    URLImageView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    EmotionFittedLabel *m_reply = nullptr;
    FittedLabel *m_content = nullptr;
    QLabel *m_time = nullptr;
};
