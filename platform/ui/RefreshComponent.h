#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class TableView;

// What the pull-to-refresh header and the pull-up footer share: a strip at
// one end of a table that follows the pull, turns to "release" past its
// height, and on release (or beginRefreshing) stays in view with a spinner
// and runs its action once, until the page calls endRefreshing.
class RefreshComponent : public QWidget
{
    Q_OBJECT
public:
    enum State { Idle, Pulling, Refreshing, WillRefresh, NoMoreData };

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == Refreshing || m_state == WillRefresh; }
    // Refreshing starts at once when the table is on screen, else when it
    // comes on screen; the action runs as it starts. Nothing happens while
    // already refreshing.
    void beginRefreshing();
    void endRefreshing();

    void setTitle(const QString &title, State state);
    QString titleFor(State state) const;
    // Replaces the state text until the state next changes (a sync's
    // progress while refreshing).
    void setStateText(const QString &text);
    QString stateText() const { return m_stateText; }
    TableView *tableView() const { return m_table; }
    // Runs the action as the component starts refreshing.
    void setRefreshingAction(std::function<void()> action) { m_action = std::move(action); }

signals:
    void refreshingStarted();
    void refreshingEnded();

protected:
    RefreshComponent(TableView *table, std::function<void()> action, int height);

    friend class TableView;
    // Past its own height a drag turns the strip to "release"; a release
    // there starts refreshing.
    void tableDidScroll();
    void tableDidEndDragging();
    // How far the pull shows the strip, in points.
    virtual qreal pulledDistance() const = 0;
    virtual void tableLayoutChanged() = 0;
    void tableDidShow();
    virtual void enterRefreshing() = 0;
    virtual void leaveRefreshing() = 0;
    // A second line under the state text (the header's last update).
    virtual QString detailText() const { return QString(); }
    // Whether the arrow points up in the idle state.
    virtual bool arrowUpWhenIdle() const = 0;

    void setState(State state);
    void paintEvent(QPaintEvent *event) override;

private:
    void turnArrow(bool flipped);

    QPointer<TableView> m_table;
    std::function<void()> m_action;
    State m_state = Idle;
    QString m_titles[5];
    QString m_stateText;
    qreal m_arrowTurn = 0; // 0 idle, 1 flipped
    qreal m_spin = 0;
    QPointer<QVariantAnimation> m_arrowAnimation;
    QPointer<QVariantAnimation> m_spinner;
};
