#include <QLabel>

QLabel *nicknameLabel(QWidget *parent, const QString &nickname)
{
    auto *label = new QLabel(parent);
    label->setText(nickname);
    return label;
}
