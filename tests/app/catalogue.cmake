# Runs lupdate over the zelvcore sources, as the zelvcore_lupdate target does, into a copy of
# the Japanese catalogue, and fails when the copy then holds a text without a translation (new
# or unfinished) or a translation whose text has gone from the sources (vanished or obsolete).
# The catalogue in the source tree is only read.
#
#   cmake -DLUPDATE=<lupdate> -DPROJECT_IN=<build>/.lupdate/zelvcore_project.cmake
#         -DGENERATOR=<Qt6LinguistTools>/GenerateLUpdateProject.cmake -DTS=<catalogue.ts>
#         -DWORK=<folder> -P catalogue.cmake

foreach(var LUPDATE PROJECT_IN GENERATOR TS WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "catalogue check: ${var} is not given")
    endif()
endforeach()
foreach(file LUPDATE PROJECT_IN GENERATOR TS)
    if(NOT EXISTS "${${file}}")
        message(FATAL_ERROR "catalogue check: no ${file} ${${file}}")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(ts_name "${TS}" NAME)
set(copy "${WORK}/${ts_name}")
# Read and written again, so that the copy is writable whatever the source's permissions.
file(READ "${TS}" original)
file(WRITE "${copy}" "${original}")

# The same project description the zelvcore_lupdate target hands to lupdate, but the output
# goes to the copy (-ts overrides the catalogue named in the project).
set(project_json "${WORK}/zelvcore_project.json")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DIN_FILE=${PROJECT_IN}" "-DOUT_FILE=${project_json}"
            -P "${GENERATOR}"
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "catalogue check: the lupdate project could not be written")
endif()
execute_process(
    COMMAND "${LUPDATE}" -project "${project_json}" -locations none -ts "${copy}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message(STATUS "lupdate: ${out}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "catalogue check: lupdate failed (${rc}): ${err}")
endif()

set(problems "")
if(NOT out MATCHES "Found [0-9]+ source text\\(s\\) \\(0 new and [0-9]+ already existing\\)")
    string(APPEND problems "\n  lupdate found new texts")
endif()

# One list entry per message, with the context it belongs to. Semicolons and brackets would
# split or join list entries, so they are masked first.
file(READ "${copy}" ts)
string(REPLACE ";" "@semicolon@" ts "${ts}")
string(REPLACE "[" "@open@" ts "${ts}")
string(REPLACE "]" "@close@" ts "${ts}")
string(REPLACE "<context>" ";" contexts "${ts}")
set(messages 0)
foreach(context IN LISTS contexts)
    if(NOT context MATCHES "<name>([^<]*)</name>")
        continue()
    endif()
    set(context_name "${CMAKE_MATCH_1}")
    string(REPLACE "</message>" ";" entries "${context}")
    foreach(entry IN LISTS entries)
        if(NOT entry MATCHES "<source>([^<]*)</source>")
            continue()
        endif()
        math(EXPR messages "${messages} + 1")
        set(source "${CMAKE_MATCH_1}")
        set(why "")
        if(entry MATCHES "type=\"(unfinished|vanished|obsolete)\"")
            set(why "${CMAKE_MATCH_1}")
        elseif(entry MATCHES "<translation>[ \t\r\n]*</translation>" OR entry MATCHES "<translation/>")
            set(why "empty translation")
        endif()
        if(why)
            string(REPLACE "@semicolon@" ";" source "${source}")
            string(REPLACE "@open@" "[" source "${source}")
            string(REPLACE "@close@" "]" source "${source}")
            string(APPEND problems "\n  ${context_name}: \"${source}\" (${why})")
        endif()
    endforeach()
endforeach()

if(messages EQUAL 0)
    string(APPEND problems "\n  the catalogue holds no messages")
endif()
if(problems)
    message(FATAL_ERROR "catalogue check: ${ts_name} is not complete:${problems}\n"
                        "Run cmake --build <build> --target zelvcore_lupdate and translate.")
endif()
message(STATUS "catalogue check: ${messages} messages, every one translated")
