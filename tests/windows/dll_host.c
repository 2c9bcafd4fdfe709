/*
 * A Windows host of radphys.dll, as the hosts that bind it by name see it:
 * it loads the DLL given on the command line with LoadLibrary, binds all 31
 * exports by their exact names with GetProcAddress (the 24 plain names and
 * the seven Microsoft-decorated MathFuncs::MyMathFuncs members), calls each
 * one with known arguments and compares the results with values worked out
 * from the compiled-in data or by hand. On 32-bit Windows it also checks the
 * calling conventions by watching the stack pointer across a call: a
 * __stdcall export removes its own arguments, a __cdecl member leaves them
 * to the caller. It is also linked with the DLL's import library through the
 * library's header, as a C host built against radphys.h is, and checks that
 * both ways reach the same functions.
 *
 * Prints one line per check and exits 0 only when every check passed.
 */
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "radphys.h"

/* The plain exports' convention, as the library's header declares it. */
#define PLAIN RADPHYS_CALL

typedef int32_t(PLAIN* IntOfVoid)(void);
typedef int32_t(PLAIN* IntOfInt)(int32_t);
typedef double(PLAIN* DoubleOfZai)(int32_t, int32_t, int32_t);
typedef double(PLAIN* DoubleOfZaiX)(int32_t, int32_t, int32_t, double);
typedef int32_t(PLAIN* DecayFn)(double*, int32_t, int32_t, int32_t, double, double, double, int32_t, int32_t);
typedef int32_t(PLAIN* LinesFn)(double*, double*, int32_t, int32_t, int32_t);
typedef double(PLAIN* DoubleOfRowEnergy)(int32_t, double);
typedef double(PLAIN* MixtureFn)(const int32_t*, const double*, const double*);
typedef double(PLAIN* DoubleOfDouble)(double);
typedef int32_t(PLAIN* LoadShieldFn)(const double*, const double*);
typedef int32_t(PLAIN* LoadBuildupFn)(const double*, int32_t, int32_t);
typedef double(PLAIN* BuildupFn)(double, double);

typedef int32_t(__cdecl* IndexSortFn)(double*, int32_t*, int32_t);
typedef int32_t(__cdecl* RunsFn)(double*, int32_t*, int32_t*, int32_t);
typedef double(__cdecl* MemberMixtureFn)(int32_t*, double*, double*);
typedef double(__cdecl* MemberOfEnergyFn)(double);
typedef int32_t(__cdecl* TaylorsFn)(double*, double*, double*, double*);

#if defined(_WIN64)
#define MEMBER_NAME(name, args32, args64) "?" name "@MyMathFuncs@MathFuncs@@" args64 "@Z"
#else
#define MEMBER_NAME(name, args32, args64) "?" name "@MyMathFuncs@MathFuncs@@" args32 "@Z"
#endif

static int failures = 0;
static int passes = 0;

static void Check(int ok, const char* what) {
    printf("%s  %s\n", ok ? "ok  " : "FAIL", what);
    if (ok) ++passes; else ++failures;
}

static int Near(double value, double expected, double relative) {
    return fabs(value - expected) <= relative * fabs(expected);
}

static void CheckNear(double value, double expected, double relative, const char* what) {
    char line[256];
    snprintf(line, sizeof line, "%s: %.17g (expected %.17g)", what, value, expected);
    Check(Near(value, expected, relative), line);
}

static HMODULE library;

/* GetProcAddress's result as the generic function pointer that C casts to
 * any function type without complaint. */
typedef void (*AnyFunction)(void);

static AnyFunction Bind(const char* name) {
    AnyFunction f = (AnyFunction)GetProcAddress(library, name);
    if (f == NULL) {
        printf("FAIL  export not found: %s\n", name);
        ++failures;
    }
    return f;
}

#if defined(__i386__)
/* Calls `fn` with `count` 32-bit argument words pushed right to left and
 * returns how far the stack pointer moved across the call: 0 when the callee
 * removed its arguments (__stdcall), -4 x count when it left them
 * (__cdecl). A double result left on the x87 stack is popped. */
static long StackShiftOfCall(AnyFunction fn, const uint32_t* words, int count, int returnsDouble) {
    long shift;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "movl %[count], %%ecx\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%[words],%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%[fn]\n\t"
        "cmpl $0, %[dbl]\n\t"
        "je 3f\n\t"
        "fstp %%st(0)\n\t"
        "3:\n\t"
        "movl %%esp, %%eax\n\t"
        "subl %%esi, %%eax\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(shift)
        : [fn] "r"(fn), [words] "r"(words), [count] "m"(count), [dbl] "m"(returnsDouble)
        : "ecx", "edx", "esi", "memory", "cc");
    return shift;
}

static void CheckConvention(const char* name, const uint32_t* words, int count, int returnsDouble, int calleeCleans) {
    char line[256];
    const long shift = StackShiftOfCall(Bind(name), words, count, returnsDouble);
    const long expected = calleeCleans ? 0 : -4L * count;
    snprintf(line, sizeof line, "%s %s its %d argument words (stack moved %ld bytes)", name,
             calleeCleans ? "removes" : "leaves the caller", count, shift);
    Check(shift == expected, line);
}

static void CheckConventions(void) {
    static double values[4] = {0, 3, 1, 2};
    static int32_t index[4];
    static double energy = 1.0e6;
    uint32_t words[8];
    /* SETENERGYMIN(0): one word. */
    words[0] = 0;
    CheckConvention("SETENERGYMIN", words, 1, 0, 1);
    /* HALFLIFE(27, 60, 0): three words, double result. */
    words[0] = 27, words[1] = 60, words[2] = 0;
    CheckConvention("HALFLIFE", words, 3, 1, 1);
    /* GETELEM_ATTEN(82, 1 MeV): an int and a double, five words in all. */
    words[0] = 82;
    memcpy(&words[1], &energy, sizeof energy);
    CheckConvention("GETELEM_ATTEN", words, 3, 1, 1);
    /* The members are __cdecl: GETIDXTAB(values, index, 3). */
    words[0] = (uint32_t)(uintptr_t)values, words[1] = (uint32_t)(uintptr_t)index, words[2] = 3;
    CheckConvention(MEMBER_NAME("GETIDXTAB", "SAHPANPAHH", "SAHPEANPEAHH"), words, 3, 0, 0);
    memcpy(&words[0], &energy, sizeof energy);
    CheckConvention(MEMBER_NAME("GETMFP", "SANN", "SANN"), words, 2, 1, 0);
}
#endif

/* The plain exports as a host compiled against the header calls them: bound
 * at load through the import library (on 32-bit Windows by the compiler's
 * NAME@bytes symbols). */
static void CheckHeaderBinding(void) {
    Check(GETVERSION() == 101, "GETVERSION through the header and import library");
    CheckNear(HALFLIFE(27, 60, 0), 166344200.0, 1e-12, "HALFLIFE of Co-60 through the header");
    Check((AnyFunction)GETVERSION == Bind("GETVERSION") && (AnyFunction)DECAY == Bind("DECAY"),
          "the import library and GetProcAddress reach the same functions");
}

/* The host's decay table, 1001 rows of 301 doubles. */
static double decayTable[1001 * 301];

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "radphys.dll";
    library = LoadLibraryA(path);
    if (library == NULL) {
        printf("FAIL  LoadLibrary(%s) failed, error %lu\n", path, (unsigned long)GetLastError());
        return 1;
    }
    printf("loaded %s (%d-bit host)\n", path, (int)(8 * sizeof(void*)));

    IntOfInt SETENERGYMIN = (IntOfInt)Bind("SETENERGYMIN");
    IntOfVoid GETENERGYMIN = (IntOfVoid)Bind("GETENERGYMIN");
    IntOfVoid GETVERSION = (IntOfVoid)Bind("GETVERSION");
    DoubleOfZai HALFLIFE = (DoubleOfZai)Bind("HALFLIFE");
    DoubleOfZaiX GETBEQ = (DoubleOfZaiX)Bind("GETBEQ");
    DoubleOfZaiX GETMASS = (DoubleOfZaiX)Bind("GETMASS");
    DoubleOfZaiX GETTOXIC = (DoubleOfZaiX)Bind("GETTOXIC");
    DecayFn DECAY = (DecayFn)Bind("DECAY");
    IntOfVoid RESETMEM = (IntOfVoid)Bind("RESETMEM");
    LinesFn GETGAMMA = (LinesFn)Bind("GETGAMMA");
    LinesFn GETXRAYS = (LinesFn)Bind("GETXRAYS");
    LinesFn GETPHOTONS = (LinesFn)Bind("GETPHOTONS");
    DoubleOfZai GETDOSE = (DoubleOfZai)Bind("GETDOSE");
    DoubleOfZaiX GETSV = (DoubleOfZaiX)Bind("GETSV");
    DoubleOfZai GETMCNPWT = (DoubleOfZai)Bind("GETMCNPWT");
    DoubleOfRowEnergy GETELEM_ATTEN = (DoubleOfRowEnergy)Bind("GETELEM_ATTEN");
    DoubleOfRowEnergy GETELEM_ATTEN_ENG = (DoubleOfRowEnergy)Bind("GETELEM_ATTEN_ENG");
    MixtureFn GETMAT_ATTEN = (MixtureFn)Bind("GETMAT_ATTEN");
    DoubleOfDouble GETABSORB = (DoubleOfDouble)Bind("GETABSORB");
    DoubleOfDouble GETEXPOSURE = (DoubleOfDouble)Bind("GETEXPOSURE");
    LoadShieldFn LOAD_SHIELD = (LoadShieldFn)Bind("LOAD_SHIELD");
    DoubleOfZai GETATTEN = (DoubleOfZai)Bind("GETATTEN");
    LoadBuildupFn LOAD_BUILDUPT = (LoadBuildupFn)Bind("LOAD_BUILDUPT");
    BuildupFn GETBUILDUP = (BuildupFn)Bind("GETBUILDUP");
    IndexSortFn GETIDXTAB = (IndexSortFn)Bind(MEMBER_NAME("GETIDXTAB", "SAHPANPAHH", "SAHPEANPEAHH"));
    RunsFn LISTCONSOL = (RunsFn)Bind(MEMBER_NAME("LISTCONSOL", "SAHPANPAH1H", "SAHPEANPEAH1H"));
    MemberMixtureFn GETMAT_ATTEN_ENG =
        (MemberMixtureFn)Bind(MEMBER_NAME("GETMAT_ATTEN_ENG", "SANPAHPAN1", "SANPEAHPEAN1"));
    MemberOfEnergyFn PHOTONATTEN = (MemberOfEnergyFn)Bind(MEMBER_NAME("PHOTONATTEN", "SANN", "SANN"));
    MemberOfEnergyFn PHOTONENGABS = (MemberOfEnergyFn)Bind(MEMBER_NAME("PHOTONENGABS", "SANN", "SANN"));
    MemberOfEnergyFn GETMFP = (MemberOfEnergyFn)Bind(MEMBER_NAME("GETMFP", "SANN", "SANN"));
    TaylorsFn LOAD_TAYLORS = (TaylorsFn)Bind(MEMBER_NAME("LOAD_TAYLORS", "SAHPAN000", "SAHPEAN000"));
    if (failures > 0) {
        printf("FAIL  %d exports could not be bound\n", failures);
        return 1;
    }
    printf("ok    all 31 exports bound by name\n");
    CheckHeaderBinding();

#if defined(__i386__)
    CheckConventions();
#endif

    /* ---- frame and settings: the state at load, then the cut-off. */
    Check(GETENERGYMIN() == 0, "GETENERGYMIN is 0 at load");
    Check(GETVERSION() == 101, "GETVERSION is 101");
    Check(SETENERGYMIN(-5) == 0 && GETENERGYMIN() == 0, "SETENERGYMIN(-5) stores 0");

    /* ---- nuclide constants. Co-60 in the data set: atomic mass
     * 59.93382029423641 u, decay constant 4.166945288784325e-9 /s, ingestion
     * coefficient 3.4e-9 Sv/Bq; the evaluated half-life is 166344200 s. */
    const double atomGramsCo60 = 59.93382029423641 * 1.660540187e-24;
    const double activityOfGramCo60 = 4.166945288784325e-9 / atomGramsCo60;
    CheckNear(HALFLIFE(27, 60, 0), 166344200.0, 1e-12, "Co-60 half-life in s");
    CheckNear(GETBEQ(27, 60, 0, 1.0), activityOfGramCo60, 1e-12, "activity of 1 g Co-60");
    CheckNear(GETMASS(27, 60, 0, activityOfGramCo60), 1.0, 1e-12, "mass of that activity");
    CheckNear(GETTOXIC(27, 60, 0, 1.0), activityOfGramCo60 * 3.4e-9, 1e-12, "ingestion dose of 1 g Co-60");
    Check(HALFLIFE(111, 60, 0) == -2.0, "HALFLIFE refuses Z = 111 with -2");

    /* ---- a Cs-137 decay over one half-life, masses: the parent decays as
     * exp(-lambda t) with the data set's decay constant 7.302030887317005e-10
     * /s (the data's mean life is the half-life times 1.442695041, a rounded
     * 1/ln 2, so this is 0.5 to 3e-11), and the mass carried down the chain
     * stays 1 g. */
    Check(RESETMEM() == 0, "RESETMEM");
    const double tHalf = 949252600.0; /* the data set's Cs-137 half-life, s */
    const int32_t columns = DECAY(decayTable, 55, 137, 0, 1.0, 0.0, tHalf, 2, 1);
    char line[256];
    snprintf(line, sizeof line, "DECAY(Cs-137, 1 g, 0..T1/2, mass) gives nuclide columns (%d)", columns);
    Check(columns >= 2 && columns <= 300, line);
    if (columns >= 2 && columns <= 300) {
        double total = 0.0;
        int parentColumn = 0;
        for (int c = 1; c <= columns; ++c) {
            total += decayTable[2 * 301 + c];
            if (decayTable[c] == 550137.0) parentColumn = c;
        }
        Check(parentColumn > 0, "Cs-137 (code 550137) has a column");
        Check(decayTable[1 * 301 + 0] == 0.0 && decayTable[2 * 301 + 0] == tHalf, "time column 0, T1/2");
        if (parentColumn > 0) {
            CheckNear(decayTable[1 * 301 + parentColumn], 1.0, 1e-12, "Cs-137 mass at t = 0");
            CheckNear(decayTable[2 * 301 + parentColumn], exp(-7.302030887317005e-10 * tHalf), 1e-12,
                      "Cs-137 mass after one half-life");
        }
        /* Atoms are conserved, not grams: the decayed half became barium
         * (Ba-137 and Ba-137m share one atomic mass in the data set),
         * lighter by 136.90578644241873 u against Cs-137's
         * 136.90709770680945 u. */
        CheckNear(total, 0.5 + 0.5 * 136.90578644241873 / 136.90709770680945, 1e-12,
                  "atoms carried through the chain after one half-life");
    }
    Check(RESETMEM() == 0, "RESETMEM after the decay");

    /* ---- photon lines of Co-60: the data set's 1173228 eV and 1332492 eV
     * lines (yields 0.9985, 0.999826); a cut-off at 1173228 eV drops the
     * first (the comparison is strict). */
    static double energies[1000], yields[1000];
    const int32_t gammaCount = GETGAMMA(energies, yields, 27, 60, 0);
    int found1173 = 0, found1332 = 0, ascending = 1;
    for (int k = 1; k <= gammaCount; ++k) {
        if (energies[k] == 1173228.0 && yields[k] == 0.9985) found1173 = 1;
        if (energies[k] == 1332492.0 && yields[k] == 0.999826) found1332 = 1;
        if (k > 1 && energies[k] < energies[k - 1]) ascending = 0;
    }
    Check(gammaCount == 6 && found1173 && found1332 && ascending, "Co-60 gamma lines");
    double xrayEnergies[1000], xrayYields[1000];
    const int32_t xrayCount = GETXRAYS(xrayEnergies, xrayYields, 27, 60, 0);
    const int32_t photonCount = GETPHOTONS(energies, yields, 27, 60, 0);
    Check(xrayCount > 0 && photonCount == gammaCount + xrayCount, "GETPHOTONS lists the gamma then the X-ray lines");
    double yieldSum = 0.0;
    for (int k = 1; k <= photonCount; ++k) yieldSum += yields[k];
    CheckNear(GETMCNPWT(27, 60, 0), yieldSum, 1e-12, "GETMCNPWT is the photons per decay");
    const double dose = GETDOSE(27, 60, 0);
    Check(dose > 0.0, "GETDOSE of Co-60 is positive");
    CheckNear(GETSV(27, 60, 0, 1.0e6), dose * 1.0e6, 1e-12, "GETSV of 1 MBq is 1e6 x GETDOSE");
    SETENERGYMIN(1173228);
    Check(GETGAMMA(energies, yields, 27, 60, 0) == 3 && energies[1] == 1332492.0,
          "cut-off 1173228 eV keeps the lines strictly above it");
    SETENERGYMIN(1000000);

    /* ---- interaction coefficients at 1 MeV, a grid point of the NIST
     * tables: lead mu/rho 7.102e-2 and mu_en/rho 3.654e-2 cm2/g, soft tissue
     * mu_en/rho 3.074e-2, dry air 2.789e-2. */
    CheckNear(GETELEM_ATTEN(82, 1.0e6), 7.102e-2, 1e-12, "lead mu/rho at 1 MeV");
    CheckNear(GETELEM_ATTEN_ENG(82, 1.0e6), 3.654e-2, 1e-12, "lead mu_en/rho at 1 MeV");
    CheckNear(GETABSORB(1.0e6), 3.074e-2, 1e-12, "soft tissue mu_en/rho at 1 MeV");
    CheckNear(GETEXPOSURE(1.0e6), 2.789e-2, 1e-12, "dry air mu_en/rho at 1 MeV");
    {
        int32_t rows[2] = {82, 82};
        double at[2] = {1.0e6, 0.0};
        double weights[2] = {0.5, 0.0};
        CheckNear(GETMAT_ATTEN(rows, at, weights), 0.5 * 7.102e-2, 1e-12, "GETMAT_ATTEN of half lead");
        CheckNear(GETMAT_ATTEN_ENG(rows, at, weights), 0.5 * 3.654e-2, 1e-12,
                  "GETMAT_ATTEN_ENG (decorated) of half lead");
    }

    /* ---- a shield of 2 cm lead at 11.35 g/cm3. */
    {
        const double a[3] = {11.35, 82.0, 0.0};
        const double b[3] = {2.0, 1.0, 0.0};
        Check(LOAD_SHIELD(a, b) == 2, "LOAD_SHIELD of one component returns 2");
        CheckNear(PHOTONATTEN(1.0e6), 7.102e-2 * 11.35, 1e-12, "PHOTONATTEN (decorated): mu of lead, 1/cm");
        CheckNear(PHOTONENGABS(1.0e6), 3.654e-2, 1e-12, "PHOTONENGABS (decorated)");
        CheckNear(GETMFP(1.0e6), 7.102e-2 * 11.35 * 2.0, 1e-12, "GETMFP (decorated): 2 cm of lead");
        /* With the cut-off at 1 MeV, Co-60's four lines above it count. */
        const double expected = GETELEM_ATTEN(82, 1173228.0) + GETELEM_ATTEN(82, 1332492.0) +
                                GETELEM_ATTEN(82, 2158570.0) + GETELEM_ATTEN(82, 2505692.0);
        CheckNear(GETATTEN(27, 60, 0), expected, 1e-12, "GETATTEN sums lead's mu/rho over Co-60's lines");
    }
    SETENERGYMIN(0);

    /* ---- a build-up table worked by hand: depths 10, 4, 1 mean free paths,
     * energies 100, 200, 400; ln B linear in energy, B linear in depth. */
    {
        static double table[4 * 501];
        const double e[3] = {100, 200, 400}, d[3] = {10, 4, 1};
        const double f[3][3] = {{20, 40, 30}, {6, 9, 8}, {1.5, 2.0, 1.8}};
        for (int j = 1; j <= 3; ++j) table[j] = e[j - 1];
        for (int i = 1; i <= 3; ++i) {
            table[i * 501] = d[i - 1];
            for (int j = 1; j <= 3; ++j) table[i * 501 + j] = f[i - 1][j - 1];
        }
        Check(LOAD_BUILDUPT(table, 3, 3) == 0, "LOAD_BUILDUPT of a 3 x 3 table");
        CheckNear(GETBUILDUP(200, 4), 9.0, 1e-12, "build-up at a tabulated point");
        CheckNear(GETBUILDUP(150, 7), sqrt(54.0) + (sqrt(800.0) - sqrt(54.0)) * 0.5, 1e-12,
                  "build-up halfway in energy and depth");
        Check(GETBUILDUP(200, 11) == -10.0, "build-up below the table's depth range: -10");
    }

    /* ---- Taylor coefficient sets. */
    {
        double a[4] = {2, 1, 2, 3}, b[4] = {5, 1, 2, 3}, c[4] = {0, 1, 2, 3}, d[4] = {0, 1, 2, 3};
        Check(LOAD_TAYLORS(a, b, c, d) == 0, "LOAD_TAYLORS (decorated) into slot 5");
        b[0] = 101;
        Check(LOAD_TAYLORS(a, b, c, d) == -17, "LOAD_TAYLORS refuses slot 101 with -17");
    }

    /* ---- list utilities through the decorated names. */
    {
        double values[6] = {0, 3.0, 1.0, 2.0, 1.0, 3.0};
        int32_t index[6] = {0};
        Check(GETIDXTAB(values, index, 5) == 0, "GETIDXTAB (decorated) sorts");
        Check(values[index[1]] == 1.0 && values[index[2]] == 1.0 && values[index[3]] == 2.0 &&
                  values[index[4]] == 3.0 && values[index[5]] == 3.0 && index[3] == 3,
              "GETIDXTAB orders 3 1 2 1 3 ascending");
        double ordered[6] = {0, 1.0, 1.0, 2.0, 3.0, 3.0};
        int32_t starts[6] = {0}, positions[6] = {0};
        Check(LISTCONSOL(ordered, starts, positions, 5) == 3 && starts[1] == 1 && starts[2] == 3 &&
                  starts[3] == 4 && positions[2] == 1 && positions[5] == 1,
              "LISTCONSOL (decorated) finds the runs 1 1 | 2 | 3 3");
    }

    printf("%s: %d checks passed, %d failed (%d-bit)\n", failures == 0 ? "PASS" : "FAIL", passes, failures,
           (int)(8 * sizeof(void*)));
    FreeLibrary(library);
    return failures == 0 ? 0 : 1;
}
