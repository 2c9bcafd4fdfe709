/*
 * Computes one nuclide's dose-rate constant with a given energy cut in eV and hands back three
 * values plus the name of its main daughter.
 */
#include "host_c_api_dose_constant.h"

#include <stdexcept>

#include "c_api_guard.h"
#include "dose_constant.h"

using namespace radphys::host;

int32_t rphost_dose_constant(int32_t z, int32_t a, int32_t i, double cut_ev, double* values, char* daughter,
                             int32_t daughter_capacity, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib) {
            WriteText("no library bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        if (!values) throw std::invalid_argument("no place for the values");
        const DoseConstant d = DoseRateConstant(*lib, {z, a, i}, cut_ev);
        // values needs three slots: the constant with the cut, the constant over all lines, and
        // the daughters' value.
        values[0] = d.withCut;
        values[1] = d.allLines;
        values[2] = d.daughters;
        WriteText(d.mainDaughter, daughter, daughter_capacity);
        return RPHOST_OK;
    });
}
