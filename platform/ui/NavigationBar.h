#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QAbstractButton;
class NavigationItem;

// The bar at the top of a navigation stack: status-bar strip plus 44 points
// with the top page's title, its left and right items, and a back button
// when there is a page below. Its colours are the stack's, as pages set them.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &color);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    QFont titleFont() const { return m_titleFont; }
    void setTitleTextAttributes(const QColor &color, const QFont &font);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // Shows `item`; `backTitle` non-empty means a back button leads to the
    // page below, titled like it.
    void showItem(NavigationItem *item, bool hasBack, const QString &backTitle);

    QString titleText() const;
    QAbstractButton *backButton() const;
    // The button made for an item, found by the item's object name.
    QAbstractButton *buttonNamed(const QString &objectName) const;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *makeButton(const BarButtonItem &item);
    void layoutContent();

    QColor m_barTint;
    QColor m_tint;
    QColor m_titleColor;
    QFont m_titleFont;
    bool m_translucent = true;
    QPointer<NavigationItem> m_item;
    bool m_hasBack = false;
    QString m_backTitle;
    QLabel *m_title;
    QList<QPointer<QWidget>> m_left;
    QList<QPointer<QWidget>> m_right;
    QPointer<QAbstractButton> m_back;
    // The title view on show: it belongs to its page and is only hidden
    // when another item shows.
    QPointer<QWidget> m_titleView;
};
