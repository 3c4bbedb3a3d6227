#pragma once

#include "account/pages/AccountFormPage.h"

#include <QJsonObject>

class Button;
class HttpResult;
class WBLoginView;

// The login page: a phone number and a password, the login button and the
// way to the forgotten-password flow. A successful login stores what the
// reply carries and presents the tab shell over the welcome stack; this
// page stays under it.
class WBLoginViewController : public AccountFormPage
{
    Q_OBJECT
public:
    explicit WBLoginViewController(QWidget *parent = nullptr);

    WBLoginView *wbLoginView() const { return m_wbLoginView; }
    void setWbLoginView(WBLoginView *view) { m_wbLoginView = view; }

    Button *loginButton() const { return m_loginButton; }
    Button *forgetButton() const { return m_forgetButton; }

    // How long the failure HUD stays before it goes.
    static constexpr int kErrorHudMs = 1000;

protected:
    QString pageTitle() const override;
    void initSubViews() override;

private:
    void handleLogin();
    void handlForget();
    void loginRequest();
    void loginReply(const HttpResult &result);

    WBLoginView *m_wbLoginView = nullptr;
    Button *m_loginButton = nullptr;
    Button *m_forgetButton = nullptr;
};
