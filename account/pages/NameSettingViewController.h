#pragma once

#include "platform/ui/ViewController.h"

class TextField;

// "名字": a text field with the nickname (10 units, see TextLengthCap),
// 取消 and 保存 in the bar. Saving sends the text and closes at once.
class NameSettingViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxUnits = 10;

    explicit NameSettingViewController(QWidget *parent = nullptr);

    TextField *nameTextFiled() const { return m_nameTextFiled; }
    void disMissCurrentPage();
    void saveAndDisMissCurrentPage();
    static void postNameToServer(const QString &nickname);

protected:
    void viewDidLoad() override;

private:
    void customNavigation();
    void initSubViews();

    TextField *m_nameTextFiled = nullptr;
};
