/*
 * Shows the page at the set URL string in a web view that fills the screen and reaches 50 points
 * past its bottom, hiding the tab bar each time the page appears. The URL is read only when the
 * view loads, so it must be set before.
 */
#include "circle/pages/BrowserViewController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"

#include <QUrl>

namespace {

// The web view reaches past the bottom edge, where the hidden tab bar was.
constexpr int kExtraHeight = 50;

} // namespace

BrowserViewController::BrowserViewController(QWidget *parent) : ViewController(parent) {}

void BrowserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    m_webView = new WebView(this);
    m_webView->setGeometry(0, 0, Screen::width(), Screen::height() + kExtraHeight);
    m_webView->setContentInset(barInsets());
    m_webView->loadRequest(QUrl(m_urlString));
}

void BrowserViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    if (m_webView)
        m_webView->setContentInset(QMargins(0, barInsets().top(), 0, kExtraHeight));
}
