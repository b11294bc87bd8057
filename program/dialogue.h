// The dialogue: four questions, four integer answers kept in 16 bits.
#pragma once

namespace randtable {

// Asks for total, line, lower and upper, in this order.
void Dialogue();

}  // namespace randtable
