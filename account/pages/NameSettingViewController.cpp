#include "account/pages/NameSettingViewController.h"

#include "account/ProfileChange.h"
#include "account/TextLengthCap.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <QLineEdit>

NameSettingViewController::NameSettingViewController(QWidget *parent)
    : ViewController(parent)
{
}

void NameSettingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("名字"));
    customNavigation();
    initSubViews();
}

void NameSettingViewController::customNavigation()
{
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("取消"), [this] { disMissCurrentPage(); }));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("保存"), [this] { saveAndDisMissCurrentPage(); }));
}

void NameSettingViewController::initSubViews()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const int width = Screen::width();
    m_nameTextFiled = new QLineEdit(this);
    m_nameTextFiled->setGeometry(20, 84, width - 40, 40);
    m_nameTextFiled->setFrame(false);
    m_nameTextFiled->setStyleSheet(QStringLiteral("font-size: 17px; background: transparent;"));
    m_nameTextFiled->setText(defaults.contains(PreferenceKeys::Nickname) ? defaults.stringForKey(PreferenceKeys::Nickname)
                                                                         : QStringLiteral("迅鹿用户"));
    m_lastText = m_nameTextFiled->text();
    connect(m_nameTextFiled, &QLineEdit::textEdited, this, &NameSettingViewController::textEdited);
    auto *line = new QWidget(this);
    line->setGeometry(10, 84 + 40, width - 20, 1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(211, 211, 211);"));
}

void NameSettingViewController::textEdited(const QString &text)
{
    const QString kept = TextLengthCap::afterEdit(m_lastText, text, kMaxUnits);
    if (kept != text)
        m_nameTextFiled->setText(kept);
    m_lastText = kept;
}

void NameSettingViewController::disMissCurrentPage()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void NameSettingViewController::postNameToServer(const QString &nickname)
{
    ProfileChange::send(
        ProfileChange::changeGet(QStringLiteral("changenickname"), HttpQuery{{QStringLiteral("nickname"), nickname}}),
        [nickname] { UserDefaults::standardUserDefaults().setObject(nickname, PreferenceKeys::Nickname); });
}

void NameSettingViewController::saveAndDisMissCurrentPage()
{
    postNameToServer(m_nameTextFiled->text());
    disMissCurrentPage();
}
