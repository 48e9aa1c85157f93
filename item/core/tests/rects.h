// Rectangles compared and printed in test expectations.
#pragma once
#include <windows.h>
#include <ostream>

// Lets test assertions compare two RECTs edge by edge and print them as {left, top, right, bottom}
// when an expectation fails.
inline bool operator==(const RECT& one, const RECT& other)
{
    return one.left == other.left && one.top == other.top && one.right == other.right && one.bottom == other.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect)
{
    return out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}
