/*
 * Turns the host's reply to "appbinddevice" into the page's outcome: forReply reads the return
 * code, builds the device record through recordFromReply for the two success codes, and picks the
 * action and text by the path taken.
 */
#include "watchlink/BindReplyOutcome.h"

#include "platform/core/Localized.h"
#include "service/ServiceResult.h"
#include "store/DeviceRecord.h"

namespace {

const QString kBoundByOtherText = QStringLiteral("该设备已被其他用户绑定");

} // namespace

QVariantMap BindReplyOutcome::recordFromReply(const QJsonObject &reply, const QString &model)
{
    QVariantMap record;
    // All five fields must be present and non-null; the first missing one empties the whole
    // record, so callers test isEmpty.
    for (const QString &key : {DeviceRecord::DeviceIdKey, DeviceRecord::MacKey, DeviceRecord::DeviceGroupKey,
                               DeviceRecord::FirmVerKey, DeviceRecord::CurrentBatteryKey}) {
        const QJsonValue value = reply.value(key);
        if (value.isUndefined() || value.isNull())
            return {};
        record.insert(key, value.toVariant());
    }
    record.insert(DeviceRecord::DeviceModelKey, model);
    return record;
}

BindReplyOutcome BindReplyOutcome::forReply(Path path, const QJsonObject &reply, const QString &model)
{
    BindReplyOutcome outcome;
    outcome.text = Localized::text("bindFailed");
    // No code, or one no integer can hold, is a failure like any other code.
    const qint64 retCode = ServiceResult::find(reply).value_or(ServiceResult::kUnreadable);
    if (retCode == RetCodeOk || retCode == RetCodeBoundExtra) {
        outcome.record = recordFromReply(reply, model);
        if (outcome.record.isEmpty())
            return outcome;
        outcome.success = true;
        outcome.text = Localized::text("bindSuccess");
        // For RetCodeBoundExtra, the key press path leaves the action Nothing; Single or List
        // stores the record without making it current.
        if (retCode == RetCodeOk)
            outcome.action = Action::MakeCurrent;
        else if (path != Path::KeyPress)
            outcome.action = Action::StoreRecord;
        return outcome;
    }
    // Only the key press and single-device paths get this text; a tapped row keeps the generic
    // failure.
    if (retCode == RetCodeBoundByOther && path != Path::List)
        outcome.text = kBoundByOtherText;
    return outcome;
}
