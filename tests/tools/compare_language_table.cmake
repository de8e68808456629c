# Regenerates the GB/BIG5 code table and fails unless it is byte for byte the shipped one.
#
# Usage: cmake -DGENERATOR=<gen_language_table> -DOUTPUT=<file> -DEXPECTED=<data/Language>
#              -P compare_language_table.cmake

foreach(var GENERATOR OUTPUT EXPECTED)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "compare_language_table: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${EXPECTED}")
    message(FATAL_ERROR "compare_language_table: shipped table ${EXPECTED} does not exist")
endif()

# A stale output from an earlier run must not be compared if the generator fails silently.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}"
    RESULT_VARIABLE gen_result
    ERROR_VARIABLE gen_stderr)
if(NOT gen_result EQUAL 0)
    message(FATAL_ERROR "compare_language_table: ${GENERATOR} failed (${gen_result}): ${gen_stderr}")
endif()
if(NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "compare_language_table: ${GENERATOR} succeeded but wrote no ${OUTPUT}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}"
    RESULT_VARIABLE same_result)
if(same_result EQUAL 0)
    return()
endif()

# Point at the first differing line: a changed OpenCC or glibc table shows up as a handful
# of entries, and the line says which code moved.
file(READ "${OUTPUT}" generated_hex HEX)
file(READ "${EXPECTED}" expected_hex HEX)
string(LENGTH "${generated_hex}" generated_len)
string(LENGTH "${expected_hex}" expected_len)
math(EXPR generated_size "${generated_len} / 2")
math(EXPR expected_size "${expected_len} / 2")
if(generated_size LESS expected_size)
    set(common ${generated_size})
else()
    set(common ${expected_size})
endif()

# Binary search for the longest common prefix, in bytes.
set(lo 0)
set(hi ${common})
while(lo LESS hi)
    math(EXPR mid "(${lo} + ${hi} + 1) / 2")
    math(EXPR mid_chars "${mid} * 2")
    string(SUBSTRING "${generated_hex}" 0 ${mid_chars} generated_prefix)
    string(SUBSTRING "${expected_hex}" 0 ${mid_chars} expected_prefix)
    if(generated_prefix STREQUAL expected_prefix)
        set(lo ${mid})
    else()
        math(EXPR hi "${mid} - 1")
    endif()
endwhile()
set(first_difference ${lo})

# Line number and start of the line holding the first difference. Counted on the hex dump:
# a text read would fold line ends. A comma after every byte keeps matches on byte bounds.
set(line 1)
set(line_start 0)
if(first_difference GREATER 0)
    math(EXPR prefix_chars "${first_difference} * 2")
    string(SUBSTRING "${expected_hex}" 0 ${prefix_chars} same_hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1," same_bytes "${same_hex}")
    string(REGEX MATCHALL "0a," newlines "${same_bytes}")
    list(LENGTH newlines newline_count)
    math(EXPR line "${newline_count} + 1")
    string(FIND "${same_bytes}" "0a," last_newline REVERSE)
    if(last_newline GREATER_EQUAL 0)
        math(EXPR line_start "${last_newline} / 3 + 1")
    endif()
endif()

function(read_line file start result)
    file(READ "${file}" text OFFSET ${start} LIMIT 64)
    string(REGEX REPLACE "[\r\n].*" "" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()
read_line("${OUTPUT}" ${line_start} generated_line)
read_line("${EXPECTED}" ${line_start} expected_line)

message(FATAL_ERROR
    "compare_language_table: ${EXPECTED} is not what the generator produces.\n"
    "  sizes: shipped ${expected_size} bytes, generated ${generated_size} bytes\n"
    "  first difference at byte ${first_difference}, line ${line}:\n"
    "    shipped:   '${expected_line}'\n"
    "    generated: '${generated_line}'\n"
    "Regenerate the shipped table with: ${GENERATOR} ${EXPECTED}")
