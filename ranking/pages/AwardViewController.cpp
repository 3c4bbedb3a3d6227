/*
 * A text page titled with the localized "Bonus_scheme" string that also keeps the award text for
 * award().
 */
#include "ranking/pages/AwardViewController.h"

#include "platform/core/Localized.h"

AwardViewController::AwardViewController(const QString &award, QWidget *parent)
    : GameTextViewController(Localized::text("Bonus_scheme"), award, parent)
    , m_award(award)
{
}
