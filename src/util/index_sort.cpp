#include "util/index_sort.h"

#include <utility>

#include "base/capacities.h"

namespace radphys {

namespace {

// Ranges this short are finished by straight insertion (hi - lo < 7).
constexpr int32_t kInsertionSpan = 7;

struct PendingRange {
    int32_t lo;
    int32_t hi;
};

// Straight insertion of index[lo..hi] by value; stable for equal values.
void InsertionSort(const double* v, int32_t* x, int32_t lo, int32_t hi) {
    for (int32_t j = lo + 1; j <= hi; ++j) {
        const int32_t t = x[j];
        const double key = v[t];
        int32_t i = j - 1;
        while (i >= lo && key < v[x[i]]) {
            x[i + 1] = x[i];
            --i;
        }
        x[i + 1] = t;
    }
}

}  // namespace

int32_t IndexSortWithStack(const double* v, int32_t* x, int32_t n, int32_t stackPairs) {
    if (stackPairs > kSortStackPairs) stackPairs = kSortStackPairs;
    PendingRange stack[kSortStackPairs];
    int32_t pending = 0;

    for (int32_t i = 1; i <= n; ++i) x[i] = i;
    // Nothing to order; this also keeps hi - lo below from overflowing for a
    // count near INT32_MIN.
    if (n < 2) return kIndexSortDone;
    int32_t lo = 1;
    int32_t hi = n;
    for (;;) {
        if (hi - lo < kInsertionSpan) {
            InsertionSort(v, x, lo, hi);
            if (pending == 0) return kIndexSortDone;
            --pending;
            lo = stack[pending].lo;
            hi = stack[pending].hi;
            continue;
        }
        // Median of three: the middle element goes to lo + 1, then lo, lo + 1
        // and hi are ordered so that v[x[lo]] <= pivot <= v[x[hi]]; these two
        // ends stop the scans below without bounds checks.
        const int32_t m = lo + (hi - lo) / 2;  // (lo + hi) / 2 without overflow
        std::swap(x[m], x[lo + 1]);
        if (v[x[hi]] < v[x[lo]]) std::swap(x[lo], x[hi]);
        if (v[x[hi]] < v[x[lo + 1]]) std::swap(x[lo + 1], x[hi]);
        if (v[x[lo + 1]] < v[x[lo]]) std::swap(x[lo], x[lo + 1]);
        int32_t i = lo + 1;
        int32_t j = hi;
        const int32_t t = x[lo + 1];
        const double p = v[t];
        for (;;) {
            do ++i; while (v[x[i]] < p);
            do --j; while (v[x[j]] > p);
            if (j < i) break;
            std::swap(x[i], x[j]);
        }
        x[lo + 1] = x[j];
        x[j] = t;
        if (pending >= stackPairs) return kIndexSortStackExhausted;
        // Push the longer part, go on with the shorter.
        if (hi - i + 1 >= j - lo) {
            stack[pending++] = {i, hi};
            hi = j - 1;
        } else {
            stack[pending++] = {lo, j - 1};
            lo = i;
        }
    }
}

int32_t IndexSort(const double* values, int32_t* index, int32_t n) {
    return IndexSortWithStack(values, index, n, kSortStackPairs);
}

}  // namespace radphys
