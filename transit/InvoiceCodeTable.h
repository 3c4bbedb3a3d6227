#pragma once

#include "cardclient/FMData.h"

#include <QtGlobal>

#include <optional>
#include <string>

// The invoice codes the card platform issued, one per user and order (an
// empty code marks an ask whose answer has not come), in
// the local store's Transit_Invoice table, over the store's one connection
// (main thread only). The platform issues an order's code
// once and refuses every later request, so the code is kept here to be
// shown again. A code is the user's who asked for it: it outlives that
// user's logout (the store keeps this table then) and is never shown to
// another user of the phone. The store's file lives in the data folder,
// open to the app alone.
class InvoiceCodeTable
{
public:
    // Keeps `code` as the invoice code of `order` (an order number) for the
    // user `userId`; a code that user kept before for the order gives way.
    static bool keep(qint64 userId, const FMData &order, const std::string &code);
    // The code the logged-in user keeps for `order`, if any.
    static std::optional<std::string> codeOf(const FMData &order);
    // Whether the logged-in user keeps a code for `order`.
    static bool isKept(const FMData &order);

    // The platform gives a code once, to the ask it answers: before an ask
    // goes out it is marked here for `userId` (a code already kept stays),
    // so that when no answer comes (a late platform, a quit) the row can
    // say what became of it, and the next ask reads the order back first.
    static bool markAsked(qint64 userId, const FMData &order);
    // The mark goes when the ask is known to have given nothing.
    static bool forgetAsk(qint64 userId, const FMData &order);
    // Whether the logged-in user asked for `order`'s code and no answer came.
    static bool isAskedUnanswered(const FMData &order);
    // The logged-in user (UserId), whose codes the two above read.
    static qint64 currentUser();
};
