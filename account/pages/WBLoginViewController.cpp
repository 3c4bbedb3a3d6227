/*
 * Runs the login page. The constructor creates a LoginFlow and routes its finished signal to
 * showOutcome, and initSubViews lays out the form, the login button and the forgotten-password
 * link. handleLogin checks both fields, shows a progress HUD and starts the flow. showOutcome
 * takes down or changes that HUD, then presents the tab shell or shows a toast. The link pushes
 * the first registration step in the ForgetPswd style.
 */
#include "account/pages/WBLoginViewController.h"

#include "account/LoginFlow.h"
#include "account/RegisterPageStyle.h"
#include "account/pages/LoggedInShell.h"
#include "account/pages/WBLoginView.h"
#include "account/pages/WBRegisterViewController.h"
#include "ui/Frame.h"
#include "ui/OMGToast.h"
#include "platform/core/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kCheckToastSeconds = 1.0;
constexpr double kBadLoginToastSeconds = 1.0;
constexpr int kForgetTitlePixels = 14;
constexpr int kForgetWidth = 150;
// The link's frame is 10 points tall; its title, taller than that, is
// centred on it, so the button is drawn around that centre at the title's
// own height.
constexpr int kForgetNominalHeight = 10;

} // namespace

WBLoginViewController::WBLoginViewController(QWidget *parent)
    : AccountFormPage(parent)
    , m_loginFlow(new LoginFlow(this))
{
    // The flow is made and connected in the constructor, so it exists before any tap reaches
    // handleLogin.
    connect(m_loginFlow, &LoginFlow::finished, this, &WBLoginViewController::showOutcome);
}

QString WBLoginViewController::pageTitle() const { return Localized::text("login"); }

void WBLoginViewController::initSubViews()
{
    const int w = Screen::width();
    // The form is inset 30 on each side, 150 from the top and 100 tall; WBLoginView splits it into
    // two 50-point rows.
    m_wbLoginView = new WBLoginView(QRect(30, 150, w - 60, 100), this);
    m_wbLoginView->setAutoFillBackground(true);
    QPalette palette = m_wbLoginView->palette();
    QColor formColor = backgroundColor();
    // Alpha 246/255 is nearly opaque. autoFillBackground is needed so that the palette's Window
    // colour is painted at all.
    formColor.setAlphaF(246.0f / 255.0f);
    palette.setColor(QPalette::Window, formColor);
    m_wbLoginView->setPalette(palette);
    m_wbLoginView->phoneNumberTF()->setInputMethodHints(Qt::ImhDigitsOnly);

    // The form ends at 250, so the button spans 290 to 340.
    m_loginButton = makeActionButton(Localized::text("login"),
                                     QRect(30, Frame::buttom(m_wbLoginView) + 40, w - 60, 50), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &Button::clicked, this, &WBLoginViewController::handleLogin);

    m_forgetButton = new Button(this);
    m_forgetButton->setObjectName(QStringLiteral("forgetButton"));
    const QFont font = pixelFont(kForgetTitlePixels);
    m_forgetButton->setFont(font);
    m_forgetButton->setText(Localized::text("forgetPassWord"));
    m_forgetButton->setTitleColor(linkColor());
    const int titleHeight = QFontMetrics(font).height();
    // With the button's bottom at 340, the centre is 340 + 30 + 5 = 375. A title 17 tall then gets
    // a top of 375 - 8 = 367, right-aligned with the login button.
    const int centreY = Frame::buttom(m_loginButton) + 30 + kForgetNominalHeight / 2;
    m_forgetButton->setGeometry(Frame::right(m_loginButton) - kForgetWidth, centreY - titleHeight / 2, kForgetWidth,
                                titleHeight);
    connect(m_forgetButton, &Button::clicked, this, &WBLoginViewController::handlForget);
}

void WBLoginViewController::handlForget()
{
    auto *page = new WBRegisterViewController;
    // The style is set before the push, so the pushed page builds its flow in reset mode.
    page->setStyle(RegisterPageStyle::ForgetPswd);
    navigationController()->pushViewController(page, true);
}

void WBLoginViewController::handleLogin()
{
    // The HUD lets taps through: a tap during the login sends nothing more.
    if (m_loginFlow->isRunning())
        return;
    // An empty phone number is reported first; an empty password shows the "confirm" text.
    if (m_wbLoginView->phoneNumberTF()->text().isEmpty()) {
        OMGToast::showWithText(Localized::text("inputPhoneNumber"), kCheckToastSeconds);
        return;
    }
    if (m_wbLoginView->passWordTF()->text().isEmpty()) {
        OMGToast::showWithText(Localized::text("confirm"), kCheckToastSeconds);
        return;
    }
    // The HUD appears only after both checks pass, so a failed check leaves no HUD to take down.
    ProgressHUD::showWithStatus(Localized::text("loading"));
    m_loginFlow->start(m_wbLoginView->phoneNumberTF()->text(), m_wbLoginView->passWordTF()->text());
}

void WBLoginViewController::showOutcome(LoginReply::Outcome outcome)
{
    // A malformed reply turns the HUD into an error HUD that goes after kErrorHudMs; every other
    // outcome dismisses it at once.
    if (outcome == LoginReply::Outcome::Malformed) {
        ProgressHUD::showErrorWithStatus(QStringLiteral("登录错误"));
        ProgressHUD::dismissWithDelay(kErrorHudMs);
        return;
    }
    ProgressHUD::dismiss();
    // Outcomes other than LoggedIn and BadLogin only dismiss the HUD.
    if (outcome == LoginReply::Outcome::LoggedIn)
        LoggedInShell::present(this);
    else if (outcome == LoginReply::Outcome::BadLogin)
        OMGToast::showWithText(QStringLiteral("账号或密码错误"), kBadLoginToastSeconds);
}
