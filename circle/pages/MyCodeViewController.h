#pragma once

#include "platform/ui/ViewController.h"

class Button;
class QLabel;
class QScrollArea;

// The own QR card ("我的二维码"): a header picture, the QR image of the
// user's card text and a caption on a white card, and a button that shares
// the card as a picture to one chat-service friend.
class MyCodeViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kCodeSide = 200;

    explicit MyCodeViewController(QWidget *parent = nullptr);

    // The card text drawn, as written when the views were built.
    QByteArray payload() const { return m_payload; }
    QWidget *backView() const { return m_backView; }
    QLabel *codeImageView() const { return m_codeImageView; }
    Button *shareButton() const { return m_shareButton; }

    // Writes the card picture to Documents/addFriendsCode.png (replacing it
    // whole), then hands it to the sharing client; nothing when the write fails.
    void handleShareCodeBtn();
    static QString sharedCardPath();

protected:
    void viewDidLoad() override;

private:
    void initSubViews();

    QByteArray m_payload;
    QWidget *m_backView = nullptr;
    QLabel *m_codeImageView = nullptr;
    Button *m_shareButton = nullptr;
};
