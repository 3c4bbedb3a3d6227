#pragma once

#include <QMargins>
#include <QTextBrowser>
#include <QUrl>

// The app's web view: fetches a page with the app's HTTP client and shows
// its HTML (the rich-text subset Qt draws; no scripts). Links do not load
// inside the view: http and https links open in the system browser, other
// schemes are ignored. A content inset keeps the page's top and bottom clear
// of bars that cover the view.
class WebView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    // Loads the page at `url`; an earlier load still under way is dropped.
    void loadRequest(const QUrl &url);
    QUrl url() const { return m_url; }
    bool isLoading() const { return m_loading; }

    void setContentInset(const QMargins &inset) { setViewportMargins(inset); }
    QMargins contentInset() const { return viewportMargins(); }

    // Whether a link goes to the system browser.
    static bool opensExternally(const QUrl &url);

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoadWithError(const QString &error);

private:
    void openLink(const QUrl &link);

    QUrl m_url;
    bool m_loading = false;
    quint64 m_generation = 0;
};
