#pragma once

#include "platform/ui/ViewController.h"

class Button;
class QLabel;

// The welcome page that a user who is not logged in sees, at the root of its
// own navigation stack: a title, a slogan, the logo, the line with the way
// to the user agreement, and the buttons to log in and to register. It has
// no navigation bar; every page pushed from it has one in its colour.
class WBViewController : public ViewController
{
    Q_OBJECT
public:
    explicit WBViewController(QWidget *parent = nullptr);

    static QColor brandColor();

    Button *loginButton() const { return m_loginButton; }
    Button *registerButton() const { return m_registerButton; }
    Button *agreementButton() const { return m_agreementButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void initSubViews();
    void handleLoginBtn();
    void handleRegisterBtn();
    void handlebtProtocal();
    Button *makeLargeButton(const QString &title, const QRect &frame);

    QLabel *m_title = nullptr;
    Button *m_agreementButton = nullptr;
    Button *m_loginButton = nullptr;
    Button *m_registerButton = nullptr;
};
