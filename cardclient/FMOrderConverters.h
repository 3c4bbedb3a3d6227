#pragma once

#include "cardclient/FMBusinessOrder.h"
#include "cardclient/FMMainOrder.h"
#include "cardclient/FMPayOrder.h"
#include "cardclient/core/FM_BUSINESS_ORDER.h"
#include "cardclient/core/FM_MAIN_ORDER.h"
#include "cardclient/core/FM_PAY_ORDER.h"

// The core's order records as value objects: dates and times as the
// hexadecimal digits of their BCD bytes, numbers as the bytes the record
// holds, one-byte codes as 0 to 255. A main order brings its business and
// pay orders along, in record order.
FMMainOrder fm_main_order_object(const FM_MAIN_ORDER &record);
FMBusinessOrder fm_business_order_object(const FM_BUSINESS_ORDER &record);
FMPayOrder fm_pay_order_object(const FM_PAY_ORDER &record);
