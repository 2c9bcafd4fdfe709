# Reads src/interface/interface.txt, the one list of the library's exports and
# status codes (its format: docs/interface.md). Used at configure time by
# RadphysInterface.cmake, which generates files from it, and in script mode
# (cmake -P) by the checks in tests/, which compare built or hand-written
# files with it.
#
# radphys_read_interface(<file>) sets in the caller's scope:
#   RADPHYS_EXPORTS           export names, in the list's order
#   RADPHYS_EXPORT_<N>_KIND   "export" (plain C) or "member" (MathFuncs::MyMathFuncs)
#   RADPHYS_EXPORT_<N>_DECL   the declaration as written in include/radphys.h
#   RADPHYS_EXPORT_<N>_RESULT the result type
#   RADPHYS_EXPORT_<N>_PARAMS the parameter types, comma-separated ("" for none)
#   RADPHYS_EXPORT_<N>_LINUX  the ELF symbol
#   RADPHYS_EXPORT_<N>_I686   the i686 .def name, RADPHYS_EXPORT_<N>_X86_64 the x86_64 one
#   RADPHYS_EXPORT_<N>_RETURNS the status names the export can return
#   RADPHYS_STATUSES          status names, in the list's order
#   RADPHYS_STATUS_<S>_VALUE, RADPHYS_STATUS_<S>_MEANING
# and stops with an error naming the record when the list breaks its own rules.
# A script that includes this sets cmake_minimum_required(VERSION 3.20) first
# (the reader needs that version's policies, if(IN_LIST) among them).

# Bytes a parameter of `type` takes on the 32-bit stack (the @<bytes> of a
# __stdcall name).
function(_radphys_i686_bytes type out)
  if(type MATCHES "\\*$" OR type STREQUAL "int32_t")
    set(${out} 4 PARENT_SCOPE)
  elseif(type STREQUAL "double")
    set(${out} 8 PARENT_SCOPE)
  else()
    message(FATAL_ERROR "interface list: no i686 size known for parameter type '${type}'")
  endif()
endfunction()

function(radphys_read_interface file)
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(exports)
  set(statuses)
  set(with_returns)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    set(where "${file}: record '${line}'")
    if(line MATCHES "[][]")
      message(FATAL_ERROR "${where}: no square brackets allowed")
    endif()
    string(REPLACE " | " ";" fields "${line}")
    list(LENGTH fields count)
    list(GET fields 0 kind)

    if(kind STREQUAL "export" OR kind STREQUAL "member")
      if(NOT count EQUAL 6)
        message(FATAL_ERROR "${where}: an export has 6 fields, not ${count}")
      endif()
      list(GET fields 1 name)
      list(GET fields 2 decl)
      list(GET fields 3 linux)
      list(GET fields 4 i686)
      list(GET fields 5 x86_64)
      if(name IN_LIST exports)
        message(FATAL_ERROR "${where}: ${name} listed twice")
      endif()
      if(kind STREQUAL "member")
        set(prefix "static ")
      else()
        set(prefix "")
      endif()
      if(NOT decl MATCHES "^${prefix}([A-Za-z0-9_]+[ *]*) ${name}\\(([^()]*)\\)$")
        message(FATAL_ERROR "${where}: the declaration must read '${prefix}<type> ${name}(<parameters>)'")
      endif()
      set(result "${CMAKE_MATCH_1}")
      set(param_text "${CMAKE_MATCH_2}")
      # The parameter types: each "<type> <name>" loses its name.
      set(types)
      set(bytes 0)
      if(NOT param_text STREQUAL "void")
        string(REPLACE ", " ";" params "${param_text}")
        foreach(param IN LISTS params)
          if(NOT param MATCHES "^(.*[ *])([A-Za-z_][A-Za-z0-9_]*)$")
            message(FATAL_ERROR "${where}: parameter '${param}' needs a type and a name")
          endif()
          string(STRIP "${CMAKE_MATCH_1}" type)
          list(APPEND types "${type}")
          _radphys_i686_bytes("${type}" size)
          math(EXPR bytes "${bytes} + ${size}")
        endforeach()
      endif()
      if(kind STREQUAL "export")
        # A plain export keeps its C name everywhere; on i686 the compiler
        # calls a __stdcall function NAME@<bytes of arguments>.
        if(NOT linux STREQUAL name OR NOT x86_64 STREQUAL name OR NOT i686 STREQUAL "${name}@${bytes}")
          message(FATAL_ERROR "${where}: a plain export is ${name} on Linux and x86_64 and ${name}@${bytes} on i686")
        endif()
      elseif(NOT linux MATCHES "^_ZN9MathFuncs11MyMathFuncs[0-9]+${name}E"
             OR NOT i686 MATCHES "^\\?${name}@MyMathFuncs@MathFuncs@@SA"
             OR NOT x86_64 MATCHES "^\\?${name}@MyMathFuncs@MathFuncs@@SA")
        message(FATAL_ERROR "${where}: a member's names are MathFuncs::MyMathFuncs::${name}'s")
      endif()
      list(APPEND exports ${name})
      string(REPLACE ";" ", " type_text "${types}")
      set(RADPHYS_EXPORT_${name}_KIND "${kind}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_DECL "${decl}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_RESULT "${result}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_PARAMS "${type_text}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_LINUX "${linux}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_I686 "${i686}" PARENT_SCOPE)
      set(RADPHYS_EXPORT_${name}_X86_64 "${x86_64}" PARENT_SCOPE)

    elseif(kind STREQUAL "status")
      if(NOT count EQUAL 4)
        message(FATAL_ERROR "${where}: a status has 4 fields, not ${count}")
      endif()
      list(GET fields 1 value)
      list(GET fields 2 name)
      list(GET fields 3 meaning)
      if(NOT value MATCHES "^-?[1-9][0-9]*$" OR NOT name MATCHES "^k[A-Z][A-Za-z0-9]*$")
        message(FATAL_ERROR "${where}: a status is a non-zero integer and a name kSomething")
      endif()
      if(name IN_LIST statuses)
        message(FATAL_ERROR "${where}: ${name} listed twice")
      endif()
      list(APPEND statuses ${name})
      set(RADPHYS_STATUS_${name}_VALUE "${value}" PARENT_SCOPE)
      set(RADPHYS_STATUS_${name}_MEANING "${meaning}" PARENT_SCOPE)

    elseif(kind STREQUAL "returns")
      if(NOT count EQUAL 3)
        message(FATAL_ERROR "${where}: a returns record has 3 fields, not ${count}")
      endif()
      list(GET fields 1 name)
      list(GET fields 2 names)
      if(NOT name IN_LIST exports)
        message(FATAL_ERROR "${where}: ${name} is no export listed above")
      endif()
      if(name IN_LIST with_returns)
        message(FATAL_ERROR "${where}: ${name}'s statuses listed twice")
      endif()
      list(APPEND with_returns ${name})
      set(returns_${name})
      if(NOT names STREQUAL "-")
        string(REPLACE " " ";" names "${names}")
        foreach(status IN LISTS names)
          if(NOT status IN_LIST statuses)
            message(FATAL_ERROR "${where}: ${status} is no status listed above")
          endif()
          list(APPEND returns_${name} ${status})
        endforeach()
      endif()
      set(RADPHYS_EXPORT_${name}_RETURNS "${returns_${name}}" PARENT_SCOPE)

    else()
      message(FATAL_ERROR "${where}: unknown record '${kind}'")
    endif()
  endforeach()

  foreach(name IN LISTS exports)
    if(NOT name IN_LIST with_returns)
      message(FATAL_ERROR "${file}: no 'returns' record for ${name}")
    endif()
  endforeach()
  set(RADPHYS_EXPORTS "${exports}" PARENT_SCOPE)
  set(RADPHYS_STATUSES "${statuses}" PARENT_SCOPE)
endfunction()
