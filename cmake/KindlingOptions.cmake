# Compiler flags shared by every target, and the helper that turns a source folder into a layer library.

add_library(kindling_options INTERFACE)
target_compile_options(kindling_options INTERFACE -Wall -Wextra -Wpedantic)
# g++ 12 reports overlapping copies inside std::string at -O2 and above that cannot happen (a known false
# positive of that release); it drowns real warnings in optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(kindling_options INTERFACE -Wno-restrict)
endif()
if(KINDLING_WERROR)
    target_compile_options(kindling_options INTERFACE -Werror)
endif()
if(KINDLING_SANITIZE)
    target_compile_options(kindling_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                      -fno-sanitize-recover=undefined)
    target_link_options(kindling_options INTERFACE -fsanitize=address,undefined)
endif()

# kindling_layer(<target> <folders> [DEPENDS <targets>...])
# Collects every .cpp below the folders. A layer without sources yet is an interface library so that the targets
# above it link the same way either way.
function(kindling_layer target folders)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    set(sources "")
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} kindling_options)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()
