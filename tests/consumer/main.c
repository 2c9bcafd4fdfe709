/* A plain C host of an installed radphys: links libradphys.so through the
 * CMake package or pkg-config and checks a few exports against values worked
 * out independently. Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>

#include <radphys.h>

#if !defined(RADPHYS_VERSION) || RADPHYS_VERSION != 101
#error "radphys.h should say RADPHYS_VERSION 101"
#endif

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    check(GETVERSION() == 101, "GETVERSION is 101");
    check(GETVERSION() == RADPHYS_VERSION, "the library loaded is the header's version");

    /* The cut-off is library state: set, read back, restore. */
    check(SETENERGYMIN(1500) == 0, "SETENERGYMIN returns 0");
    check(GETENERGYMIN() == 1500, "GETENERGYMIN reads the cut-off back");
    SETENERGYMIN(0);

    /* Co-60: T1/2 = 1.663442e8 s in the ENDF/B-VIII.1 decay file (1925.28 d). */
    double t = HALFLIFE(27, 60, 0);
    check(fabs(t - 1.663442e8) < 1e-6 * 1.663442e8, "HALFLIFE of Co-60 is 1.663442e8 s");
    check(HALFLIFE(27, 60, 3) == -2.0, "HALFLIFE rejects isomer 3 with -2");

    /* 1 g of Cs-137: ln2 / T1/2 * N_A / M with T1/2 = 9.492526e8 s and
     * M = 135.731 * 1.00866491595 u from the ENDF file: 3.2119e12 Bq. */
    double activity = GETBEQ(55, 137, 0, 1.0);
    check(fabs(activity / 3.2119e12 - 1.0) < 1e-3, "GETBEQ of 1 g of Cs-137 is 3.2119e12 Bq");

    if (failures) return 1;
    printf("radphys C consumer: version %d, Co-60 half-life %.7g s: ok\n", (int)GETVERSION(), t);
    return 0;
}
