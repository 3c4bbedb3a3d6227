/*
 * Shows a feedback text box, a hint label and a 提交 bar button. TextEditCap trims the text after
 * every change. Submitting sets a sending flag, disables the button and sends the text through
 * FeedbackSubmission, whose completion pops this page. The tab bar is hidden when the page loads.
 */
#include "account/pages/FeedbackViewController.h"

#include "account/FeedbackSubmission.h"
#include "account/FeedbackTextLimit.h"
#include "account/pages/TextEditCap.h"
#include "account/pages/WhiteBarButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr int kMargin = 10;
constexpr int kTextTop = 74;
constexpr int kTextHeight = 150;

} // namespace

FeedbackViewController::FeedbackViewController(QWidget *parent)
    : ViewController(parent)
{
}

// The bar holds the submit button while the page is on top; it goes with the page.
FeedbackViewController::~FeedbackViewController() { delete m_submit; }

void FeedbackViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    customNavigation();
    setBackgroundColor(QColor(231, 231, 231));
    initSubViews();
}

void FeedbackViewController::customNavigation()
{
    // m_submit is a QPointer, so the rest of the page sees null once the bar's button is deleted.
    m_submit = new WhiteBarButton(QStringLiteral("提交"), QRect(Screen::width() - 40, 0, 30, 30),
                                  QStringLiteral("submitFeedback"));
    connect(m_submit, &QPushButton::clicked, this, &FeedbackViewController::handleNavigaionSave);
    // The bar item shows the button itself as its custom view.
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_submit));
}

void FeedbackViewController::initSubViews()
{
    const int width = Screen::width() - 2 * kMargin;
    m_textView = new QTextEdit(this);
    m_textView->setObjectName(QStringLiteral("feedbackText"));
    m_textView->setGeometry(kMargin, kTextTop, width, kTextHeight);
    // Rich text is refused, so pasted formatting is dropped.
    m_textView->setAcceptRichText(false);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(18);
    m_textView->setFont(font);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { color: black; background: white; border: none; }"));
    connect(m_textView, &QTextEdit::textChanged, this, &FeedbackViewController::textViewDidChange);

    m_hint = new Label(QStringLiteral("意见反馈长度为100个字"), this);
    m_hint->setObjectName(QStringLiteral("feedbackHint"));
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(15);
    m_hint->setFont(hintFont);
    m_hint->setStyleSheet(QStringLiteral("color: #AAAAAA;"));
    // geometry().bottom() is top + height − 1, hence the +1. The hint sits one margin below the
    // box: 74 + 150 + 10 = 234.
    m_hint->setGeometry(kMargin, m_textView->geometry().bottom() + 1 + kMargin, width, m_hint->fontMetrics().height());
    // Focus is set here and again in viewDidAppear.
    m_textView->setFocus();
}

void FeedbackViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The text view takes the keyboard as the page shows.
    m_textView->setFocus(Qt::OtherFocusReason);
}

// Runs on every textChanged with FeedbackTextLimit::kMaxUnits as the cap.
void FeedbackViewController::textViewDidChange() { TextEditCap::apply(m_textView, FeedbackTextLimit::kMaxUnits); }

void FeedbackViewController::handleNavigaionSave()
{
    // m_sending is never cleared here, so any tap after the first does nothing.
    if (m_sending)
        return;
    postFeedbackTextToServer();
}

void FeedbackViewController::postFeedbackTextToServer()
{
    // Sent without blocking the page; it pops when the answer or the
    // failure comes, whatever it says.
    m_sending = true;
    // The QPointer check skips a button that has already been deleted.
    if (m_submit)
        m_submit->setEnabled(false);
    // The answer may come after the page was left: it closes only this page.
    FeedbackSubmission::send(m_textView->toPlainText(), this, [this] {
        // The callback pops only this page. With no navigation controller it does nothing.
        if (NavigationController *nav = navigationController())
            nav->popViewController(this, true);
    });
}
