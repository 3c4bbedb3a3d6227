#pragma once

#include "platform/ui/FittedLabel.h"
#include "platform/ui/TableViewCell.h"

class QLabel;

// The home page's latest-reply row: "回复", the replies total, the answered
// moment on grey and the reply's text under it.
class LatestReplyCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit LatestReplyCell(QWidget *parent = nullptr);

    QLabel *topic() const { return m_topic; }
    QLabel *topicNumberLabel() const { return m_topicNumberLabel; }
    FittedLabel *topicDetailLabel() const { return m_topicDetailLabel; }
    QLabel *replyInfoLabel() const { return m_replyInfoLabel; }
    // The answered moment on the grey line: whole characters, ending in an
    // ellipsis when it goes on past the line.
    void setTopicDetail(const QString &text);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_topic = nullptr;
    QLabel *m_topicNumberLabel = nullptr;
    FittedLabel *m_topicDetailLabel = nullptr;
    QLabel *m_replyInfoLabel = nullptr;
};
