/*
 * Lists whole values from the field's `lowest` upward, one row per value. A pick posts that value
 * through the field's ProfileEdit member and pops the page.
 */
#include "account/pages/BodyValueViewController.h"

#include "account/ProfileEdit.h"
#include "account/pages/ProfileChangeNotice.h"
#include "platform/ui/NavigationController.h"

BodyValueViewController::BodyValueViewController(Field field, QWidget *parent)
    : ChoiceListViewController(parent)
    , m_field(std::move(field))
{
}

void BodyValueViewController::viewDidLoad()
{
    ChoiceListViewController::viewDidLoad();
    setTitle(m_field.title);
    QStringList rows;
    // Row r shows the value r + lowest. For example, lowest 100 with rows 3 shows 100, 101 and
    // 102.
    for (int row = 0; row < m_field.rows; ++row)
        rows << m_field.rowText(row + m_field.lowest);
    setNames(rows);
}

void BodyValueViewController::postValueToServer(const Field &field, qint64 value)
{
    // Calls the stored member pointer on the shared ProfileEdit and passes the quint64 it returns
    // to ProfileChangeNotice::watch.
    ProfileChangeNotice::watch((ProfileEdit::shared().*field.change)(value));
}

void BodyValueViewController::didPick(int row, const QString &)
{
    // Maps the row back to its value the same way viewDidLoad labelled it.
    postValueToServer(m_field, row + m_field.lowest);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
