// Numbers written as text in data files and on command lines, read whole: blanks around the
// number aside, the text must be the number and nothing more, so "32abc", "32.9" (for a whole
// number) and "" are no numbers rather than 32, 32 and 0.
#pragma once

namespace kxNumberText {

// An optional sign and decimal digits. Past the range of a long long the value is its nearest
// end, so that a range check refuses it on the right side.
bool parse_whole(const char* text, long long& out);
// A decimal: an optional sign, digits with at most one decimal point and a digit on one side of
// it at least, then optionally an exponent ('e' or 'E', an optional sign, digits). Past a
// double's range the value is an infinity of its sign; words (inf, nan) and hexadecimal are no
// numbers.
bool parse_decimal(const char* text, double& out);
// The same decimal in thousandths, truncated toward zero as kxFixed keeps a number ("1.0059"
// is 1005), taken from the digits themselves; past a long long its nearest end.
bool parse_thousandths(const char* text, long long& out);

}  // namespace kxNumberText
