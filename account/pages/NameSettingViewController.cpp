/*
 * The nickname editing page. On load it sets a white background and the title, puts 取消 and 保存 in
 * the navigation bar, and builds a borderless text field with a grey line under it. The field
 * starts with the stored nickname, or the default name when none is stored. Edits are checked by
 * InputLengthRule and cut by TextLengthCap against kMaxUnits. Saving hands the text to ProfileEdit
 * through postNameToServer, gives the change number to ProfileChangeNotice, and pops the page
 * without waiting for the reply.
 */
#include "account/pages/NameSettingViewController.h"

#include "account/InputLengthRule.h"
#include "account/ProfileEdit.h"
#include "account/TextLengthCap.h"
#include "account/pages/ProfileChangeNotice.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"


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
    m_nameTextFiled = new TextField(this);
    m_nameTextFiled->setGeometry(20, 84, width - 40, 40);
    m_nameTextFiled->setFrame(false);
    m_nameTextFiled->setStyleSheet(QStringLiteral("font-size: 17px; background: transparent;"));
    // The default name shows only when the key is absent. A stored key is used as it is, even when
    // its string is empty.
    m_nameTextFiled->setText(defaults.contains(PreferenceKeys::Nickname) ? defaults.stringForKey(PreferenceKeys::Nickname)
                                                                         : QStringLiteral("迅鹿用户"));
    // An edit that begins before the cap is taken whole (a paste may run
    // past it); one that begins at the cap or later is refused, and the text
    // is then cut to the cap.
    m_nameTextFiled->setShouldChange(
        [](int location, int, const QString &) { return InputLengthRule::accepts(location, kMaxUnits); });
    // The handler captures the field rather than the page, and cuts only when the text is over the
    // cap. For example, 13 units after an earlier paste are cut back to 10, while 10 or fewer are
    // left alone.
    m_nameTextFiled->setRefused([field = m_nameTextFiled] {
        if (field->text().size() > kMaxUnits)
            field->setText(TextLengthCap::cut(field->text(), kMaxUnits));
    });
    auto *line = new QWidget(this);
    // The line sits at y 124, which is the field's top of 84 plus its height of 40, so it runs
    // along the field's lower edge and is inset 10 on each side.
    line->setGeometry(10, 84 + 40, width - 20, 1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(211, 211, 211);"));
}

void NameSettingViewController::disMissCurrentPage()
{
    // Without a navigation controller both cancel and save leave the page on screen.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void NameSettingViewController::postNameToServer(const QString &nickname)
{
    // The change number from changeNickname goes straight to the watcher, which ignores 0. Any
    // toast about an unknown result therefore comes from there, not from this page.
    ProfileChangeNotice::watch(ProfileEdit::shared().changeNickname(nickname));
}

void NameSettingViewController::saveAndDisMissCurrentPage()
{
    // The text is sent as the field shows it. The page closes right after, so this page never sees
    // the reply.
    postNameToServer(m_nameTextFiled->text());
    disMissCurrentPage();
}
