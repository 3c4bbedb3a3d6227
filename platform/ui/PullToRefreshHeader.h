#pragma once

#include "platform/ui/RefreshComponent.h"

#include <QDateTime>

// The strip above a table's content that a pull down reveals: "下拉可以刷新",
// then "松开立即刷新" past its height; released there it stays in view and
// runs its action. Under the state it shows the time of the last refresh,
// kept in the preferences under a key of its own.
class PullToRefreshHeader : public RefreshComponent
{
    Q_OBJECT
public:
    static constexpr int kHeight = 54;
    static inline const QString kLastUpdatedTimeKey = QStringLiteral("PullToRefreshHeaderLastUpdatedTime");

    // Attaches itself to the table (which owns it).
    PullToRefreshHeader(TableView *table, std::function<void()> action);

    bool isLastUpdatedTimeHidden() const { return m_timeHidden; }
    void setLastUpdatedTimeHidden(bool hidden);
    QDateTime lastUpdatedTime() const;
    // "最后更新：今天 09:30", or "最后更新：无记录" before the first refresh.
    QString lastUpdatedText() const;
    // How far the content is pulled down past its resting place, in points.
    qreal pullDistance() const;

protected:
    qreal pulledDistance() const override { return pullDistance(); }
    void tableLayoutChanged() override;
    void enterRefreshing() override;
    void leaveRefreshing() override;
    QString detailText() const override;
    bool arrowUpWhenIdle() const override { return false; }

private:
    bool m_timeHidden = false;
};
