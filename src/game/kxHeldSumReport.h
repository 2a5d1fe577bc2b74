// Where the line about a sum of the progress held at the ends of an int goes while someone else
// acts on the progress: the script runner names its script before the text.
#pragma once

#include <string>

class kxHeldSumReport {
public:
    // text: "<word> <what> <sum> lies outside -2147483648 to 2147483647, <end> used"
    virtual void report_held_sum(const char* word, const char* what, const std::string& text) = 0;

protected:
    ~kxHeldSumReport() = default;
};
