/*
 * Shows the agreement page as a borderless, full-screen text browser. After the base setup and the
 * shared bar look, the packaged HTML is loaded into the browser, and following links is turned
 * off. The document's top margin is then pushed down by the bars' height, so the text begins below
 * the bar.
 */
#include "account/pages/ProtolViewController.h"

#include "account/pages/AccountFormPage.h"
#include "platform/ui/Screen.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextFrame>
#include <QUrl>

namespace {

constexpr int kTextMargin = 14;

} // namespace

ProtolViewController::ProtolViewController(QWidget *parent)
    : ViewController(parent)
{
}

void ProtolViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    AccountFormPage::applyBarLook(this);
    setTitle(QStringLiteral("用户协议及隐私政策"));

    m_webView = new QTextBrowser(this);
    m_webView->setGeometry(0, 0, Screen::width(), Screen::height());
    m_webView->setFrameShape(QFrame::NoFrame);
    // Link taps do nothing, so the browser never navigates away from the agreement.
    m_webView->setOpenLinks(false);
    // A phone shows no scroll bar beside the text; it still scrolls.
    m_webView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_webView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_webView->document()->setDocumentMargin(kTextMargin);
    QFile file(ResourcePath);
    if (file.open(QIODevice::ReadOnly)) {
        // The base URL is set before setHtml so that relative references inside the HTML resolve
        // within the resource package. When the open fails, neither call runs.
        m_webView->document()->setBaseUrl(QUrl(QStringLiteral("qrc") + ResourcePath));
        m_webView->setHtml(QString::fromUtf8(file.readAll()));
    }
    // The view runs under the bar; the text starts below it.
    QTextFrameFormat margins = m_webView->document()->rootFrame()->frameFormat();
    // The frame's margin already holds the kTextMargin set above, so the bars' height is added to
    // it rather than replacing it.
    margins.setTopMargin(Screen::kTopBarsHeight + margins.topMargin());
    m_webView->document()->rootFrame()->setFrameFormat(margins);
}
