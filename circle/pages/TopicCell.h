#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class URLImageView;

// The home page's latest-moment row: "话题", the moments total, the first
// photo and the moment's text.
class TopicCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit TopicCell(QWidget *parent = nullptr);

    QLabel *topic() const { return m_topic; }
    QLabel *topicNumberLabel() const { return m_topicNumberLabel; }
    URLImageView *topicImageView() const { return m_topicImageView; }
    QLabel *topicDetailLabel() const { return m_topicDetailLabel; }

    // "话题" / "回复" with the total under it, as both latest rows start.
    static void addTopicLabels(QWidget *content, const QString &title, QLabel *&topic, QLabel *&number);

private:
    QLabel *m_topic;
    QLabel *m_topicNumberLabel;
    URLImageView *m_topicImageView;
    QLabel *m_topicDetailLabel;
};
