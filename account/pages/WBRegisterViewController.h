#pragma once

#include "account/RegisterReply.h"
#include "account/pages/AccountFormPage.h"

class Button;
class RegistrationFlow;
class TextField;

// The first step of registration and of the password reset: the phone
// number, the code request and the way to the agreement. The style
// (RegisterPageStyle) chooses the flow; when the service has sent a code
// the page pushes the code step for that number. While the code request
// runs, the button takes no taps.
class WBRegisterViewController : public AccountFormPage
{
    Q_OBJECT
public:
    explicit WBRegisterViewController(QWidget *parent = nullptr);

    QString style() const { return m_style; }
    void setStyle(const QString &style) { m_style = style; }
    TextField *phoneTF() const { return m_phoneTF; }
    void setPhoneTF(TextField *field) { m_phoneTF = field; }

    Button *codeButton() const { return m_codeButton; }
    Button *agreementButton() const { return m_agreementButton; }
    RegistrationFlow *flow() const { return m_flow; }

protected:
    QString pageTitle() const override;
    void initSubViews() override;

private:
    void handleGetCode();
    void handlebtProtocal();
    void showCodeOutcome(RegisterReply::Outcome outcome);
    void pushCodeStep(const QString &style);

    QString m_style;
    TextField *m_phoneTF = nullptr;
    Button *m_codeButton = nullptr;
    Button *m_agreementButton = nullptr;
    RegistrationFlow *m_flow = nullptr;
};
