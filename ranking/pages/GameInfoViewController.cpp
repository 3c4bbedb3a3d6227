/*
 * Holds three page classes. The base tints the bar white, sets the grey background and the title
 * when loaded, and hides the tab bar on each appearance. The text page adds a white panel with a
 * wrapped label. The web page adds a screen-sized web view that loads only addresses
 * loadableAddress accepts, and fits its content under the bars on each appearance.
 */
#include "ranking/pages/GameInfoViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"

namespace {

constexpr int kTextInset = 8;
constexpr int kWebTop = 8;

} // namespace

GameInfoViewController::GameInfoViewController(const QString &title, QWidget *parent)
    : ViewController(parent)
    , m_title(title)
{
}

void GameInfoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // A page outside a navigation controller leaves the bar's tint as it is.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    setBackgroundColor(kBackground);
    setTitle(m_title);
}

void GameInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Hidden on each appearance; nothing in these classes shows it again.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

GameTextViewController::GameTextViewController(const QString &title, const QString &text, QWidget *parent)
    : GameInfoViewController(title, parent)
    , m_text(text)
{
}

void GameTextViewController::viewDidLoad()
{
    GameInfoViewController::viewDidLoad();
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("textPanel"));
    m_panel->setGeometry(0, kPanelTop, Screen::width(), kPanelHeight);
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(palette);
    m_label = new Label(m_text, m_panel);
    // The label is inset on the left only, so it runs to the panel's right edge, and vertical
    // centring places the text in the middle of the 150-point panel.
    m_label->setGeometry(kTextInset, 0, Screen::width() - kTextInset, kPanelHeight);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panel->show();
}

GameWebViewController::GameWebViewController(const QString &title, const QString &address, QWidget *parent)
    : GameInfoViewController(title, parent)
    , m_address(address)
{
}

std::optional<QUrl> GameWebViewController::loadableAddress(const QString &text)
{
    // StrictMode refuses malformed text instead of repairing it. An address without a host, such
    // as a relative path, is refused too, and WebView::isWebAddress judges the rest.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !WebView::isWebAddress(url))
        return std::nullopt;
    return url;
}

void GameWebViewController::viewDidLoad()
{
    GameInfoViewController::viewDidLoad();
    auto *container = new QWidget(this);
    container->setGeometry(0, kWebTop, Screen::width(), Screen::height());
    m_webview = new WebView(container);
    m_webview->setGeometry(container->rect());
    container->show();
    if (const auto url = loadableAddress(m_address))
        m_webview->loadRequest(*url);
}

void GameWebViewController::viewWillAppear(bool animated)
{
    GameInfoViewController::viewWillAppear(animated);
    // The page runs under the bars: its content starts below them.
    const QMargins bars = barInsets();
    // The container already sits 8 points down, so the top inset subtracts that and stops at 0:
    // bars of 64 on top give 56, and bars under 8 give 0.
    m_webview->setContentInset(QMargins(0, std::max(0, bars.top() - kWebTop), 0, bars.bottom()));
}
