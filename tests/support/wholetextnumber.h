#pragma once

#include <string_view>

namespace tessellux::test {

// The slow reference for the program's lenient number reader (model/numberscanner.h): the
// whole text at hand, its number found by looking back and forth, then handed to from_chars.
// "&h", "&o" and "&b" prefixes for other bases, otherwise the longest decimal number after
// leading blanks, else 0.
double wholeTextNumber(std::string_view text);

}  // namespace tessellux::test
