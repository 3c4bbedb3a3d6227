#include "activity/UnsentStepsCheck.h"

#include "activity/StepExchange.h"
#include "store/WatchDataCondition.h"
#include "store/WatchDataManager.h"
#include "watchlink/BleCentral.h"

UnsentStepsCheck::UnsentStepsCheck(QObject *parent)
    : QObject(parent)
{
}

void UnsentStepsCheck::checkBeforeUnbind(const QString &mac) { start(Leaving::Unbind, mac); }

void UnsentStepsCheck::checkBeforeLogout() { start(Leaving::Logout, QString()); }

int UnsentStepsCheck::unsentCount(const QString &mac)
{
    WatchDataCondition condition = WatchDataCondition::notUploaded();
    if (!mac.isEmpty())
        condition = condition.andWhere(WatchDataCondition::Field::DeviceMac, WatchDataCondition::Comparison::Equal, mac);
    return int(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(condition).size());
}

void UnsentStepsCheck::start(Leaving leaving, const QString &mac)
{
    if (m_state == State::Uploading || m_state == State::Asking)
        return;
    m_leaving = leaving;
    m_mac = mac;
    m_unsent = 0;
    // What the band still sends would be stored behind the question and
    // deleted with the rest: the sync's work ends first (its link, a connect
    // still under way, a sync waiting its turn), so the band keeps it and
    // the count stays what would be lost. The rest (a card operation, a
    // firmware install, a setting) goes on until the user chooses: 取消
    // must find it still running.
    BleCentral::sharedInstanse().endWork(LinkClaims::Work::ofSync(mac));
    if (unsentCount(mac) == 0) {
        setState(State::Cleared);
        return;
    }
    // The exchange outlives this check: the host's receipts are stored
    // even when the page that asked has gone by then.
    auto *exchange = new StepExchange;
    exchange->uploadStepData();
    if (exchange->pendingRequests() == 0) {
        // Nothing could be sent (records without a band).
        delete exchange;
        uploadSettled();
        return;
    }
    connect(exchange, &StepExchange::settled, exchange, &QObject::deleteLater);
    connect(exchange, &StepExchange::settled, this, &UnsentStepsCheck::uploadSettled);
    setState(State::Uploading);
}

void UnsentStepsCheck::uploadSettled()
{
    m_unsent = unsentCount(m_mac);
    setState(m_unsent == 0 ? State::Cleared : State::Asking);
}

void UnsentStepsCheck::answer(bool goOn)
{
    if (m_state == State::Asking)
        setState(goOn ? State::Cleared : State::Idle);
}

void UnsentStepsCheck::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}

QString UnsentStepsCheck::uploadingText() { return QStringLiteral("正在上传运动记录..."); }

QString UnsentStepsCheck::questionTitle() const
{
    return QStringLiteral("还有%1条运动记录没有上传到服务器").arg(m_unsent);
}

QString UnsentStepsCheck::questionMessage() const
{
    return m_leaving == Leaving::Unbind ? QStringLiteral("现在解绑，这些记录将会丢失")
                                        : QStringLiteral("现在退出登录，这些记录将会丢失");
}

QString UnsentStepsCheck::goOnTitle() const
{
    return m_leaving == Leaving::Unbind ? QStringLiteral("仍然解绑") : QStringLiteral("仍然退出");
}

QString UnsentStepsCheck::keepTitle() { return QStringLiteral("取消"); }
