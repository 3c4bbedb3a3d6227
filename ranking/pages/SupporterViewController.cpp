/*
 * Opens the sponsor's web page under a heading built by titleFor, and keeps the link and name for
 * the accessors.
 */
#include "ranking/pages/SupporterViewController.h"

#include "platform/core/Localized.h"

SupporterViewController::SupporterViewController(const QString &supporterLink, const QString &supporterName,
                                                 QWidget *parent)
    : GameWebViewController(titleFor(supporterName), supporterLink, parent)
    , m_supporterLink(supporterLink)
    , m_supporterName(supporterName)
{
}

QString SupporterViewController::titleFor(const QString &supporterName)
{
    // With name "X" the heading is the localized sponsors text, a hyphen, then X.
    return QStringLiteral("%1-%2").arg(Localized::text("Sponsors"), supporterName);
}
