#include <QLabel>

// A page that makes a QLabel of its own: its default format reads a nickname
// as markup, since nothing sets it to Qt::PlainText. The layer check refuses it.
QLabel *nicknameLabel(QWidget *parent, const QString &nickname)
{
    auto *label = new QLabel(parent);
    label->setText(nickname);
    return label;
}
