#include "tests/support/PlaceholderViewController.h"

#include "platform/ui/Screen.h"

#include <QLabel>

PlaceholderViewController::PlaceholderViewController(const QString &title, QWidget *parent)
    : ViewController(parent)
{
    setTitle(title);
}

void PlaceholderViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(QColor(239, 239, 244));
    auto *note = new QLabel(QStringLiteral("敬请期待"), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: rgb(142, 142, 147); font-size: 16px;"));
    // A 40-point band across the full screen width, centred on the screen's middle.
    note->setGeometry(0, Screen::height() / 2 - 20, Screen::width(), 40);
}
