#include "foundation/kxNumberText.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool is_number_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_number_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal's parts: the text without the blanks around it, its sign, its digits without the
// point, how many of them stand before the point, and the exponent (held within +-100000).
struct kxDecimalParts {
    std::string text;
    bool negative = false;
    std::string digits;
    long long before_point = 0;
    long long exponent = 0;
};

// False when the text is no decimal (or, with whole set, no whole number).
bool scan_number(const char* text, bool whole, kxDecimalParts& parts) {
    if (!text) return false;
    while (is_number_blank(*text)) ++text;
    const char* end = text;
    while (*end) ++end;
    while (end > text && is_number_blank(end[-1])) --end;
    parts.text.assign(text, static_cast<size_t>(end - text));
    const char* p = parts.text.c_str();
    if (*p == '+' || *p == '-') parts.negative = *p++ == '-';
    while (is_number_digit(*p)) parts.digits += *p++;
    parts.before_point = static_cast<long long>(parts.digits.size());
    if (!whole && *p == '.') {
        ++p;
        while (is_number_digit(*p)) parts.digits += *p++;
    }
    if (parts.digits.empty()) return false;
    if (!whole && (*p == 'e' || *p == 'E')) {
        ++p;
        bool minus = false;
        if (*p == '+' || *p == '-') minus = *p++ == '-';
        if (!is_number_digit(*p)) return false;
        for (; is_number_digit(*p); ++p)
            if (parts.exponent < 100000) parts.exponent = parts.exponent * 10 + (*p - '0');
        if (minus) parts.exponent = -parts.exponent;
    }
    return *p == 0;
}

}  // namespace

namespace kxNumberText {

bool parse_whole(const char* text, long long& out) {
    kxDecimalParts parts;
    if (!scan_number(text, true, parts)) return false;
    out = std::strtoll(parts.text.c_str(), nullptr, 10);  // saturates at either end
    return true;
}

bool parse_decimal(const char* text, double& out) {
    kxDecimalParts parts;
    if (!scan_number(text, false, parts)) return false;
    out = std::strtod(parts.text.c_str(), nullptr);  // an infinity past the range, 0 below it
    return true;
}

bool parse_thousandths(const char* text, long long& out) {
    kxDecimalParts parts;
    if (!scan_number(text, false, parts)) return false;
    // the digits that stand before the point once the number is multiplied by 1000
    const long long keep = parts.before_point + parts.exponent + 3;
    unsigned long long value = 0;
    bool past = false;
    for (long long i = 0; i < keep && !past; ++i) {
        // past the digits only zeros follow, which leave 0 as it is
        if (value == 0 && i >= static_cast<long long>(parts.digits.size())) break;
        const unsigned digit = i < static_cast<long long>(parts.digits.size()) ? parts.digits[i] - '0' : 0;
        past = value > (ULLONG_MAX - digit) / 10;
        value = value * 10 + digit;
    }
    const unsigned long long most = parts.negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (past || value > most) value = most;
    out = parts.negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
    return true;
}

}  // namespace kxNumberText
