/*
 * A page that edits one text field of the profile, the field given at construction. It has a
 * multi-line plain-text editor capped to kMaxUnits by TextEditCap, plus back and save image
 * buttons. Saving starts one change on ProfileEdit and gives its number to ProfileChangeNotice.
 * The page stays open until ProfileEdit reports finished for that number, and then pops itself.
 * Back pops at once.
 */
#include "account/pages/ProfileTextEditController.h"

#include "account/pages/ProfileChangeNotice.h"
#include "account/pages/TextEditCap.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <QTextEdit>

ProfileTextEditController::ProfileTextEditController(const QString &title, ProfileEdit::Field field, QWidget *parent)
    : ViewController(parent)
    , m_pageTitle(title)
    , m_field(field)
{
    // The connection is made in the constructor so a reply is caught whenever it comes. Until a
    // save succeeds, m_change is 0 and no reply matches.
    connect(&ProfileEdit::shared(), &ProfileEdit::finished, this, [this](quint64 change) {
        if (m_change != 0 && change == m_change)
            handleNavigationBack();
    });
}

void ProfileTextEditController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(m_pageTitle);
    customNavigation();
    setBackgroundColor(QColor(231, 231, 231));
    initSubViews();
}

Button *ProfileTextEditController::barButton(const QString &picture, const QString &name, void (ProfileTextEditController::*action)())
{
    auto *button = new Button(this);
    button->setFixedSize(kBarButtonSize, kBarButtonSize);
    button->setObjectName(name);
    // The picture names get suffixes: "backBtn" gives backBtnD_icon when normal and backBtnT_icon
    // when pressed.
    button->setBackgroundImage(picture + QStringLiteral("D_icon"), Button::Normal);
    button->setBackgroundImage(picture + QStringLiteral("T_icon"), Button::Highlighted);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void ProfileTextEditController::customNavigation()
{
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(
        barButton(QStringLiteral("backBtn"), QStringLiteral("back"), &ProfileTextEditController::handleNavigationBack)));
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(
        barButton(QStringLiteral("saveBtn"), QStringLiteral("save"), &ProfileTextEditController::handleNavigaionSave)));
}

void ProfileTextEditController::initSubViews()
{
    m_textView = new QTextEdit(this);
    m_textView->setGeometry(10, 74, Screen::width() - 20, 150);
    m_textView->setAcceptRichText(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kTextPixelSize);
    m_textView->setFont(font);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { color: black; background: white; border: none; }"));
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor starts with m_defaultString as it is at load time. Later changes to it are not
    // shown.
    m_textView->setPlainText(m_defaultString);
    connect(m_textView, &QTextEdit::textChanged, this, &ProfileTextEditController::textChanged);
}

void ProfileTextEditController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_textView->setFocus();
    // The cursor moves to the end, so typing continues the existing text.
    m_textView->moveCursor(QTextCursor::End);
}

// Every text change runs the cap, including the one setPlainText makes while loading.
void ProfileTextEditController::textChanged() { TextEditCap::apply(m_textView, kMaxUnits); }

void ProfileTextEditController::handleNavigationBack()
{
    // The reply may come after the page was left: it closes only this page.
    if (NavigationController *nav = navigationController())
        nav->popViewController(this, true);
}

void ProfileTextEditController::handleNavigaionSave()
{
    // Once a change is pending, further saves are ignored. If changeText returns 0, m_change stays
    // 0, so the page neither waits nor closes and a later save can try again.
    if (m_change != 0)
        return;
    m_change = ProfileEdit::shared().changeText(m_field, m_textView->toPlainText());
    ProfileChangeNotice::watch(m_change);
}
