#pragma once

#include "activity/DaySampleReply.h"

#include <QList>
#include <QObject>
#include <QString>

// What the relative detail page and its remark editor ask of the service:
// the relative's steps of the last 31 days and today (getuserdata), ending
// the relation (cancelrelative) and renaming it (changeremark). The replies
// to the last two are not acted on. Main thread only.
class RelativeDetail : public QObject
{
    Q_OBJECT
public:
    explicit RelativeDetail(QObject *parent = nullptr);

    // Empties the samples and asks for those of `relativeUserId` from
    // 31 days before today's local midnight until now.
    void loadSteps(qint64 relativeUserId);
    const QList<DaySample> &samples() const { return m_samples; }

    void cancelCare(qint64 relativeUserId);
    // Sent for an editor that closes at once: no reply is waited for.
    static void saveRemark(qint64 relativeId, const QString &remark);

signals:
    // The latest load's reply had "RetCode" 0; `samples` in reply order
    // (possibly none). Any other reply, or none, is silent.
    void stepsLoaded(const QList<DaySample> &samples);

private:
    QList<DaySample> m_samples;
    int m_loadGeneration = 0;
};
