#pragma once

#include <QLabel>

// The app's label. It shows its text as plain text, whatever the text holds:
// a nickname, a message or a name from the host, the band or another user is
// never read as markup, so it cannot load a picture of this machine or draw
// anything but its characters. A page that sets markup it wrote itself says
// so with setOwnRichText().
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    // Shows `html`, markup the page wrote itself (no text from others inside
    // it unless escaped), as rich text; a later setText() keeps rich text.
    void setOwnRichText(const QString &html);
};
