#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class PagingScrollView;
class Timer;
class URLImageView;

// A full-screen pager of a moment's pictures: a single tap hands it back to
// its owner, a double tap zooms in on the tapped point and out again.
class YMShowImageView : public QWidget
{
    Q_OBJECT
public:
    // The click value of picture i is i + kClickBase.
    static constexpr int kClickBase = 9999;
    static constexpr qreal kZoomDivisor = 1.9;
    static constexpr int kFadeInMs = 400;
    static constexpr int kDoubleTapMs = 300;

    YMShowImageView(const QRect &frame, int clickValue, const QStringList &urls, QWidget *parent = nullptr);

    // Shows the pager over `view`; `removeImg` runs on a single tap.
    void show(QWidget *view, std::function<void()> removeImg);
    int currentPage() const { return m_page; }
    qreal zoomScaleAt(int page) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configScrollViewWith(const QStringList &urls);
    void changeBig(int page, const QPointF &at);
    void scrollViewDidEndDecelerating();

    PagingScrollView *m_pager;
    QList<URLImageView *> m_images;
    QList<qreal> m_zoom;
    int m_page = 0;
    bool m_zoomIn = true;
    std::function<void()> m_removeImg;
    Timer *m_tapTimer;
    bool m_endsDoubleTap = false;
};
