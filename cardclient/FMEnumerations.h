#pragma once

// The codes that fill the integer fields of the card client's value classes;
// those that travel in messages are sent as one byte.

enum FMTradeState : int {
    FMTradeStateNoOrder = 0,
    FMTradeStateUnpaid = 1,
    FMTradeStatePaid = 2,
    FMTradeStateSucceeded = 3,
    FMTradeStateFailed = 4,
    FMTradeStateUnknown = 5,
    FMTradeStateRefundApplied = 6,
    FMTradeStateRefunded = 7,
    FMTradeStateRefundFailed = 8,
    FMTradeStatePayFailed = 9,
    FMTradeStateAwaitingPay = 10,
    FMTradeStateCharging = 11,
    FMTradeStateSuspicious = 12,
    FMTradeStateClosed = 13,
    // List filter: every state.
    FMTradeStateAny = 99,
};

enum FMBusinessOrderType : int {
    FMBusinessOrderTypeRecharge = 1,
    // Card opening.
    FMBusinessOrderTypeIssue = 2,
};

enum FMCardAppType : int {
    // The Shanghai public transport card application.
    FMCardAppTypeSptcc = 1,
    // The Lingnan Tong application.
    FMCardAppTypeLnt = 2,
};

enum FMPayChannel : int {
    // The bank-card payment plugin.
    FMPayChannelUnionPay = 3,
};

// Which kind of order a query by number asks for.
enum FMOrderKind : int {
    FMOrderKindMain = 1,
    FMOrderKindBusiness = 2,
    FMOrderKindPay = 3,
};

enum FMTradeType : int {
    FMTradeTypeUnknown = 0,
    FMTradeTypeBus = 1,
    FMTradeTypeDiscount = 2,
    FMTradeTypeRail = 3,
    FMTradeTypeUnlabeled4 = 4,
    FMTradeTypeMaglev = 5,
    FMTradeTypeOfflineRecharge = 6,
    FMTradeTypeFerry = 7,
    FMTradeTypeTaxi = 8,
    FMTradeTypeExpressway = 9,
    FMTradeTypeParking = 10,
    FMTradeTypeFuelStation = 11,
    FMTradeTypeOnlineRecharge = 12,
    FMTradeTypeOnlinePurchase = 13,
    FMTradeTypeUnlabeled14 = 14,
    FMTradeTypeUnlabeled15 = 15,
};
