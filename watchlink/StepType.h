#pragma once

#include <QtGlobal>

// The kind of a step record, stored unchanged with the record and read by
// the day parsing. V2 records carry any 16-bit value; the named ones are
// those the app knows.
enum StepType : qint16 {
    StepTypeWalk = 1,
    StepTypeRest = 2,
    StepTypeRestAlt = 9,   // treated like StepTypeRest
    StepTypeWalkAlt = 10,  // treated like StepTypeWalk
    StepTypeRun = 11,
    StepTypeSkipped = 12,  // neither walking nor running
};
