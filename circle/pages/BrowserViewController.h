#pragma once

#include "platform/ui/ViewController.h"

class WebView;

// A web page opened from the feed's pinned items, under the navigation bar
// with the tab bar hidden.
class BrowserViewController : public ViewController
{
    Q_OBJECT
public:
    explicit BrowserViewController(QWidget *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }
    WebView *webView() const { return m_webView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_urlString;
    WebView *m_webView = nullptr;
};
