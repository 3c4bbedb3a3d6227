/*
 * Opens the shared text page with the localized rule heading and the rules text, and keeps the
 * rules for the accessor.
 */
#include "ranking/pages/RulesViewController.h"

#include "platform/core/Localized.h"

RulesViewController::RulesViewController(const QString &rules, QWidget *parent)
    : GameTextViewController(Localized::text("Game_rule"), rules, parent)
    , m_rules(rules)
{
}
