// Parts of a model's detectors, and the parts' CSVs joined (detector_parts.h).
#include "detector_parts.h"

#include <string>

#include "dose_response.h"
#include "host_error.h"
#include "point_kernel.h"
#include "result_units.h"
#include "units.h"

namespace radphys::host {
namespace {

// "x,y,z" of a detector as a CSV line writes it.
std::string Coordinates(Vec3 v) { return RoundTripNumber(v.x) + "," + RoundTripNumber(v.y) + "," + RoundTripNumber(v.z); }

// One part file as SplitPart reads it: the name is used only in error messages, and each entry of
// lines is one detector's row, in file order.
struct CsvPart {
    std::string name;
    std::vector<std::string> lines;  // without the header and without their ends
};

// Checks a part's whole text and splits it. The text must not be empty, must end in a newline and
// must have exactly this model's header as its first line. Every later line becomes one entry. For
// example, "H\n1,2\n3,4\n" with header "H" gives the lines "1,2" and "3,4". A text holding only
// "H\n" gives no lines; MergeModelParts reports that case later. A blank line inside the text
// becomes an empty entry.
CsvPart SplitPart(const std::string& name, const std::string& text, const std::string& header) {
    CsvPart p{name, {}};
    if (text.empty()) throw InputError(name + ": empty (not a part's CSV; was it written with --csv?)");
    if (text.back() != '\n') throw InputError(name + ": the last line is not ended: the part was cut short");
    size_t at = text.find('\n');
    const std::string first = text.substr(0, at);
    if (first != header) {
        throw InputError(name + ": its header '" + first + "' is not this model's '" + header +
                         "' (a part of another model, or written without --csv)");
    }
    // Because the text is known to end in '\n', every find here succeeds, so at is never npos. The
    // loop stops once the final newline has been consumed and from reaches the text's size.
    for (size_t from = at + 1; from < text.size(); from = at + 1) {
        at = text.find('\n', from);
        p.lines.push_back(text.substr(from, at - from));
    }
    return p;
}

// The first three fields of a CSV line.
std::string LeadingCoordinates(const std::string& line) {
    // Finds the third comma. The first search starts at 0 and each later search starts just past
    // the previous comma. For "1,2,3,4,5,6" the commas are at 1, 3 and 5, which gives "1,2,3". A
    // line with fewer than three commas is returned whole.
    size_t comma = 0;
    for (int k = 0; k < 3 && comma != std::string::npos; ++k) comma = line.find(',', comma + (k ? 1 : 0));
    return comma == std::string::npos ? line : line.substr(0, comma);
}

// Counts the fields as commas plus one, so an empty line counts as one field.
size_t Fields(const std::string& line) {
    size_t n = 1;
    for (char c : line) n += c == ',';
    return n;
}

}  // namespace

namespace {

// Both numbers are checked here, so PartOf and ParsePartText reject the same ranges with the same
// messages.
void CheckPartRange(int part, int parts) {
    if (parts < 1 || parts > kMaxDetectorParts) {
        throw InputError("the number of parts must be a whole number from 1 to " + std::to_string(kMaxDetectorParts));
    }
    if (part < 1 || part > parts) {
        throw InputError("part " + std::to_string(part) + " of " + std::to_string(parts) + ": the part must be from 1 to " +
                         std::to_string(parts));
    }
}

}  // namespace

// Part K of N covers detectors [floor((K-1)·D/N), floor(K·D/N)). With D = 10 and N = 3 that gives
// [0,3), [3,6) and [6,10). Each part ends where the next begins, so the parts tile every detector
// exactly once.
DetectorPart PartOf(size_t detectors, int part, int parts) {
    CheckPartRange(part, parts);
    // With N ≤ D, D/N is at least 1, so the two floors differ by at least 1 and every part holds
    // at least one detector.
    if (static_cast<size_t>(parts) > detectors) {
        throw InputError(std::to_string(parts) + " parts of " + std::to_string(detectors) +
                         " detector(s): a model splits into at most as many parts as it has detectors");
    }
    DetectorPart p;
    p.part = part;
    p.parts = parts;
    p.total = detectors;
    // D < 2^21 and N <= 10^6: the products stay far below 2^64.
    p.begin = static_cast<size_t>((static_cast<unsigned long long>(part - 1) * detectors) / static_cast<unsigned>(parts));
    p.end = static_cast<size_t>((static_cast<unsigned long long>(part) * detectors) / static_cast<unsigned>(parts));
    return p;
}

// Takes "K/N" text such as "3/7" and returns {3, 7}. An empty K or N, or a missing slash, is
// rejected before ParseInteger sees the text.
std::pair<int, int> ParsePartText(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) {
        throw InputError("--part: K/N, the K-th of N parts (such as 3/7), not '" + text + "'");
    }
    const int part = ParseInteger(text.substr(0, slash), "--part K");
    const int parts = ParseInteger(text.substr(slash + 1), "--part N");
    CheckPartRange(part, parts);
    return {part, parts};
}

// Cuts the model down to one part's detectors. The part must have been computed for this model's
// detector count. Labels are cut to the same range only when there is one label per detector;
// otherwise they are left unchanged.
void KeepPart(VolumeModel& m, const DetectorPart& p) {
    if (p.total != m.detectors.size() || p.end > p.total) throw InputError("the part is not one of this model's");
    const auto begin = static_cast<std::ptrdiff_t>(p.begin), end = static_cast<std::ptrdiff_t>(p.end);
    m.detectors = std::vector<Vec3>(m.detectors.begin() + begin, m.detectors.begin() + end);
    if (m.detectorLabels.size() == p.total) {
        m.detectorLabels = std::vector<std::string>(m.detectorLabels.begin() + begin, m.detectorLabels.begin() + end);
    }
}

// There are six columns, and MergeModelParts checks every line against that count. The two rate
// columns are named "<key>_<unit>" after the response.
std::vector<std::string> ModelCsvColumns(Response r) {
    // The rate columns name the response as well as its unit: Sv/h alone
    // does not say whether H*(10), effective dose or tissue kerma.
    const std::string rate = std::string(ResponseKey(r)) + "_" + ResponseUnit(r);
    return {"x_cm", "y_cm", "z_cm", "tolerance", "uncollided_" + rate, "total_" + rate};
}

// Joins the columns with commas and no spaces. SplitPart compares a part's first line to this
// header character for character.
std::string ModelCsvHeader(Response r) {
    std::string header;
    for (const std::string& column : ModelCsvColumns(r)) header += (header.empty() ? "" : ",") + column;
    return header;
}

// The number of texts is taken as N, the number of parts. Each file is matched to the part whose
// first detector has the same coordinates as the file's first line, in whatever order the files
// are given. Every line is then checked against its detector, and the lines are joined in part
// order under one header.
std::string MergeModelParts(const VolumeModel& m, const std::vector<std::pair<std::string, std::string>>& texts) {
    if (texts.empty()) throw InputError("no parts to join");
    if (texts.size() > static_cast<size_t>(kMaxDetectorParts)) throw InputError("more parts than a model may have");
    const int n = static_cast<int>(texts.size());
    const std::string header = ModelCsvHeader(m.response);
    const size_t total = m.detectors.size();
    // Entry K-1 points at the file accepted as part K. The pointers point into parts, which is
    // filled completely before any pointer is taken and is not changed afterwards.
    std::vector<const CsvPart*> byPart(texts.size(), nullptr);
    std::vector<CsvPart> parts;
    parts.reserve(texts.size());
    for (const auto& [name, text] : texts) parts.push_back(SplitPart(name, text, header));

    for (const CsvPart& file : parts) {
        // The part whose first detector this file starts with.
        int found = -1;
        // PartOf throws when the files outnumber the detectors. Parts already claimed are skipped,
        // so a file given twice fails to find a part.
        for (int k = 1; k <= n && found < 0; ++k) {
            const DetectorPart p = PartOf(total, k, n);
            if (byPart[k - 1]) continue;
            // The comparison is made on text. A part matches only if its writer printed the
            // coordinates exactly as Coordinates does, with RoundTripNumber.
            if (!file.lines.empty() && LeadingCoordinates(file.lines[0]) == Coordinates(m.detectors[p.begin])) {
                found = k;
            }
        }
        if (found < 0) {
            throw InputError(file.name + ": " +
                             (file.lines.empty() ? std::string("no detector lines (the part was cut short)")
                                                 : "its first detector (" + LeadingCoordinates(file.lines[0]) +
                                                       ") starts no part of this model split " + std::to_string(n) +
                                                       " ways (another model or split, or a part given twice)"));
        }
        const DetectorPart p = PartOf(total, found, n);
        const std::string which = file.name + " (part " + std::to_string(found) + "/" + std::to_string(n) + ")";
        if (file.lines.size() != p.end - p.begin) {
            throw InputError(which + ": " + std::to_string(file.lines.size()) + " detector line(s), the part has " +
                             std::to_string(p.end - p.begin) + (file.lines.size() < p.end - p.begin ? " (cut short?)" : ""));
        }
        for (size_t k = 0; k < file.lines.size(); ++k) {
            if (Fields(file.lines[k]) != 6 || LeadingCoordinates(file.lines[k]) != Coordinates(m.detectors[p.begin + k])) {
                throw InputError(which + ": line " + std::to_string(k + 2) + " is not the line of detector " +
                                 std::to_string(p.begin + k + 1) + " at " + Coordinates(m.detectors[p.begin + k]));
            }
        }
        // N files each fill a different slot or throw, so every slot is filled by the time the
        // join below reads byPart.
        byPart[found - 1] = &file;
    }
    std::string out = header + "\n";
    for (const CsvPart* file : byPart) {
        for (const std::string& line : file->lines) out += line + "\n";
    }
    return out;
}

}  // namespace radphys::host
