#pragma once

#include "circle/CommentThread.h"
#include "circle/ReplyInfoData.h"
#include "circle/YMTextData.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class YMReplyInputView;

// The comments of one moment: the moment at the top without its buttons,
// then its comments and replies, and the reply bar. A send comments on the
// moment, or, after a comment's reply button, replies to that comment until
// the table is tapped; the mode and the target belong to this page. The
// opener hears the moment's new comment count through commentCountChanged.
// While a send waits for the host a HUD says so and holds every touch back,
// until the reply or the request's time-out; a send that was not taken says
// why: refused ("发送失败"), a host that could not be reached, or a result
// not known (the same text sent again is looked for first). The text stays.
class CommentController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr qreal kMomentRowExtra = 140;
    static inline const QString kSendingText = QStringLiteral("正在发表...");

    explicit CommentController(QWidget *parent = nullptr);

    // The moment's layout (heights measured); set before the page loads.
    void setTextData(const YMTextData &textData);
    const YMTextData &textData() const { return m_textData; }
    void setFlag(int flag) { m_flag = flag; }
    int flag() const { return m_flag; }

    TableView *myTableView() const { return m_table; }
    YMReplyInputView *replyView() const { return m_replyView; }
    const QList<ReplyInfoData> &replies() const;
    bool isReplyMode() const { return m_replyMode; }

    void requestReplyData();
    void didReplyButtonClicked(const IndexPath &indexPath);
    void disappearKeyBoard();
    void YMReplyInputWithReply(const QString &reply);

signals:
    void commentCountChanged(qint64 momentId, qint64 commentCount);
    // A send ended; only an accepted one clears the bar.
    void commentSent(bool accepted);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    TableViewCell *momentRow();
    void handleHeaderImageTap(const IndexPath &indexPath);
    bool hitsReplyButtonOrAvatar(const QPoint &point) const;
    void endRefreshing();
    void sendEnded(const WriteOutcome &outcome);

    YMTextData m_textData;
    int m_flag = 0;
    TableView *m_table = nullptr;
    YMReplyInputView *m_replyView = nullptr;
    CommentThread *m_thread;
    std::optional<ReplyInfoData> m_replyTarget;
    bool m_replyMode = false;
};
