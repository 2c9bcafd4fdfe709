// A C++ host of an installed radphys: besides the plain C names it reaches the
// members of MathFuncs::MyMathFuncs, which the library exports under their
// mangled C++ names, through the same header.
#include <cmath>
#include <cstdio>

#include <radphys.h>

int main() {
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };

    // Index sort, arrays indexed from 1: (3, 1, 2) lists in the order 2, 3, 1.
    double values[4] = {0.0, 3.0, 1.0, 2.0};
    int32_t index[4] = {-7, 0, 0, 0};
    check(MathFuncs::MyMathFuncs::GETIDXTAB(values, index, 3) == 0, "GETIDXTAB returns 0");
    check(index[0] == -7 && index[1] == 2 && index[2] == 3 && index[3] == 1,
          "GETIDXTAB gives (2, 3, 1) and leaves element 0 alone");

    // Runs of equal neighbours in (1, 1, 2): two runs, starting at 1 and 3.
    double ordered[4] = {0.0, 1.0, 1.0, 2.0};
    int32_t starts[4] = {}, positions[4] = {};
    check(MathFuncs::MyMathFuncs::LISTCONSOL(ordered, starts, positions, 3) == 2, "LISTCONSOL finds 2 runs");
    check(starts[1] == 1 && starts[2] == 3 && positions[2] == 1, "LISTCONSOL run starts and positions");

    double t = HALFLIFE(27, 60, 0);
    check(std::fabs(t - 1.663442e8) < 1e-6 * 1.663442e8, "HALFLIFE of Co-60 is 1.663442e8 s");

    if (failures) return 1;
    std::printf("radphys C++ consumer: ok\n");
    return 0;
}
