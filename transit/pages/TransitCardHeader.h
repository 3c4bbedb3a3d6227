#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The transit card's header: the card picture on its background with the
// city, the printed card number ("卡面号 …") and the balance in large type
// with a smaller italic "元". The card page fills it from the card; the
// sample top-up page shows fixed texts.
class TransitCardHeader : public QWidget
{
    Q_OBJECT
public:
    // `top` is where it starts under the navigation bar; it is the width of
    // the screen and as high as the picture's proportions make it.
    TransitCardHeader(int top, QWidget *parent);

    QLabel *cardIDLabel() const { return m_cardIDLabel; }
    QLabel *balanceLabel() const { return m_balance; }

    // The balance line: "%0.2f元" with its "元" smaller and in italics.
    static QString balanceHtml(float yuan);
    // The balance line while the card is being read.
    static QString readingHtml();
    // The balance line of a card with no balance to show: "-----元".
    static QString placeholderHtml();
    static inline const QString kReadingText = QStringLiteral("正在读取卡片信息");

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_cardIDLabel;
    QLabel *m_balance;
};
