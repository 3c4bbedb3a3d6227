/*
 * Runs the second step of both registration and password reset. initSubViews creates a
 * RegistrationFlow whose submit replies come back through showOutcome, then lays out a three-row
 * frame (code, password, confirmation) and the action button. handleRegister checks the fields
 * locally and hands them to the flow, together with the phone number set by the previous page.
 * showOutcome sends each reply to the registration branch or the reset branch according to the
 * flow's mode. A successful reset waits kBackToLoginMs and then pops back to the login page.
 */
#include "account/pages/RegisterViewController.h"

#include "account/InputLengthRule.h"
#include "account/RegisterPageStyle.h"
#include "account/RegistrationFlow.h"
#include "account/pages/LoggedInShell.h"
#include "account/pages/WBLoginViewController.h"
#include "ui/Frame.h"
#include "ui/OMGToast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QLabel>
#include <QPointer>

namespace {

constexpr double kCheckToastSeconds = 1.0;
constexpr double kCodeToastSeconds = 1.0;
constexpr double kRegisteredToastSeconds = 1.0;
constexpr double kPasswordChangedToastSeconds = 2.0;
constexpr int kFrameWidth = 290;
constexpr int kRowHeight = 50;
constexpr int kIconSide = 25;

// Edit filter for both password fields. Only the edit's start position is tested against
// kPassword; the replaced length and the inserted text are ignored.
bool acceptsPasswordEdit(int location, int, const QString &)
{
    return InputLengthRule::accepts(location, InputLengthRule::kPassword);
}

} // namespace

RegisterViewController::RegisterViewController(QWidget *parent)
    : AccountFormPage(parent)
{
}

QString RegisterViewController::pageTitle() const
{
    // Any style that isReset does not accept, the empty one included, gives the registration
    // title.
    return RegisterPageStyle::isReset(m_style) ? QStringLiteral("修改密码") : QStringLiteral("注册");
}

void RegisterViewController::initSubViews()
{
    // The style is set before the view loads.
    m_flow = new RegistrationFlow(RegisterPageStyle::isReset(m_style), this);
    // A failed request shows only the shared network error; the fields keep their text.
    connect(m_flow, &RegistrationFlow::submitReplied, this, &RegisterViewController::showOutcome);
    connect(m_flow, &RegistrationFlow::requestFailed, this, [] { showNetworkError(); });

    const int w = Screen::width();
    auto *frameView = new QWidget(this);
    // The frame is centred and holds three 50-point rows, 150 tall in all. For example, on a
    // 375-wide screen its x is (375 - 290) / 2 = 42.
    frameView->setGeometry((w - kFrameWidth) / 2, 100, kFrameWidth, 3 * kRowHeight);
    buildRows(frameView);

    const QString title = RegisterPageStyle::isReset(m_style) ? QStringLiteral("修改密码") : QStringLiteral("注 册");
    // The button sits 80 below the frame's bottom edge and has the frame's width and x.
    m_registerButton =
        makeActionButton(title, QRect((w - kFrameWidth) / 2, Frame::buttom(frameView) + 80, kFrameWidth, 50), this);
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    connect(m_registerButton, &Button::clicked, this, &RegisterViewController::handleRegister);
}

void RegisterViewController::buildRows(QWidget *frameView)
{
    // Lines under each row; the last sits on the frame's bottom edge, drawn
    // just inside it.
    const int frameHeight = Frame::height(frameView);
    // In the 150-tall frame the three lines sit at y 50, 100 and 149.
    QWidget *first = makeLine(QRect(0, kRowHeight, kFrameWidth, 1), frameView);
    QWidget *second = makeLine(QRect(0, 2 * kRowHeight, kFrameWidth, 1), frameView);
    makeLine(QRect(0, frameHeight - 1, kFrameWidth, 1), frameView);
    // The fields reach to the frame's right edge in the page.
    const int frameRight = static_cast<int>(Frame::right(frameView));

    struct Row
    {
        const char *icon;
        QString label;
        int labelWidth;
        int top;
        QString placeholder;
        TextField **field;
        const char *name;
    };
    // Each row after the first starts at the bottom of the line above it. The field member is
    // filled through the row's pointer, so the loop sets m_inputCodeTF and both password members.
    const Row rows[] = {
        {"codeIcon", QStringLiteral("验证码:"), 60, 0, QStringLiteral("请输入验证码"), &m_inputCodeTF, "inputCodeTF"},
        {"passWordIcon", QStringLiteral("密   码:"), 60, static_cast<int>(Frame::buttom(first)),
         QStringLiteral("请输入不超过16位密码"), &m_inputPassWordTF, "inputPassWordTF"},
        {"surePass", QStringLiteral("确认密码:"), 80, static_cast<int>(Frame::buttom(second)),
         QStringLiteral("请确认密码"), &m_affirmPassWordTF, "affirmPassWordTF"},
    };
    for (const Row &row : rows) {
        // Icons sit 10 in and 10 down in their row; labels and fields sit 5 down and are 40 tall,
        // inside the 50-point row.
        QLabel *icon =
            makeIcon(QString::fromLatin1(row.icon), QRect(10, row.top + 10, kIconSide, kIconSide), frameView);
        QLabel *label =
            makeLabel(row.label, QRect(Frame::right(icon) + 10, row.top + 5, row.labelWidth, 40), frameView);
        const int labelRight = static_cast<int>(Frame::right(label));
        TextField *field =
            makeField(row.placeholder, QRect(labelRight, row.top + 5, frameRight - labelRight, 40), frameView);
        field->setObjectName(QString::fromLatin1(row.name));
        *row.field = field;
    }
    // This is only a hint to the input method; it does not reject other characters.
    m_inputCodeTF->setInputMethodHints(Qt::ImhDigitsOnly);
    for (TextField *password : {m_inputPassWordTF, m_affirmPassWordTF}) {
        password->setEchoMode(QLineEdit::Password);
        password->setShouldChange(acceptsPasswordEdit);
    }
}

void RegisterViewController::handleRegister()
{
    // A tap while a request runs sends nothing more.
    if (m_flow->isBusy())
        return;
    // The checks run in order and the first empty field wins, so with all three empty only the
    // code message shows.
    const std::pair<TextField *, const char *> required[] = {
        {m_inputCodeTF, "请输入你的验证码"},
        {m_inputPassWordTF, "请输入密码"},
        {m_affirmPassWordTF, "请再次输入密码"},
    };
    for (const auto &[field, message] : required) {
        if (field->text().isEmpty()) {
            OMGToast::showWithText(QString::fromUtf8(message), kCheckToastSeconds);
            return;
        }
    }
    // The match is checked only once all three fields hold text.
    if (m_inputPassWordTF->text() != m_affirmPassWordTF->text()) {
        OMGToast::showWithText(QStringLiteral("两次输入的密码不一样"), kCheckToastSeconds);
        return;
    }
    // The phone number is whatever the previous page set; it is empty if none was set.
    m_flow->submit(m_phoneNumberString, m_inputPassWordTF->text(), m_affirmPassWordTF->text(), m_inputCodeTF->text());
}

void RegisterViewController::showOutcome(RegisterReply::Outcome outcome)
{
    // The mode is fixed when the flow is created from the style, so both the reply branch and the
    // title follow that same style.
    if (m_flow->isReset())
        showPasswordChangeOutcome(outcome);
    else
        showRegistrationOutcome(outcome);
}

void RegisterViewController::showRegistrationOutcome(RegisterReply::Outcome outcome)
{
    switch (outcome) {
    case RegisterReply::Outcome::WrongCode:
        OMGToast::showWithText(QStringLiteral("验证码错误"), kCodeToastSeconds);
        break;
    case RegisterReply::Outcome::Done:
        // The flow has stored the new profile.
        OMGToast::showWithText(QStringLiteral("注册成功"), kRegisteredToastSeconds);
        LoggedInShell::present(this);
        break;
    // In a registration, any other outcome, including CodeMismatch, shows nothing.
    default:
        break;
    }
}

void RegisterViewController::showPasswordChangeOutcome(RegisterReply::Outcome outcome)
{
    switch (outcome) {
    case RegisterReply::Outcome::WrongCode:
        OMGToast::showWithText(QStringLiteral("验证码错误"), kCodeToastSeconds);
        break;
    case RegisterReply::Outcome::CodeMismatch:
        OMGToast::showWithText(QStringLiteral("验证码不正确"), kCodeToastSeconds);
        break;
    case RegisterReply::Outcome::Done:
        OMGToast::showWithText(QStringLiteral("修改密码成功"), kPasswordChangedToastSeconds);
        // The toast is read first; the timer goes with this page.
        Timer::singleShot(this, kBackToLoginMs, [this] { popToLoginPage(); });
        break;
    default:
        break;
    }
}

void RegisterViewController::popToLoginPage()
{
    // QPointer lets the loop below notice if the navigation controller goes away while pages are
    // popped.
    QPointer<NavigationController> nav = navigationController();
    if (!nav)
        return;
    // Popping deletes the pages above the target, this one included.
    QList<QPointer<ViewController>> loginPages;
    // The login pages are gathered before any pop, because popping changes the stack being read.
    // Take a stack [Login A, X, Login B, this]: the first pop goes to A and deletes B, so B's
    // pointer is null and B is skipped.
    for (ViewController *page : nav->viewControllers()) {
        if (qobject_cast<WBLoginViewController *>(page))
            loginPages.append(page);
    }
    for (const QPointer<ViewController> &page : loginPages) {
        if (nav && page)
            nav->popToViewController(page, true);
    }
}
