#pragma once

#include "circle/ReplyInfoData.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QTextLayout>

class AttributedLabel;
class QLabel;
class QPushButton;
class URLImageView;

// One comment of a moment in its bubble: the author's avatar and name, the
// time, the text (a reply reads "回复@name: text" with "@name" in blue) and
// the reply button, which reports the cell's index path on a tap or a short
// hold (a drag from it scrolls the list).
class CommentCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("commentCell");
    static constexpr int kRowHeight = 150;
    static inline const QColor kSystemBlue = QColor(0, 122, 255);

    explicit CommentCell(QWidget *parent = nullptr);

    // The shown text and the blue range of a reply's addressee.
    static QString commentText(const ReplyInfoData &reply, QList<QTextLayout::FormatRange> *formats = nullptr);

    void configureCellWithReplyData(const ReplyInfoData &reply);
    IndexPath indexpath() const { return m_indexpath; }
    void setIndexpath(const IndexPath &path) { m_indexpath = path; }
    qint64 replycommentid() const { return m_replycommentid; }

    URLImageView *avatarView() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }
    AttributedLabel *textLabel() const { return m_text; }
    QPushButton *replyButton() const { return m_replyButton; }

signals:
    void didReplyButtonClicked(const IndexPath &indexPath);
    void avatarTapped(const IndexPath &indexPath);

private:
    URLImageView *m_avatar = nullptr;
    QWidget *m_bubble = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    AttributedLabel *m_text = nullptr;
    QPushButton *m_replyButton = nullptr;
    IndexPath m_indexpath;
    qint64 m_replycommentid = 0;
};
