#pragma once

#include "cardclient/FMData.h"

#include <optional>
#include <string>

// The invoice codes the card platform issued, one per order, in the
// transit subsystem's own table of the local store, over the store's one
// connection (main thread only). The platform issues an order's code once
// and refuses every later request, so the code is kept here to be shown
// again. The store's file lives in the data folder, open to the app alone,
// and a logout empties the table with the rest of the user's data.
class InvoiceCodeTable
{
public:
    // Registers the table with the store, which makes it when missing
    // whenever it opens. Every call below registers it first.
    static void registerTables();

    // Keeps `code` as the invoice code of `order` (an order number); a code
    // kept before for the order gives way to it.
    static bool keep(const FMData &order, const std::string &code);
    // The code kept for `order`, if any.
    static std::optional<std::string> codeOf(const FMData &order);
};
