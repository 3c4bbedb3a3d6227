/*
 * Base of the account form pages plus the static makers of their parts. viewDidLoad sets the white
 * bar look, the grey background and the subclass's title, then calls the subclass's initSubViews.
 * Each maker places its widget in a fixed frame with sizes in pixels. A mouse release that reaches
 * the page clears focus from every TextField under it.
 */
#include "account/pages/AccountFormPage.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QLabel>

namespace {

constexpr int kBarTitlePixels = 18;
constexpr int kActionTitlePixels = 17;
constexpr int kFieldPixels = 17;
constexpr qreal kActionCornerRadius = 15;

} // namespace

AccountFormPage::AccountFormPage(QWidget *parent)
    : ViewController(parent)
{
}

// A light grey of 0.965 in each channel.
QColor AccountFormPage::backgroundColor() { return QColor::fromRgbF(0.965f, 0.965f, 0.965f, 1.0f); }
QColor AccountFormPage::lineColor() { return QColor(211, 211, 211); }
QColor AccountFormPage::linkColor() { return QColor(93, 158, 185); }

// Sets a pixel size, not a point size, on a default font, so the family is the application
// default.
QFont AccountFormPage::pixelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

void AccountFormPage::applyBarLook(ViewController *page)
{
    // A page outside a navigation controller leaves the bar as it is.
    NavigationController *nav = page->navigationController();
    if (!nav)
        return;
    nav->navigationBar()->setTintColor(Qt::white);
    nav->navigationBar()->setTitleTextAttributes(Qt::white, pixelFont(kBarTitlePixels));
}

void AccountFormPage::viewDidLoad()
{
    ViewController::viewDidLoad();
    applyBarLook(this);
    setBackgroundColor(backgroundColor());
    // pageTitle and initSubViews are pure virtual, so they are called here after construction,
    // where they dispatch to the subclass.
    setTitle(pageTitle());
    initSubViews();
}

void AccountFormPage::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap that reaches the page itself ends any editing.
    for (QWidget *field : findChildren<TextField *>())
        field->clearFocus();
    // The event still reaches the base class after the fields lose focus.
    ViewController::mouseReleaseEvent(event);
}

Button *AccountFormPage::makeActionButton(const QString &title, const QRect &frame, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setGeometry(frame);
    button->setCornerRadius(kActionCornerRadius);
    // The image for the normal state, and below the one for the pressed state.
    button->setBackgroundImage(QStringLiteral("loginUnselect"), Button::Normal);
    button->setBackgroundImage(QStringLiteral("loginSelected"), Button::Highlighted);
    button->setText(title);
    button->setTitleColor(Qt::black);
    button->setFont(pixelFont(kActionTitlePixels));
    return button;
}

QLabel *AccountFormPage::makeIcon(const QString &imageName, const QRect &frame, QWidget *parent)
{
    auto *icon = new Label(parent);
    // The icon carries its image name as its object name.
    icon->setObjectName(imageName);
    icon->setGeometry(frame);
    // The image is requested at the frame's size.
    icon->setPixmap(Images::imageNamed(imageName, frame.size()));
    return icon;
}

QLabel *AccountFormPage::makeLabel(const QString &text, const QRect &frame, QWidget *parent)
{
    auto *label = new Label(text, parent);
    label->setGeometry(frame);
    label->setFont(pixelFont(kFieldPixels));
    return label;
}

TextField *AccountFormPage::makeField(const QString &placeholder, const QRect &frame, QWidget *parent)
{
    auto *field = new TextField(parent);
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(pixelFont(kFieldPixels));
    field->setFrame(false);
    // No frame and a clear background let the grey page show; the field's separator is a makeLine
    // drawn by the page.
    field->setStyleSheet(QStringLiteral("background: transparent;"));
    return field;
}

QWidget *AccountFormPage::makeLine(const QRect &frame, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, lineColor());
    line->setPalette(palette);
    return line;
}

void AccountFormPage::showNetworkError()
{
    // One fixed message, whatever the cause.
    ProgressHUD::showErrorWithStatus(QStringLiteral("网络请求错误"));
}
