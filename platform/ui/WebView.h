#pragma once

#include <QMargins>
#include <QTextBrowser>
#include <QUrl>

// The app's web view: fetches a page with the app's HTTP client and shows
// its HTML (the rich-text subset Qt draws; no scripts). Its http and https
// pictures come through the app's image loader (with its caps and deadline)
// and show once they arrive; nothing else a page names is read, neither a
// file of this machine nor a stylesheet. A tapped http or https link loads
// inside the view; other schemes are ignored. A content inset keeps the
// page's top and bottom clear of bars that cover the view.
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

    // Whether a link or a picture address is one the view loads.
    static bool isWebAddress(const QUrl &url);

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoadWithError(const QString &error);

protected:
    // Pictures: the image held for the address, else a blank one until it
    // arrives; every other resource is empty.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    static QImage blankPicture();
    void openLink(const QUrl &link);
    void pictureArrived(const QUrl &name, const QImage &image, quint64 generation);

    QUrl m_url;
    bool m_loading = false;
    quint64 m_generation = 0;
};
