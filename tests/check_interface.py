#!/usr/bin/env python3
"""Checks the hand-written restatements of the interface against its one list,
src/interface/interface.txt (format: docs/interface.md).

    check_interface.py header SOURCE_DIR VERSION
        include/radphys.h declares exactly the listed exports, each with the
        listed declaration (result type, name, parameter types and names),
        the 24 plain ones as RADPHYS_API ... RADPHYS_CALL C functions and the
        seven members as static members of MathFuncs::MyMathFuncs; its
        comments name exactly the listed status values; its version macros
        say VERSION (CMake's project version).
    check_interface.py python SOURCE_DIR VERSION
        The Python package (python/radphys, imported without loading the
        library): its function table names every export with the listed
        symbol, result and argument types; its table of codes gives each
        export exactly the listed status values; DECAY's positive statuses
        are the listed ones; __version__ is VERSION.

Prints what differs and exits 1 when a rule is broken, 0 otherwise.
"""

import os
import re
import sys


def read_interface(path):
    """The list as (exports, statuses): exports maps a name to a dict with
    kind, decl, result, params (types), linux, returns (status names);
    statuses maps a status name to (value, meaning)."""
    exports, statuses = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = line.split(" | ")
            kind = fields[0]
            if kind in ("export", "member"):
                name, decl, linux = fields[1], fields[2], fields[3]
                m = re.fullmatch(r"(?:static )?(\w+[ *]*) (\w+)\((.*)\)", decl)
                params = [] if m.group(3) == "void" else [
                    re.fullmatch(r"(.*?[ *])\w+", p).group(1).strip() for p in m.group(3).split(", ")]
                exports[name] = {"kind": kind, "decl": decl, "result": m.group(1).strip(),
                                 "params": params, "linux": linux, "returns": []}
            elif kind == "status":
                statuses[fields[2]] = (int(fields[1]), fields[3])
            elif kind == "returns":
                exports[fields[1]]["returns"] = [] if fields[2] == "-" else fields[2].split()
    return exports, statuses


def normalize(text):
    text = re.sub(r"\s+", " ", text).strip()
    return text.replace("( ", "(").replace(" )", ")")


def check_header(source_dir, version, exports, statuses):
    problems = []
    with open(os.path.join(source_dir, "include", "radphys.h"), encoding="utf-8") as f:
        header = f.read()
    code = re.sub(r"/\*.*?\*/", " ", header, flags=re.S)
    code = re.sub(r"//[^\n]*", " ", code)
    code = re.sub(r"^\s*#[^\n]*", " ", code, flags=re.M)  # the macros' own definitions
    code = normalize(code)

    declared = {}
    for m in re.finditer(r"RADPHYS_API (\w+[ *]*) ?RADPHYS_CALL (\w+)\(([^)]*)\);", code):
        declared[m.group(2)] = ("export", normalize("%s %s(%s)" % (m.group(1).strip(), m.group(2), m.group(3))))
    member_block = re.search(r"namespace MathFuncs \{ class RADPHYS_API MyMathFuncs \{ public: (.*?)\};", code)
    if member_block is None:
        problems.append("no class MathFuncs::MyMathFuncs with public members found")
    else:
        for m in re.finditer(r"static (\w+[ *]*) ?(\w+)\(([^)]*)\);", member_block.group(1)):
            declared[m.group(2)] = ("member", normalize("static %s %s(%s)" % (m.group(1).strip(), m.group(2), m.group(3))))
    # Anything else that looks like a declaration of an export.
    for m in re.finditer(r"RADPHYS_API [^;{]*?(\w+)\(", code):
        if m.group(1) not in declared:
            problems.append("include/radphys.h declares %s in a form this check does not know" % m.group(1))

    for name, e in exports.items():
        if name not in declared:
            problems.append("%s is in the list but not declared in include/radphys.h" % name)
            continue
        kind, decl = declared[name]
        if kind != e["kind"]:
            problems.append("%s: the list says %s, include/radphys.h declares it as %s" % (name, e["kind"], kind))
        if decl != e["decl"]:
            problems.append("%s: include/radphys.h declares\n    %s\n  the list says\n    %s" % (name, decl, e["decl"]))
    for name in declared:
        if name not in exports:
            problems.append("include/radphys.h declares %s, which the list does not have" % name)

    # The header states the codes in its comments, in prose ("-2 as
    # HALFLIFE"): it names exactly the list's negative status values, and
    # DECAY's positive ones.
    comments = " ".join(re.findall(r"/\*(.*?)\*/", header, flags=re.S))
    named = {int(float(v)) for v in re.findall(r"(?<![\w.])(-\d+(?:\.0)?)(?!\d)", comments)}
    listed = {value for value, _ in statuses.values() if value < 0}
    for value in sorted(named - listed):
        problems.append("include/radphys.h names the code %d, which is no status of the list" % value)
    for value in sorted(listed - named):
        problems.append("include/radphys.h never mentions the status %d" % value)
    for value in sorted(v for v, _ in statuses.values() if v > 0):
        if not re.search(r"(?<![\w.-])%d(?![\w.])" % value, comments):
            problems.append("include/radphys.h never mentions DECAY's status %d" % value)

    major, minor, patch = (int(x) for x in version.split("."))
    macros = dict(re.findall(r"^#define (RADPHYS_VERSION\w*) (.+)$", header, flags=re.M))
    wanted = {"RADPHYS_VERSION_MAJOR": str(major), "RADPHYS_VERSION_MINOR": str(minor),
              "RADPHYS_VERSION_PATCH": str(patch), "RADPHYS_VERSION_STRING": '"%s"' % version,
              # GETVERSION's number: 1.0.1 is 101.
              "RADPHYS_VERSION": str(100 * major + 10 * minor + patch)}
    for macro, value in wanted.items():
        if macros.get(macro, "").strip() != value:
            problems.append("include/radphys.h: %s is %s, the project version %s wants %s"
                            % (macro, macros.get(macro, "missing"), version, value))
    return problems


def check_python(source_dir, version, exports, statuses):
    sys.path.insert(0, os.path.join(source_dir, "python"))
    import ctypes
    import radphys
    from radphys import _library, decay_chain, errors

    ctype = {"int32_t": ctypes.c_int32, "double": ctypes.c_double,
             "double*": ctypes.POINTER(ctypes.c_double), "const double*": ctypes.POINTER(ctypes.c_double),
             "int32_t*": ctypes.POINTER(ctypes.c_int32), "const int32_t*": ctypes.POINTER(ctypes.c_int32)}
    problems = []
    table = _library.SIGNATURES
    for name, e in exports.items():
        if name not in table:
            problems.append("radphys._library.SIGNATURES lacks %s" % name)
            continue
        symbol, restype, argtypes = table[name]
        want = (e["linux"], ctype[e["result"]], [ctype[p] for p in e["params"]])
        if (symbol, restype, list(argtypes)) != want:
            problems.append("radphys._library.SIGNATURES[%r] is %r, the list says %r"
                            % (name, (symbol, restype, argtypes), want))
    for name in set(table) - set(exports):
        problems.append("radphys._library.SIGNATURES has %s, which the list does not" % name)

    for name, e in exports.items():
        want = {statuses[s][0] for s in e["returns"]}
        have = set(errors.CODES.get(name, {"missing": None}))
        if have != want:
            problems.append("radphys.errors.CODES[%r] has the codes %s, the list says %s"
                            % (name, sorted(have, key=str), sorted(want)))
    for name in set(errors.CODES) - set(exports):
        problems.append("radphys.errors.CODES has %s, which the list does not" % name)

    positive = tuple(sorted(value for value, _ in statuses.values() if value > 0))
    if tuple(sorted(decay_chain._STATUSES)) != positive:
        problems.append("radphys.decay_chain._STATUSES is %s, the list's positive statuses are %s"
                        % (decay_chain._STATUSES, positive))
    if radphys.__version__ != version:
        problems.append("radphys.__version__ is %s, the project version is %s" % (radphys.__version__, version))
    return problems


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("header", "python"):
        print(__doc__, file=sys.stderr)
        return 2
    what, source_dir, version = sys.argv[1:]
    exports, statuses = read_interface(os.path.join(source_dir, "src", "interface", "interface.txt"))
    if what == "header":
        problems = check_header(source_dir, version, exports, statuses)
    else:
        problems = check_python(source_dir, version, exports, statuses)
    for p in problems:
        print("interface check (%s): %s" % (what, p))
    if problems:
        return 1
    print("interface check (%s): %d exports and %d statuses agree with the list"
          % (what, len(exports), len(statuses)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
