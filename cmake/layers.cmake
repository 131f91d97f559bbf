# One static library per layer of src/, made of every source in its folder tree.
# kvr_layer(NAME FOLDER [EXCLUDE file...] [LINKS target...])
function(kvr_layer name folder)
    cmake_parse_arguments(LAYER "" "" "EXCLUDE;LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
    foreach(excluded IN LISTS LAYER_EXCLUDE)
        list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/src/${folder}/${excluded}")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
        target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
    else()
        # A layer whose first sources are still to come.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${LAYER_LINKS})
    endif()
endfunction()

# Copies a built program into the game folder after every build of it.
function(kvr_install_into_dist target subfolder)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${KVR_DIST_DIR}/${subfolder}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${KVR_DIST_DIR}/${subfolder}/"
        VERBATIM)
endfunction()

# Lets every layer of the group call every other: each links the whole group.
function(kvr_link_layer_group)
    foreach(layer IN LISTS ARGN)
        get_target_property(kind ${layer} TYPE)
        # A member pulled in on the last pass may still need a member listed before it.
        if(NOT kind STREQUAL "INTERFACE_LIBRARY")
            set_property(TARGET ${layer} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
        endif()
        foreach(other IN LISTS ARGN)
            if(NOT other STREQUAL layer)
                if(kind STREQUAL "INTERFACE_LIBRARY")
                    target_link_libraries(${layer} INTERFACE ${other})
                else()
                    target_link_libraries(${layer} PUBLIC ${other})
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
