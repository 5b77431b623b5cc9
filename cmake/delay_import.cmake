# delay_import(target dll function...): `target` loads the system DLL `dll` at
# the first call of one of its functions, not at the program's start, through
# a delay-import library of those functions (a new call is added to its list).
function(delay_import target dll)
    set(def "${CMAKE_CURRENT_BINARY_DIR}/${dll}_delay.def")
    set(lib "${CMAKE_CURRENT_BINARY_DIR}/lib${dll}_delay.a")
    list(JOIN ARGN "\n" exports)
    file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    add_custom_command(OUTPUT "${lib}"
        COMMAND "${CMAKE_DLLTOOL}" --def "${def}" --dllname "${dll}.dll" --output-delaylib "${lib}"
        DEPENDS "${def}"
        COMMENT "Delay-import library for ${dll}.dll")
    add_custom_target(${dll}_delay DEPENDS "${lib}")
    add_dependencies(${target} ${dll}_delay)
    target_link_libraries(${target} PUBLIC "${lib}")
endfunction()
