/*
 * Runs the remark page. It has a text field with a note on the allowed length, a cancel item that
 * pops the page, and a save item that hands the text to RelativeDetail::saveRemark and then pops.
 * The field asks shouldChangeCharacters before each edit and calls cutToLimit after refusing one.
 * The length limit is therefore kept in two steps: a refusal, then a cut of whatever is too long.
 */
#include "circle/pages/RemarkSetViewController.h"

#include "circle/RelativeDetail.h"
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
    // The field passes each edit's start, replaced length and new text. Only the start decides.
    m_remarkTF->setShouldChange([this](int location, int length, const QString &replacement) {
        return shouldChangeCharacters(location, length, replacement);
    });
    // The field puts back the text from before a refused edit; only then can
    // a text that a paste made longer be cut back.
    m_remarkTF->setRefused([this] { cutToLimit(); });
    PeopleViews::label(this, QRect(20, 84 + 40 + 10, width, PeopleViews::lineHeight(13)), 13, Qt::lightGray,
                       QStringLiteral("名称长度为1-10个字"));
}

bool RemarkSetViewController::shouldChangeCharacters(int location, int, const QString &)
{
    // Typing past the limit stops there; the refusal cuts a longer text back.
    return location < RelationTextLimit::kRemark;
}

void RemarkSetViewController::cutToLimit()
{
    // The text is cut with the same limit that shouldChangeCharacters checks.
    const QString cut = RelationTextLimit::cut(m_remarkTF->text(), RelationTextLimit::kRemark);
    // The text is set back only when the cut changed it.
    if (cut != m_remarkTF->text())
        m_remarkTF->setText(cut);
}

void RemarkSetViewController::saveAndDisMissCurrentPage()
{
    // The text is sent as it stands, even when empty, and the page pops without waiting for any
    // reply.
    RelativeDetail::saveRemark(m_relativeID, m_remarkTF->text());
    disMissCurrentPage();
}

void RemarkSetViewController::disMissCurrentPage()
{
    // Both bar items end here. With no navigation controller the page stays on screen.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
