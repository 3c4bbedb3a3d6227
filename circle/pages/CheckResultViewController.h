#pragma once

#include "circle/RelativeAdd.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>

#include <optional>

class Button;

// "检索结果": the user behind a scanned card, and the button that asks them
// to become a relative. Any scanned text reaches this page; one that is no
// card (no JSON object with a decimal uid) gets a message and sends nothing.
class CheckResultViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static inline const QString NotACardText = QStringLiteral("不是亲友的二维码");

    explicit CheckResultViewController(QWidget *parent = nullptr);

    void setCodeString(const QString &text) { m_codeString = text; }
    QString codeString() const { return m_codeString; }
    const std::optional<QJsonObject> &checkResultDic() const { return m_relativeAdd.user(); }
    TableView *myTableView() const { return m_myTableView; }
    Button *addButton() const { return m_addButton; }

    void addFriendsBtn();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *, const IndexPath &) override { return 60; }

protected:
    void viewDidLoad() override;

private:
    void initSubViews();
    void added(RelativeAdd::Outcome outcome);

    QString m_codeString;
    RelativeAdd m_relativeAdd;
    TableView *m_myTableView = nullptr;
    Button *m_addButton = nullptr;
};
