#include "circle/pages/CareLeaveMessageController.h"

#include "circle/RelationTextLimit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "ui/OMGToast.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

CareLeaveMessageController::CareLeaveMessageController(QWidget *parent)
    : ViewController(parent)
    , m_sender(new CareMessageSender(this))
{
    connect(m_sender, &CareMessageSender::stateChanged, this, &CareLeaveMessageController::showState);
}

void CareLeaveMessageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("关爱留言"));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("发送"), [this] { handleSendMessage(); }, kSendButtonName));
    m_textView = new QTextEdit(this);
    m_textView->setAcceptRichText(false);
    m_textView->setGeometry(10, 74, Screen::width() - 20, 150);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { color: black; background: rgb(231, 231, 231); border: none; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    m_textView->setFont(font);
    connect(m_textView, &QTextEdit::textChanged, this, &CareLeaveMessageController::keepWithinLimit);
    m_textView->setFocus();
}

void CareLeaveMessageController::keepWithinLimit()
{
    const QString text = m_textView->toPlainText();
    if (text.size() <= RelationTextLimit::kCareMessage)
        return;
    m_textView->setPlainText(RelationTextLimit::cut(text, RelationTextLimit::kCareMessage));
    m_textView->moveCursor(QTextCursor::End);
}

void CareLeaveMessageController::handleSendMessage()
{
    // One message per tap: "发送" takes no taps while its request runs.
    if (m_sender->send(m_touserID, m_textView->toPlainText()) == CareMessageSender::Start::EmptyText)
        OMGToast::showWithText(QStringLiteral("内容不能为空"), 1.0);
}

void CareLeaveMessageController::askBeforeSendingAgain()
{
    // The relative may have the message already: only the user's choice
    // sends it again; 取消 keeps the text on the page.
    auto *alert = new AlertView(kMayHaveArrivedTitle, kMayHaveArrivedText, QStringLiteral("取消"), {kSendAgainText});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this](int index) {
        if (index == 1 && m_textView)
            m_sender->sendAgain(m_touserID, m_textView->toPlainText());
    });
    alert->show();
}

void CareLeaveMessageController::showState(CareMessageSender::State state)
{
    const bool sending = state == CareMessageSender::State::Sending;
    if (NavigationController *nav = navigationController())
        if (QAbstractButton *send = nav->navigationBar()->buttonNamed(kSendButtonName))
            send->setEnabled(!sending);
    // While the host has the message the page says it is sending and takes
    // no touches, so it is neither sent twice nor left before its answer;
    // the request's own bound ends the wait however slowly the host answers.
    if (sending) {
        ProgressHUD::showWithStatus(kSendingText, ProgressHUD::Blocking);
        return;
    }
    // Only a message the host took leaves the page; the text stays otherwise,
    // and the page says why: refused, not delivered, or not known.
    if (state == CareMessageSender::State::MayHaveArrived) {
        ProgressHUD::dismiss();
        askBeforeSendingAgain();
        return;
    }
    if (state != CareMessageSender::State::Sent) {
        ProgressHUD::showErrorWithStatus(m_sender->outcome().text(WriteOutcome::Subject::CareMessage));
        return;
    }
    ProgressHUD::dismiss();
    OMGToast::showWithText(QStringLiteral("关爱留言发送成功"), 1.0);
    QPointer<QTextEdit> text = m_textView;
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (text)
        text->clear();
}
