/*
 * Runs the first step of registration and password reset: the phone number, the get-code button
 * and the link to the agreement. initSubViews creates a RegistrationFlow in the mode given by the
 * style, and its code replies come back through showCodeOutcome. handleGetCode checks the number
 * and asks the flow for a code. A successful reply pushes RegisterViewController with the phone
 * number from the field, and the link pushes ProtolViewController.
 */
#include "account/pages/WBRegisterViewController.h"

#include "account/InputLengthRule.h"
#include "account/RegisterPageStyle.h"
#include "account/RegistrationFlow.h"
#include "account/pages/ProtolViewController.h"
#include "account/pages/RegisterViewController.h"
#include "platform/ui/Label.h"
#include "ui/Frame.h"
#include "ui/OMGToast.h"
#include "platform/core/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QLabel>

namespace {

constexpr double kEmptyPhoneToastSeconds = 1.0;
constexpr double kReplyToastSeconds = 2.0;
constexpr int kSmallTextPixels = 14;
constexpr int kAgreementLabelWidth = 260;
constexpr int kAgreementButtonWidth = 130;

// A fresh font is built on each call; the label, the button and the line height all use it.
QFont smallFont() { return AccountFormPage::pixelFont(kSmallTextPixels); }

} // namespace

WBRegisterViewController::WBRegisterViewController(QWidget *parent)
    : AccountFormPage(parent)
{
}

QString WBRegisterViewController::pageTitle() const
{
    return Localized::text(RegisterPageStyle::isReset(m_style) ? "changePassWord" : "register");
}

void WBRegisterViewController::initSubViews()
{
    // The style is set before the view loads.
    m_flow = new RegistrationFlow(RegisterPageStyle::isReset(m_style), this);
    connect(m_flow, &RegistrationFlow::codeReplied, this, &WBRegisterViewController::showCodeOutcome);
    connect(m_flow, &RegistrationFlow::requestFailed, this, [] { showNetworkError(); });
    const int w = Screen::width();
    QLabel *icon = makeIcon(QStringLiteral("phoneIcon.png"), QRect(40, 100, 25, 25), this);
    // The label starts 10 right of the icon and 8 above it, and the field starts 10 right of the
    // label. So the icon spans 40 to 65, the label 75 to 135, and the field 145 to 345.
    QLabel *label = makeLabel(Localized::text("Phone"), QRect(Frame::right(icon) + 10, Frame::top(icon) - 8, 60, 40), this);
    m_phoneTF = makeField(Localized::text("inputPhoneNumber"),
                          QRect(Frame::right(label) + 10, Frame::top(label), 200, 40), this);
    m_phoneTF->setObjectName(QStringLiteral("phoneTF"));
    m_phoneTF->setInputMethodHints(Qt::ImhDigitsOnly);
    // Only the edit's start position is tested against kPhoneNumber; the replaced length and the
    // inserted text are ignored.
    m_phoneTF->setShouldChange([](int location, int, const QString &) {
        return InputLengthRule::accepts(location, InputLengthRule::kPhoneNumber);
    });
    // The line is 10 below the icon and 30 in from each side; the code button below takes its x
    // and width.
    QWidget *line = makeLine(QRect(30, Frame::buttom(icon) + 10, w - 60, 1), this);

    m_codeButton = makeActionButton(Localized::text("Get_verification_code"),
                                    QRect(Frame::left(line), Frame::buttom(m_phoneTF) + 50, Frame::width(line), 50), this);
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    connect(m_codeButton, &Button::clicked, this, &WBRegisterViewController::handleGetCode);

    const int lineHeight = QFontMetrics(smallFont()).height();
    auto *agreement = new Label(Localized::text("getCodeStandAgree"), this);
    agreement->setObjectName(QStringLiteral("agreementLabel"));
    agreement->setFont(smallFont());
    agreement->setWordWrap(true);
    agreement->setStyleSheet(QStringLiteral("color: grey;"));
    // The label and the button are each one small-font line tall; the button sits 5 below the
    // label.
    agreement->setGeometry((w - kAgreementLabelWidth) / 2, Frame::buttom(m_codeButton) + 50, kAgreementLabelWidth,
                           lineHeight);

    m_agreementButton = new Button(this);
    m_agreementButton->setObjectName(QStringLiteral("agreementButton"));
    m_agreementButton->setFont(smallFont());
    m_agreementButton->setText(Localized::text("register_policy"));
    m_agreementButton->setUnderlined(true);
    m_agreementButton->setTitleColor(linkColor());
    m_agreementButton->setGeometry((w - kAgreementButtonWidth) / 2, Frame::buttom(agreement) + 5, kAgreementButtonWidth,
                                   lineHeight);
    connect(m_agreementButton, &Button::clicked, this, &WBRegisterViewController::handlebtProtocal);
}

void WBRegisterViewController::handleGetCode()
{
    if (m_flow->isBusy())
        return;
    // Only an empty number is refused here; the edit filter above limits its length.
    if (m_phoneTF->text().isEmpty()) {
        OMGToast::showWithText(QStringLiteral("请输入正确的手机号"), kEmptyPhoneToastSeconds);
        return;
    }
    m_flow->requestCode(m_phoneTF->text());
}

void WBRegisterViewController::showCodeOutcome(RegisterReply::Outcome outcome)
{
    // In reset mode, any outcome other than Done counts as a failed send. Only registration tells
    // PhoneRegistered apart.
    if (m_flow->isReset()) {
        if (outcome != RegisterReply::Outcome::Done) {
            OMGToast::showWithText(QStringLiteral("验证码发送失败"), kReplyToastSeconds);
            return;
        }
        OMGToast::showWithText(QStringLiteral("验证码已发送"), kReplyToastSeconds);
        // The reset passes its own style on, so the next page runs in reset mode too.
        pushCodeStep(m_style);
        return;
    }
    switch (outcome) {
    case RegisterReply::Outcome::Done:
        // The code step of a registration gets no style.
        pushCodeStep(QString());
        break;
    case RegisterReply::Outcome::PhoneRegistered:
        OMGToast::showWithText(QStringLiteral("已经注册过"), kReplyToastSeconds);
        break;
    default:
        OMGToast::showWithText(QStringLiteral("注册失败"), kReplyToastSeconds);
        break;
    }
}

void WBRegisterViewController::pushCodeStep(const QString &style)
{
    auto *page = new RegisterViewController;
    // The number is read from the field when the reply arrives, not when the code was requested.
    page->setPhoneNumberString(m_phoneTF->text());
    page->setStyle(style);
    navigationController()->pushViewController(page, true);
}

void WBRegisterViewController::handlebtProtocal()
{
    // Each tap pushes a new agreement page.
    navigationController()->pushViewController(new ProtolViewController, true);
}
