#pragma once

#include <QWidget>

#include <functional>

// A plain view that reports taps, as a tap recogniser on a view does.
class TapStrip : public QWidget
{
public:
    TapStrip(QWidget *parent, std::function<void()> tapped)
        : QWidget(parent)
        , m_tapped(std::move(tapped))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { m_tapped(); }

private:
    std::function<void()> m_tapped;
};
