/*
 * Shows one web page chosen by m_flag. viewDidLoad hides the tab bar, takes the title from
 * ShoppingMallPages, and creates the web view, which starts loading straight away. viewWillAppear
 * then sets the content inset each time the page appears, so it needs the view already loaded.
 */
#include "account/pages/ShoppingMallViewController.h"

#include "account/ShoppingMallPage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"

ShoppingMallViewController::ShoppingMallViewController(QWidget *parent)
    : ViewController(parent)
{
}

void ShoppingMallViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    // Only this page hides the tab bar; nothing in this file shows it again.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    setTitle(ShoppingMallPages::title(m_flag));
    initSubViews();
}

void ShoppingMallViewController::initSubViews()
{
    const QUrl address = ShoppingMallPages::address(m_flag);
    m_webView = new WebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(0, 0, Screen::width(), Screen::height() + kExtraHeight);
    m_webView->loadRequest(address);
}

void ShoppingMallViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The view runs under the bars and past the screen's bottom; its content
    // starts below the bars and ends at the screen's edge.
    const QMargins bars = barInsets();
    // The bottom inset adds kExtraHeight back. For example, bars of 64 on top and 0 below give an
    // inset of (0, 64, 0, 50).
    m_webView->setContentInset(QMargins(0, bars.top(), 0, bars.bottom() + kExtraHeight));
}
