#include "circle/pages/RemarkSetViewController.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "circle/RelationTextLimit.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <QLabel>

RemarkSetViewController::RemarkSetViewController(QWidget *parent)
    : ViewController(parent)
{
}

void RemarkSetViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(QColor(231, 231, 231));
    setTitle(QStringLiteral("备注名称"));
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("取消"), [this] { disMissCurrentPage(); }));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("保存"), [this] { saveAndDisMissCurrentPage(); }));
    const int width = Screen::width();
    m_remarkTF = new TextField(this);
    m_remarkTF->setGeometry(20, 84, width - 40, 40);
    m_remarkTF->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; padding-left: 6px; }"));
    m_remarkTF->setShouldChange([this](int location, int length, const QString &replacement) {
        return shouldChangeCharacters(location, length, replacement);
    });
    PeopleViews::label(this, QRect(20, 84 + 40 + 10, width, PeopleViews::lineHeight(13)), 13, Qt::lightGray,
                       QStringLiteral("名称长度为1-10个字"));
}

bool RemarkSetViewController::shouldChangeCharacters(int location, int, const QString &)
{
    if (location < RelationTextLimit::kRemark)
        return true;
    // Typing past the limit stops there; a text that a paste made longer is cut back.
    m_remarkTF->setText(RelationTextLimit::cut(m_remarkTF->text(), RelationTextLimit::kRemark));
    return false;
}

void RemarkSetViewController::saveAndDisMissCurrentPage()
{
    RelationService::whenAnswered(RelationRequests::changeRemark(m_relativeID, m_remarkTF->text()), nullptr,
                                  [](const QJsonObject &) {});
    disMissCurrentPage();
}

void RemarkSetViewController::disMissCurrentPage()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
