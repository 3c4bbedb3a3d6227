#include "account/pages/BodyValueViewController.h"

#include "account/ProfileChange.h"
#include "platform/core/UserDefaults.h"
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
    for (int row = 0; row < m_field.rows; ++row)
        rows << m_field.rowText(row + m_field.lowest);
    setNames(rows);
}

void BodyValueViewController::postValueToServer(const Field &field, qint64 value)
{
    const QString key = field.key;
    ProfileChange::send(ProfileChange::changeGet(field.method, HttpQuery{}.add(field.param, value)),
                        [key, value] { UserDefaults::standardUserDefaults().setInteger(value, key); });
}

void BodyValueViewController::didPick(int row, const QString &)
{
    postValueToServer(m_field, row + m_field.lowest);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
