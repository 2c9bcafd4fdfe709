// A model's detectors split into N parts, and the parts' CSVs joined again.
//
// A dose map is a list of independent detectors, so it can be computed in
// pieces on many machines (a Slurm array, Dask workers) and put back
// together. Part K of N is the K-th of N contiguous runs of the detectors in
// the model's own order: detectors [floor((K-1) D / N), floor(K D / N)) of D.
// The runs differ in size by at most one, every detector is in exactly one,
// and the CSVs of parts 1..N joined in order (the header once) are the CSV
// of the whole run byte for byte: a detector's rate depends on nothing but
// the model and its own position. Every host (the command's --part and
// merge, the Python package's Dask path) takes its parts from here.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "volume_model.h"

namespace radphys::host {

// Most parts a model may be split into.
inline constexpr int kMaxDetectorParts = 1000000;

struct DetectorPart {
    int part = 1;   // 1-based
    int parts = 1;
    size_t begin = 0, end = 0;  // detector indices [begin, end) of `total`
    size_t total = 0;
};

// Part `part` of `parts` of `detectors` detectors; InputError unless
// 1 <= part <= parts <= kMaxDetectorParts and parts <= detectors (so no part
// is empty: a batch array with more tasks than detectors is refused rather
// than answered with empty files).
DetectorPart PartOf(size_t detectors, int part, int parts);

// "K/N" as typed after --part ("3/7"); InputError for anything else.
std::pair<int, int> ParsePartText(const std::string& text);

// Keeps only the detectors of `p` (and their labels) in `m`.
void KeepPart(VolumeModel& m, const DetectorPart& p);

// The columns of a model run's CSV, x_cm,y_cm,z_cm,tolerance,
// uncollided_RESPONSE_UNIT,total_RESPONSE_UNIT (total_h10_Sv/h), and the
// header line they make.
std::vector<std::string> ModelCsvColumns(Response r);
std::string ModelCsvHeader(Response r);

// Joins the CSVs of all parts of `m` into the CSV of the whole run.
// `parts` holds (name, text) of each part's CSV, in any order; their number
// is N. Each is matched to the part whose detectors its rows hold (by the
// coordinates as written), and must be whole: the run's header, one line of
// six fields per detector of that part, the last line ended. InputError,
// naming the file, for a header that differs, a part missing, given twice,
// cut short or holding rows of another model or split.
std::string MergeModelParts(const VolumeModel& m, const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace radphys::host
