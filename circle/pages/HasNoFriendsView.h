#pragma once

#include <QWidget>

class Button;

// The relatives list without relatives: a header picture, two lines on
// what relatives are for, and the scan and own-card buttons.
class HasNoFriendsView : public QWidget
{
    Q_OBJECT
public:
    explicit HasNoFriendsView(const QRect &frame, QWidget *parent = nullptr);

    Button *btSweep() const { return m_btSweep; }
    Button *btMyCode() const { return m_btMyCode; }

private:
    Button *m_btSweep;
    Button *m_btMyCode;
};
