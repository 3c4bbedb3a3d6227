#pragma once

#include "platform/ui/FittedLabel.h"
#include "platform/ui/TableViewCell.h"

class QLabel;
class URLImageView;

// The home page's latest-moment row: "话题", the moments total, the first
// photo and the moment's text.
class TopicCell : public TableViewCell
{
    Q_OBJECT
public:
    // The moment's text shows on at most this many lines.
    static constexpr int kDetailLines = 2;

    explicit TopicCell(QWidget *parent = nullptr);

    QLabel *topic() const { return m_topic; }
    QLabel *topicNumberLabel() const { return m_topicNumberLabel; }
    URLImageView *topicImageView() const { return m_topicImageView; }
    FittedLabel *topicDetailLabel() const { return m_topicDetailLabel; }
    // The moment's text: whole characters on at most two lines, the second
    // ending in an ellipsis when the text goes on.
    void setTopicDetail(const QString &text);

    // "话题" / "回复" with the total under it, as both latest rows start.
    static void addTopicLabels(QWidget *content, const QString &title, QLabel *&topic, QLabel *&number);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_topic = nullptr;
    QLabel *m_topicNumberLabel = nullptr;
    URLImageView *m_topicImageView = nullptr;
    FittedLabel *m_topicDetailLabel = nullptr;
};
