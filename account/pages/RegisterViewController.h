#pragma once

#include "account/RegisterReply.h"
#include "account/pages/AccountFormPage.h"

class Button;
class RegistrationFlow;
class TextField;

// The second step of registration and of the password reset: the code the
// service sent, a password and the password again. A registration stores
// the new profile and presents the tab shell; a reset goes back to the
// login page two seconds after its success toast. While the request runs,
// the button takes no taps.
class RegisterViewController : public AccountFormPage
{
    Q_OBJECT
public:
    // The pause between the reset's success toast and the way back.
    static constexpr int kBackToLoginMs = 2000;

    explicit RegisterViewController(QWidget *parent = nullptr);

    QString phoneNumberString() const { return m_phoneNumberString; }
    void setPhoneNumberString(const QString &phoneNumber) { m_phoneNumberString = phoneNumber; }
    QString style() const { return m_style; }
    void setStyle(const QString &style) { m_style = style; }
    TextField *inputCodeTF() const { return m_inputCodeTF; }
    TextField *inputPassWordTF() const { return m_inputPassWordTF; }
    TextField *affirmPassWordTF() const { return m_affirmPassWordTF; }
    Button *registerButton() const { return m_registerButton; }
    RegistrationFlow *flow() const { return m_flow; }

protected:
    QString pageTitle() const override;
    void initSubViews() override;

private:
    void buildRows(QWidget *frameView);
    void handleRegister();
    void showOutcome(RegisterReply::Outcome outcome);
    void showRegistrationOutcome(RegisterReply::Outcome outcome);
    void showPasswordChangeOutcome(RegisterReply::Outcome outcome);
    void popToLoginPage();

    QString m_phoneNumberString;
    QString m_style;
    TextField *m_inputCodeTF = nullptr;
    TextField *m_inputPassWordTF = nullptr;
    TextField *m_affirmPassWordTF = nullptr;
    Button *m_registerButton = nullptr;
    RegistrationFlow *m_flow = nullptr;
};
