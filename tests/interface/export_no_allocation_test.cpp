// No export allocates on the heap: its tables are static, its working lists
// fixed arrays. This file replaces the global allocation functions of the
// whole test binary (every form of operator new and delete) with versions
// that forward to malloc and free and count what happens inside an armed
// window; outside it, gtest and the other tests allocate as usual.
//
// Lazy allocation on a first call would hide behind any earlier call, so the
// calls are counted in a fresh process, where each export's first call is
// the one counted: the test runs itself again as a child, which calls every
// export once, armed, and reports through its exit status.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/capacities.h"
#include "radphys.h"

extern char** environ;

namespace {

// Counting state; atomics keep the compiler from moving the counting across
// the calls, and allocate nothing themselves.
std::atomic<bool> gArmed{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gReleases{0};

void* Allocate(std::size_t size) {
    if (gArmed) ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (gArmed) ++gAllocations;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    if (posix_memalign(&p, align, size == 0 ? align : size) != 0) return nullptr;
    return p;
}

void Release(void* p) {
    if (gArmed && p != nullptr) ++gReleases;
    std::free(p);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// ---- the replaced allocation functions -------------------------------------------

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAlignedOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, a);
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

namespace {

struct Counted {
    long allocations;
    long releases;
    double result;
};

// Runs `call` inside the armed window.
template <typename Call>
Counted Count(Call call) {
    gAllocations = 0;
    gReleases = 0;
    gArmed = true;
    const double result = call();
    gArmed = false;
    return {gAllocations, gReleases, result};
}

// The counters see allocations of every form and nothing outside the window.
TEST(ExportNoAllocation, CountersSeeEveryFormOfAllocation) {
    static void* volatile sink;
    const Counted plain = Count([] {
        sink = ::operator new(24);
        ::operator delete(sink);
        sink = ::operator new[](24, std::nothrow);
        ::operator delete[](sink);
        sink = ::operator new(64, std::align_val_t{64});
        ::operator delete(sink, std::align_val_t{64});
        std::vector<double> v(100);
        sink = v.data();
        return 0.0;
    });
    EXPECT_EQ(plain.allocations, 4);
    EXPECT_EQ(plain.releases, 4);
    std::string outside(1000, 'x');  // not armed: not counted
    EXPECT_EQ(Count([] { return 0.0; }).allocations, 0);
}

// ---- the calls counted ---------------------------------------------------------------

constexpr int32_t kTableCells = radphys::kDecayTableRows * radphys::kDecayTableColumns;
constexpr int32_t kSortCount = radphys::kMaxWorkListLines;
constexpr int32_t kBuildupDimension = radphys::kMaxBuildupDimension;

// The host's arrays, static like the library's own storage.
double gTable[kTableCells];
double gEnergies[radphys::kLineListSize];
double gYields[radphys::kLineListSize];
double gValues[kSortCount + 1];
double gOrdered[kSortCount + 1];
int32_t gIndex[kSortCount + 1];
int32_t gRunStarts[kSortCount + 1];
int32_t gRunPositions[kSortCount + 1];
double gBuildup[kBuildupDimension * radphys::kBuildupHostStride + kBuildupDimension + 1];
double gTaylor[4][radphys::kTaylorRows];

void PrepareHostArrays() {
    uint32_t seed = 12345;
    for (int32_t k = 1; k <= kSortCount; ++k) {
        seed = seed * 1664525u + 1013904223u;
        gValues[k] = static_cast<double>(seed % 997);  // many equal values
    }
    // A build-up table of the largest size: energies 10 keV .. 5 MeV, depths
    // 500 .. 1 mean free paths, factors growing with depth.
    for (int32_t j = 1; j <= kBuildupDimension; ++j) gBuildup[j] = 1e4 * j;
    for (int32_t i = 1; i <= kBuildupDimension; ++i) {
        const int32_t depth = kBuildupDimension + 1 - i;
        gBuildup[i * radphys::kBuildupHostStride] = depth;
        for (int32_t j = 1; j <= kBuildupDimension; ++j)
            gBuildup[i * radphys::kBuildupHostStride + j] = 1.0 + 0.1 * depth + 0.001 * j;
    }
    for (int32_t t = 0; t < 4; ++t)
        for (int32_t r = 0; r < radphys::kTaylorRows; ++r) gTaylor[t][r] = t + 0.5 * r;
    gTaylor[0][0] = radphys::kTaylorRows - 2;  // m: rows 0..500
    gTaylor[1][0] = radphys::kTaylorSlots - 1;  // the last slot
}

// Decay of 1 g of U-238 over 1e9 years in 1000 points, in one output mode.
double DecayUranium(int32_t mode) {
    return DECAY(gTable, 92, 238, 0, 1.0, 3.15e7, 3.15e16, radphys::kMaxTimePoints, mode);
}

struct ExportCall {
    const char* name;
    double (*call)();
    bool (*plausible)(double result);
};

bool Positive(double r) { return r > 0.0; }
bool Zero(double r) { return r == 0.0; }
bool Version(double r) { return r == 101.0; }
bool TooManyLines(double r) { return r == -16.0; }
bool GridChanged(double r) { return r == -6.0; }

// One representative call of every export (the first call of each in the
// process), in an order where each finds the state it needs.
const ExportCall kCalls[] = {
    {"GETVERSION", [] { return double(GETVERSION()); }, Version},
    {"GETENERGYMIN", [] { return double(GETENERGYMIN()); }, Zero},
    {"SETENERGYMIN", [] { return double(SETENERGYMIN(0)); }, Zero},
    {"HALFLIFE", [] { return HALFLIFE(27, 60, 0); }, Positive},
    {"GETBEQ", [] { return GETBEQ(27, 60, 0, 1.0); }, Positive},
    {"GETMASS", [] { return GETMASS(27, 60, 0, 1e9); }, Positive},
    {"GETTOXIC", [] { return GETTOXIC(27, 60, 0, 1.0); }, Positive},
    {"GETIDXTAB", [] { return double(MathFuncs::MyMathFuncs::GETIDXTAB(gValues, gIndex, kSortCount)); }, Zero},
    {"LISTCONSOL",
     [] {
         for (int32_t k = 1; k <= kSortCount; ++k) gOrdered[k] = gValues[gIndex[k]];
         return double(MathFuncs::MyMathFuncs::LISTCONSOL(gOrdered, gRunStarts, gRunPositions, kSortCount));
     },
     Positive},
    {"GETGAMMA of Bi-214", [] { return double(GETGAMMA(gEnergies, gYields, 83, 214, 0)); }, Positive},
    {"GETXRAYS of Co-60", [] { return double(GETXRAYS(gEnergies, gYields, 27, 60, 0)); }, Positive},
    {"GETPHOTONS of Bi-214", [] { return double(GETPHOTONS(gEnergies, gYields, 83, 214, 0)); }, Positive},
    {"GETDOSE", [] { return GETDOSE(27, 60, 0); }, Positive},
    {"GETSV", [] { return GETSV(55, 137, 0, 1e9) + GETSV(56, 137, 1, 1e9); }, Positive},
    {"GETMCNPWT", [] { return GETMCNPWT(83, 214, 0); }, Positive},
    {"GETELEM_ATTEN", [] { return GETELEM_ATTEN(82, 88004.5); }, Positive},
    {"GETELEM_ATTEN_ENG", [] { return GETELEM_ATTEN_ENG(150, 1.25e6); }, Positive},
    {"GETMAT_ATTEN",
     [] {
         const int32_t rows[2] = {1, 8};
         const double energies[3] = {6.6e5, 6.6e5, 0.0}, weights[2] = {0.111894, 0.888106};
         return GETMAT_ATTEN(rows, energies, weights);
     },
     Positive},
    {"GETMAT_ATTEN_ENG",
     [] {
         int32_t rows[2] = {1, 8};
         double energies[3] = {6.6e5, 6.6e5, 0.0}, weights[2] = {0.111894, 0.888106};
         return MathFuncs::MyMathFuncs::GETMAT_ATTEN_ENG(rows, energies, weights);
     },
     Positive},
    {"GETABSORB", [] { return GETABSORB(6.6e5) + GETABSORB(500.0); }, Positive},
    {"GETEXPOSURE", [] { return GETEXPOSURE(6.6e5) + GETEXPOSURE(500.0); }, Positive},
    {"LOAD_SHIELD",
     [] {
         // An ordinary-concrete-like mixture by mass fraction.
         const double a[7] = {2.3, 1.0, 8.0, 11.0, 13.0, 14.0, 0.0};
         const double b[6] = {20.0, 0.01, 0.53, 0.03, 0.04, 0.39};
         return double(LOAD_SHIELD(a, b));
     },
     Positive},
    {"PHOTONATTEN", [] { return MathFuncs::MyMathFuncs::PHOTONATTEN(6.6e5); }, Positive},
    {"PHOTONENGABS", [] { return MathFuncs::MyMathFuncs::PHOTONENGABS(6.6e5); }, Positive},
    {"GETMFP", [] { return MathFuncs::MyMathFuncs::GETMFP(6.6e5); }, Positive},
    {"GETATTEN", [] { return GETATTEN(56, 137, 1); }, Positive},
    {"LOAD_BUILDUPT", [] { return double(LOAD_BUILDUPT(gBuildup, kBuildupDimension, kBuildupDimension)); }, Zero},
    {"GETBUILDUP", [] { return GETBUILDUP(6.6e5, 3.7); }, Positive},
    {"LOAD_TAYLORS",
     [] { return double(MathFuncs::MyMathFuncs::LOAD_TAYLORS(gTaylor[0], gTaylor[1], gTaylor[2], gTaylor[3])); },
     Zero},
    {"RESETMEM", [] { return double(RESETMEM()); }, Zero},
    {"DECAY of U-238, mode 1", [] { return double(DecayUranium(1)); }, Positive},
    {"GETGAMMA of the inventory", [] { return double(GETGAMMA(gEnergies, gYields, 0, 0, 0)); }, Positive},
    {"GETPHOTONS of the inventory (more than 999 lines)", [] { return double(GETPHOTONS(gEnergies, gYields, 0, 0, 0)); },
     TooManyLines},
    {"DECAY with another grid", [] { return double(DecayUranium(2)); }, GridChanged},
    {"DECAY of U-238, mode 2", [] { return double(DecayUranium(2)); }, Positive},
    {"DECAY of U-238, mode 4", [] { return double(RESETMEM() + DecayUranium(4)); }, Positive},
    {"DECAY of U-238, mode 3", [] { return double(RESETMEM() + DecayUranium(3)); }, Positive},
    {"DECAY of a mixture, mode 1",
     [] {
         RESETMEM();
         double columns = 0.0;
         for (int32_t a : {235, 238}) columns = DECAY(gTable, 92, a, 0, 1.0, 0.0, 3.15e16, 200, 1);
         columns = DECAY(gTable, 55, 137, 0, 1.0, 0.0, 3.15e16, 200, 1);
         return columns;
     },
     Positive},
    {"GETPHOTONS of a small inventory",
     [] {
         RESETMEM();
         DECAY(gTable, 55, 137, 0, 1.0, 0.0, 3.15e8, 10, 1);
         DECAY(gTable, 27, 60, 0, 1.0, 0.0, 3.15e8, 10, 1);
         return double(GETPHOTONS(gEnergies, gYields, 0, 0, 0));
     },
     Positive},
};

// The child's part: every call above, counted from the first call of each
// export in this process.
void CountEveryExportCall() {
    PrepareHostArrays();
    for (const ExportCall& c : kCalls) {
        const Counted counted = Count(c.call);
        EXPECT_EQ(counted.allocations, 0) << c.name << " allocated";
        EXPECT_EQ(counted.releases, 0) << c.name << " released memory";
        EXPECT_TRUE(c.plausible(counted.result)) << c.name << " returned " << counted.result
                                                 << ": not the path meant to be counted";
    }
}

constexpr char kChildVariable[] = "RADPHYS_NO_ALLOCATION_CHILD";
constexpr int kChildClean = 86;  // the child ran the calls and found nothing

// Runs this test again in a fresh process. Sharding and result-file settings
// are not passed on: the child runs this one test and reports by its status.
int RunChild() {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("GTEST_", 0) == 0) continue;
        environment.push_back(entry);
    }
    environment.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=ExportNoAllocation.EveryExportFromItsFirstCall";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExportNoAllocation, EveryExportFromItsFirstCall) {
    if (std::getenv(kChildVariable) == nullptr) {
        EXPECT_EQ(RunChild(), kChildClean) << "the child process found allocations (its output is above)";
        return;
    }
    CountEveryExportCall();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : kChildClean);
}

}  // namespace
