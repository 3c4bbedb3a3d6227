/*
 * Shows the relative messages as a table. RelativeMessages loads the records, and its
 * messagesChanged signal reloads the table, which then asks this page for row counts, heights and
 * cells. Each record's MessageType picks one of three cell kinds. Care rows get a button that
 * opens the leave-message page. Request rows get agree and reject buttons that call back into
 * RelativeMessages. Every other type gets a cell whose label shows statusText. Cells are reused,
 * so their button connections are redone on every fill, and the handlers read the user id from the
 * cell when it is tapped.
 */
#include "circle/pages/RelativeFriendsMessageController.h"

#include "circle/RelationService.h"
#include "circle/pages/ApplyAgreedCell.h"
#include "circle/pages/CareLeaveMessageController.h"
#include "circle/pages/CareMessageCell.h"
#include "circle/pages/FriendsApplyMessageCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <QLabel>
#include <QPointer>

namespace {

// A cell's buttons act for the cell's current record: a reused cell drops
// the connections made for its earlier record first.
void wire(QAbstractButton *button, QObject *receiver, std::function<void()> action)
{
    // A null method disconnects every clicked connection from this button to this receiver. A
    // lambda bound to an earlier fill therefore never fires next to the new one.
    QObject::disconnect(button, &QAbstractButton::clicked, receiver, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, receiver, std::move(action));
}

template <typename Cell>
Cell *dequeue(TableView *table, const QString &identifier)
{
    // A reused cell of another class casts to null, and a fresh cell is then made under the same
    // identifier.
    auto *cell = qobject_cast<Cell *>(table->dequeueReusableCell(identifier));
    return cell ? cell : new Cell(identifier);
}

} // namespace

RelativeFriendsMessageController::RelativeFriendsMessageController(QWidget *parent)
    : ViewController(parent)
{
    // The rows shown stay until a reply replaces the list and the table is
    // reloaded with it, so no row is ever read past the list.
    connect(&m_relativeMessages, &RelativeMessages::messagesChanged, this, [this] { m_myTableView->reloadData(); });
}

void RelativeFriendsMessageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("消息"));
    m_myTableView = new TableView(TableView::Plain, this);
    m_myTableView->setGeometry(0, 0, Screen::width(), Screen::height());
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // load only starts the fetch. Rows appear when messagesChanged reloads the table.
    m_relativeMessages.load();
}

// Both 2 and 5 read as approved. Care, request and any type not listed give an empty text, and an
// ApplyAgreedCell shows that empty text for an unknown type.
QString RelativeFriendsMessageController::statusText(int messageType)
{
    switch (messageType) {
    case Approved:
    case ApprovedAlt:
        return QStringLiteral("已通过");
    case Rejected:
        return QStringLiteral("已拒绝");
    default:
        return QString();
    }
}

int RelativeFriendsMessageController::typeOf(const QJsonObject &record)
{
    return int(RelationService::integer(record.value(QStringLiteral("MessageType"))));
}

int RelativeFriendsMessageController::numberOfRows(TableView *, int)
{
    return int(relativeMessageArr().size());
}

qreal RelativeFriendsMessageController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // Care rows take the care cell's own height. Requests, answered messages and unknown types are
    // all 150 high.
    return typeOf(m_relativeMessages.recordAt(indexPath.row)) == Care ? CareMessageCell::kHeight : 150;
}

TableViewCell *RelativeFriendsMessageController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QJsonObject record = m_relativeMessages.recordAt(indexPath.row);
    const int type = typeOf(record);
    RelativeMessageCell *row = nullptr;
    if (type == Care) {
        auto *cell = dequeue<CareMessageCell>(table, CareMessageCell::ReuseIdentifier);
        // The lambda captures the cell, not the id. A tap uses the id the cell holds at that
        // moment, which configureCellWithDic below sets.
        wire(cell->careHimBtn(), this, [this, cell] { handlecareHimBtn(cell->userID()); });
        row = cell;
    } else if (type == Request) {
        auto *cell = dequeue<FriendsApplyMessageCell>(table, FriendsApplyMessageCell::ReuseIdentifier);
        wire(cell->agreeBtn(), this, [this, cell] { handleAgree(cell->userID()); });
        wire(cell->rejectBtn(), this, [this, cell] { handleReject(cell->userID()); });
        row = cell;
    } else {
        auto *cell = dequeue<ApplyAgreedCell>(table, ApplyAgreedCell::ReuseIdentifier);
        // An unknown message type leaves this label empty.
        cell->applyHandleLabel()->setText(statusText(type));
        row = cell;
    }
    // This fill comes last and sets userID, which the button lambdas above read when tapped.
    row->configureCellWithDic(record);
    return row;
}

void RelativeFriendsMessageController::handlecareHimBtn(qint64 userId)
{
    auto *page = new CareLeaveMessageController;
    page->setTouserID(userId);
    pushPage(page);
}

void RelativeFriendsMessageController::handleAgree(qint64 userId)
{
    // Both answers go through RelativeMessages, and the table redraws only when messagesChanged
    // fires.
    m_relativeMessages.approve(userId);
}

void RelativeFriendsMessageController::handleReject(qint64 userId)
{
    m_relativeMessages.reject(userId);
}
