/*
 * Cuts feedback text to kMaxUnits UTF-16 units through TextLengthCap::cut.
 */
#include "account/FeedbackTextLimit.h"

#include "account/TextLengthCap.h"

QString FeedbackTextLimit::limited(const QString &text) { return TextLengthCap::cut(text, kMaxUnits); }
