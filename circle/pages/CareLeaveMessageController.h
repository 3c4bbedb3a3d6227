#pragma once

#include "circle/CareMessageSender.h"
#include "platform/ui/ViewController.h"

class QTextEdit;

// "关爱留言": a care message of at most 30 characters to one relative.
// "发送" with an empty text says "内容不能为空"; a sent message shows
// "关爱留言发送成功", pops the page and clears the text. The message goes out
// in the background, keeping that order, so the interface never blocks;
// "发送" takes no taps while it goes, and only a reply with RetCode 0 counts.
// A refusal ("发送失败"), a host that could not be reached, or a result that
// is not known (no answer in time, a connection that closed, a server error:
// the message may have arrived) is told in the HUD; the text stays. The same text to the same
// relative, sent again after such an end (from this page or one opened
// later), first asks whether it should go again: 取消 keeps the text.
class CareLeaveMessageController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kSendButtonName = QStringLiteral("careSend");
    // What the page says while the host has the message.
    static inline const QString kSendingText = QStringLiteral("关爱留言发送中...");
    // After a send whose result is not known, and before the same text goes again.
    static inline const QString kMayHaveArrivedTitle = QStringLiteral("留言可能已送达");
    static inline const QString kMayHaveArrivedText =
        QStringLiteral("上次发送这条留言时未能确认结果，对方可能已经收到。要再发送一次吗？");
    static inline const QString kSendAgainText = QStringLiteral("再次发送");

    explicit CareLeaveMessageController(QWidget *parent = nullptr);

    void setTouserID(qint64 userId) { m_touserID = userId; }
    qint64 touserID() const { return m_touserID; }
    QTextEdit *textView() const { return m_textView; }

    void handleSendMessage();

protected:
    void viewDidLoad() override;

private:
    void keepWithinLimit();
    void showState(CareMessageSender::State state);
    void askBeforeSendingAgain();

    qint64 m_touserID = 0;
    QTextEdit *m_textView = nullptr;
    CareMessageSender *m_sender;
};
