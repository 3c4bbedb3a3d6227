/*
 * Builds the welcome page: a brand-coloured background, a centred title and slogan, the logo, an
 * agreement line with an orange link button, and two large buttons. viewDidLoad tints the
 * navigation bar and paints the background before initSubViews lays out the views. Each view is
 * placed from the bottom edge of the one above it, so the views must be created in order from top
 * to bottom. viewWillAppear hides the navigation bar and viewWillDisappear shows it again, so
 * pages pushed from here show the tinted bar. The three buttons push the login page, the register
 * page in its Register style, or the agreement page.
 */
#include "account/pages/WBViewController.h"

#include "account/RegisterPageStyle.h"
#include "account/pages/AccountFormPage.h"
#include "account/pages/ProtolViewController.h"
#include "account/pages/WBLoginViewController.h"
#include "account/pages/WBRegisterViewController.h"
#include "platform/core/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

// Pixel sizes handed to AccountFormPage::pixelFont, not point sizes.
constexpr int kTitlePixels = 22;
constexpr int kSmallPixels = 14;
constexpr int kLargeTitlePixels = 17;
constexpr qreal kLargeButtonRadius = 18;
constexpr qreal kLogoCornerRadius = 20;
const QColor kAgreementLinkColor(255, 165, 0); // orange

// With no family, or with one that is not installed, the result is just
// AccountFormPage::pixelFont(pixels).
QFont pixelFont(int pixels, const QString &family = QString())
{
    QFont font = AccountFormPage::pixelFont(pixels);
    // The named face goes first; the application's own families stay
    // behind it, so that Han characters keep their Simplified Chinese face.
    // A face that is not installed is left out: Qt would draw in the
    // application's families anyway, but only after working out a list of
    // fallbacks for the missing name. Only an installed family has styles.
    if (!family.isEmpty() && !QFontDatabase::styles(family).isEmpty())
        font.setFamilies(QStringList{family} + font.families());
    return font;
}

// The label is a child of `parent`, so it is deleted with the page. It is returned as a QLabel so
// callers can set alignment and wrapping.
QLabel *whiteLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new Label(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace

WBViewController::WBViewController(QWidget *parent)
    : ViewController(parent)
{
}

QColor WBViewController::brandColor()
{
    // Static, so the bar tint and the page background come from one value.
    return QColor::fromRgbF(0.85f, 0.23f, 0.1f, 1.0f);
}

void WBViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Without a navigation controller the bar is not tinted, but the background still is.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setBarTintColor(brandColor());
    setBackgroundColor(brandColor());
    // Runs after the base class and the colouring, so the views are built on the finished
    // background.
    initSubViews();
}

void WBViewController::initSubViews()
{
    // Views are centred on the screen width, not the widget width. For example, w = 375 puts the
    // 290-wide slogan at x = (375 - 290) / 2 = 42.
    const int w = Screen::width();
    m_title = whiteLabel(Localized::text("welcomeTouse"), pixelFont(kTitlePixels, QStringLiteral("AppleGothic")), this);
    m_title->setObjectName(QStringLiteral("welcomeTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // The height comes from the font metrics, so the title's one line fits at y = 60.
    m_title->setGeometry(0, 60, w, m_title->fontMetrics().height());

    QLabel *slogan = whiteLabel(Localized::text("loginGood"), pixelFont(kSmallPixels), this);
    slogan->setObjectName(QStringLiteral("slogan"));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setWordWrap(true);
    // Sits 10 px below the title and wraps inside a 290 × 50 box.
    slogan->setGeometry((w - 290) / 2, Frame::buttom(m_title) + 10, 290, 50);

    auto *logo = new URLImageView(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry((w - 150) / 2, Frame::buttom(slogan) + 30, 150, 100);
    // The image is scaled to the view's size, so the geometry has to be set first.
    logo->setImage(Images::imageNamed(QStringLiteral("logo.png"), logo->size()));
    logo->setCornerRadius(kLogoCornerRadius);

    // This height is shared by the agreement label and its button so that both sit on one row.
    const int smallLine = QFontMetrics(pixelFont(kSmallPixels)).height();
    QLabel *agreement = whiteLabel(Localized::text("loginStandAgree"), pixelFont(kSmallPixels), this);
    agreement->setObjectName(QStringLiteral("agreementLabel"));
    agreement->setGeometry((w - 284) / 2, Frame::buttom(logo) + 30, 154, smallLine);

    m_agreementButton = new Button(this);
    m_agreementButton->setObjectName(QStringLiteral("agreementButton"));
    m_agreementButton->setFont(pixelFont(kSmallPixels));
    m_agreementButton->setText(Localized::text("login_policy"));
    m_agreementButton->setTitleColor(kAgreementLinkColor);
    // Starts 3 px left of the label's right edge, at the label's y, so the link text follows the
    // label text closely.
    m_agreementButton->setGeometry(Frame::right(agreement) - 3, Frame::buttom(logo) + 30, 130, smallLine);
    connect(m_agreementButton, &Button::clicked, this, &WBViewController::handlebtProtocal);

    // Inset 30 px on each side and 20 px below the agreement label.
    m_loginButton = makeLargeButton(Localized::text("login"), QRect(30, Frame::buttom(agreement) + 20, w - 60, 50));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &Button::clicked, this, &WBViewController::handleLoginBtn);

    // Placed 20 px below the login button, with its left edge and width.
    m_registerButton = makeLargeButton(Localized::text("register"),
                                       QRect(Frame::left(m_loginButton), Frame::buttom(m_loginButton) + 20, w - 60, 50));
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    connect(m_registerButton, &Button::clicked, this, &WBViewController::handleRegisterBtn);
}

// Gives both large buttons one look and parents them to the page; the caller sets the object name
// and connects the click.
Button *WBViewController::makeLargeButton(const QString &title, const QRect &frame)
{
    auto *button = new Button(this);
    button->setGeometry(frame);
    button->setCornerRadius(kLargeButtonRadius);
    button->setText(title);
    button->setFont(pixelFont(kLargeTitlePixels));
    button->setTitleColor(Qt::white);
    // Named images for the normal and the pressed states.
    button->setBackgroundImage(QStringLiteral("loginDefault_img"), Button::Normal);
    button->setBackgroundImage(QStringLiteral("loginTouched_img"), Button::Highlighted);
    return button;
}

void WBViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The animation flag is passed on, so the bar hides along with the page transition.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void WBViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Shows the bar again when another page covers this one or it is popped, so the next page
    // shows the tinted bar.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void WBViewController::handleLoginBtn()
{
    // Each tap pushes a fresh login page, animated.
    navigationController()->pushViewController(new WBLoginViewController, true);
}

void WBViewController::handleRegisterBtn()
{
    auto *page = new WBRegisterViewController;
    // The style is set before the push, so the page runs the registration flow and not the
    // password reset.
    page->setStyle(RegisterPageStyle::Register);
    navigationController()->pushViewController(page, true);
}

void WBViewController::handlebtProtocal()
{
    // Each tap pushes a fresh agreement page.
    navigationController()->pushViewController(new ProtolViewController, true);
}
