#include "account/pages/WBViewController.h"

#include "platform/core/Localized.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <QLabel>

WBViewController::WBViewController(QWidget *parent)
    : ViewController(parent)
{
}

QColor WBViewController::brandColor()
{
    return QColor::fromRgbF(0.85f, 0.23f, 0.1f, 1.0f);
}

void WBViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setBarTintColor(brandColor());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, brandColor());
    setPalette(palette);

    m_title = new QLabel(Localized::text("welcomeTouse"), this);
    m_title->setObjectName(QStringLiteral("welcomeTitle"));
    QFont font = m_title->font();
    font.setPixelSize(22);
    m_title->setFont(font);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(0, 60, Screen::width(), m_title->fontMetrics().height());
}

void WBViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void WBViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}
