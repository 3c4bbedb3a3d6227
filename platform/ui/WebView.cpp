#include "platform/ui/WebView.h"

#include "platform/net/HttpClient.h"

#include <QDesktopServices>
#include <QStringDecoder>

namespace {

// The body as text: the charset the reply names, else the one the HTML
// declares, else UTF-8.
QString decodedHtml(const HttpResult &result)
{
    for (const QByteArray &part : result.contentType.split(';')) {
        const QByteArray field = part.trimmed();
        if (field.toLower().startsWith("charset=")) {
            QStringDecoder decoder(field.mid(8).trimmed().constData());
            if (decoder.isValid())
                return decoder.decode(result.body);
        }
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(result.body);
    return decoder.isValid() ? QString(decoder.decode(result.body)) : QString::fromUtf8(result.body);
}

} // namespace

WebView::WebView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // A phone's web view: the page owns its margins, and it scrolls without a bar beside it.
    document()->setDocumentMargin(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextBrowser::anchorClicked, this, &WebView::openLink);
}

void WebView::loadRequest(const QUrl &url)
{
    m_url = url;
    m_loading = true;
    const quint64 generation = ++m_generation;
    emit didStartLoad();
    HttpRequest request = HttpRequest::get(url);
    request.expectsJsonObject = false;
    HttpClient::send(request, this, [this, generation](const HttpResult &result) {
        if (generation != m_generation)
            return;
        m_loading = false;
        if (!result.ok()) {
            emit didFailLoadWithError(result.errorText);
            return;
        }
        setHtml(decodedHtml(result));
        document()->setDocumentMargin(0);
        emit didFinishLoad();
    });
}

bool WebView::opensExternally(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebView::openLink(const QUrl &link)
{
    const QUrl target = m_url.resolved(link);
    if (opensExternally(target))
        QDesktopServices::openUrl(target);
}
