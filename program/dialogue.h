// The dialogue: four questions, four integer answers kept in 16 bits.
#pragma once

#include "program/answers.h"

namespace randtable {

// Asks for the count, the count per line, the lower and the upper limit, in this order.
Answers Dialogue();

}  // namespace randtable
