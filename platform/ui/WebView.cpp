#include "platform/ui/WebView.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageLoader.h"

#include <QImage>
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

bool WebView::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebView::openLink(const QUrl &link)
{
    const QUrl target = m_url.resolved(link);
    if (isWebAddress(target))
        loadRequest(target);
}

QVariant WebView::loadResource(int type, const QUrl &name)
{
    // Only web pictures, through the image loader: no stylesheet, page or
    // file of this machine or of the app is ever read for a page. What is
    // refused, or a picture still on its way, is answered with an empty value
    // of its kind, never with none: given none, the document reads the name
    // as a local file itself.
    if (type != QTextDocument::ImageResource)
        return type == QTextDocument::StyleSheetResource ? QVariant(QString()) : QVariant(QByteArray());
    const QUrl address = m_url.resolved(name);
    if (!isWebAddress(address))
        return blankPicture();
    ImageLoader &loader = ImageLoader::sharedLoader();
    const QImage held = loader.cachedImage(address);
    if (!held.isNull())
        return held;
    const quint64 generation = m_generation;
    loader.loadImage(address, this, [this, name, generation](const QImage &image, const QUrl &) {
        pictureArrived(name, image, generation);
    });
    return blankPicture();
}

QImage WebView::blankPicture()
{
    // A null picture would send the document to the name as a file; one
    // transparent pixel draws nothing.
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

void WebView::pictureArrived(const QUrl &name, const QImage &image, quint64 generation)
{
    // A picture of a page left since, or one that failed, changes nothing.
    if (generation != m_generation || image.isNull())
        return;
    document()->addResource(QTextDocument::ImageResource, name, image);
    // Lays the page out again with the picture's size.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}
