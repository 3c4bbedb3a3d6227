#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// One item of a navigation bar: a title, an image, or a custom view (which
// the bar shows as it is). The action runs on a tap.
struct BarButtonItem
{
    QString title;
    QString imageName;
    std::function<void()> action;
    QPointer<QWidget> customView;
    QString objectName; // lets tests find the button

    static BarButtonItem withTitle(const QString &title, std::function<void()> action, const QString &name = QString())
    {
        return BarButtonItem{title, QString(), std::move(action), nullptr, name.isEmpty() ? title : name};
    }
    static BarButtonItem withImage(const QString &imageName, std::function<void()> action, const QString &name = QString())
    {
        return BarButtonItem{QString(), imageName, std::move(action), nullptr, name.isEmpty() ? imageName : name};
    }
    static BarButtonItem withCustomView(QWidget *view)
    {
        return BarButtonItem{QString(), QString(), {}, view, view ? view->objectName() : QString()};
    }
};
