#pragma once

#include "circle/CareMessageSender.h"
#include "platform/ui/ViewController.h"

class QTextEdit;

// "关爱留言": a care message of at most 30 characters to one relative.
// "发送" with an empty text says "内容不能为空"; a sent message shows
// "关爱留言发送成功", pops the page and clears the text. The message goes out
// in the background, keeping that order, so the interface never blocks;
// "发送" takes no taps while it goes, and only a reply with RetCode 0 counts.
// A host that could not be reached, or one that gave no answer in time (the
// message may have arrived: it is looked for before it goes again), is told
// in the HUD; the text stays.
class CareLeaveMessageController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kSendButtonName = QStringLiteral("careSend");
    // What the page says while the host has the message.
    static inline const QString kSendingText = QStringLiteral("关爱留言发送中...");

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

    qint64 m_touserID = 0;
    QTextEdit *m_textView = nullptr;
    CareMessageSender *m_sender;
};
