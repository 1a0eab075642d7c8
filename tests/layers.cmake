# The layers include only what lies below them, and zela-batch runs on Qt Core alone.
#
#   cmake -DSOURCE=<source tree> [-DBATCH=<zela-batch>] -P layers.cmake
#
# Fails when a file of data/ (but the energy-point row, a widget) includes a header of calc/,
# panel/, plot/, selectors/ or app/; when a file of calc/ includes one of panel/, plot/,
# selectors/ or app/; when a file of align/ includes one above data/; when a file of stack/
# includes one of data/, calc/, imaging/ or above; when a file of imaging/ includes one of
# panel/, plot/, selectors/ or app/; when a file of session/ includes one of panel/, plot/,
# selectors/, widgets/ or app/ or names Qt Gui or Widgets; or when BATCH is given and ldd lists Qt Widgets or Qt Gui
# for it.

if(NOT DEFINED SOURCE)
    message(FATAL_ERROR "layers check: SOURCE is not given")
endif()

set(failed FALSE)
function(check_folder folder forbidden)
    file(GLOB files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
    foreach(f ${files})
        get_filename_component(name "${f}" NAME)
        if(folder STREQUAL "data" AND name MATCHES "^aepoint\\.")
            continue()
        endif()
        file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            if(line MATCHES "\"(${forbidden})/")
                message(SEND_ERROR "${folder}/${name} includes a higher layer: ${line}")
                set(failed TRUE PARENT_SCOPE)
            endif()
        endforeach()
    endforeach()
endfunction()

check_folder(data "calc|panel|plot|selectors|app")
check_folder(calc "panel|plot|selectors|app")
check_folder(align "calc|panel|plot|selectors|app|stack|widgets")
check_folder(stack "data|calc|imaging|panel|plot|selectors|app")
check_folder(imaging "panel|plot|selectors|app")
check_folder(session "panel|plot|selectors|widgets|app")
# The session is Qt Core only: no header of Qt Gui or Widgets either.
file(GLOB session_files "${SOURCE}/session/*.h" "${SOURCE}/session/*.cpp")
foreach(f ${session_files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q(tGui|tWidgets|Widget|Painter|Image|Color|Pixmap)")
    if(lines)
        message(SEND_ERROR "${f} includes Qt Gui or Widgets: ${lines}")
        set(failed TRUE)
    endif()
endforeach()

if(DEFINED BATCH)
    execute_process(COMMAND ldd "${BATCH}" OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "layers check: ldd ${BATCH} failed")
    endif()
    if(libs MATCHES "libQt6(Widgets|Gui)")
        message(SEND_ERROR "zela-batch links Qt Widgets or Qt Gui:\n${libs}")
        set(failed TRUE)
    endif()
endif()

if(failed)
    message(FATAL_ERROR "layers check failed")
endif()
message(STATUS "layers check passed")
