#pragma once

#include "account/pages/AccountFormPage.h"

#include "account/LoginReply.h"

class Button;
class LoginFlow;
class WBLoginView;

// The login page: a phone number and a password, the login button and the
// way to the forgotten-password flow. A successful login stores what the
// reply carries and presents the tab shell over the welcome stack; this
// page stays under it. While the login runs, the button takes no taps.
class WBLoginViewController : public AccountFormPage
{
    Q_OBJECT
public:
    explicit WBLoginViewController(QWidget *parent = nullptr);

    WBLoginView *wbLoginView() const { return m_wbLoginView; }
    void setWbLoginView(WBLoginView *view) { m_wbLoginView = view; }

    Button *loginButton() const { return m_loginButton; }
    Button *forgetButton() const { return m_forgetButton; }
    LoginFlow *loginFlow() const { return m_loginFlow; }

    // How long the failure HUD stays before it goes.
    static constexpr int kErrorHudMs = 1000;

protected:
    QString pageTitle() const override;
    void initSubViews() override;

private:
    void handleLogin();
    void handlForget();
    void showOutcome(LoginReply::Outcome outcome);

    WBLoginView *m_wbLoginView = nullptr;
    Button *m_loginButton = nullptr;
    Button *m_forgetButton = nullptr;
    LoginFlow *m_loginFlow = nullptr;
};
