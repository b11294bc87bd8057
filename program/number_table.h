// The number table: total random integers from lower to upper, 4 columns each.
#pragma once

namespace randtable {

// Seeds the generator, then writes the table on Output with a line end after every line-th.
void NumberTable();

}  // namespace randtable
