# Finds the Recast/Detour navigation libraries, which ship without a CMake package file.
#
# Imported targets:
#   RecastDetour::Recast       mesh baking
#   RecastDetour::Detour       mesh queries
#   RecastDetour::DetourCrowd  agents (needs Detour)
#   RecastDetour::RecastDetour all three
# Headers are included by their bare names (<Recast.h>, <DetourNavMesh.h>...).

find_path(RecastDetour_INCLUDE_DIR NAMES DetourNavMesh.h Recast.h PATH_SUFFIXES recastnavigation)
find_library(RecastDetour_Recast_LIBRARY NAMES Recast)
find_library(RecastDetour_Detour_LIBRARY NAMES Detour)
find_library(RecastDetour_DetourCrowd_LIBRARY NAMES DetourCrowd)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastDetour
    REQUIRED_VARS RecastDetour_INCLUDE_DIR RecastDetour_Recast_LIBRARY RecastDetour_Detour_LIBRARY
                  RecastDetour_DetourCrowd_LIBRARY)
mark_as_advanced(RecastDetour_INCLUDE_DIR RecastDetour_Recast_LIBRARY RecastDetour_Detour_LIBRARY
                 RecastDetour_DetourCrowd_LIBRARY)

if(RecastDetour_FOUND AND NOT TARGET RecastDetour::RecastDetour)
    foreach(part Recast Detour DetourCrowd)
        add_library(RecastDetour::${part} UNKNOWN IMPORTED)
        set_target_properties(RecastDetour::${part} PROPERTIES
            IMPORTED_LOCATION "${RecastDetour_${part}_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${RecastDetour_INCLUDE_DIR}")
    endforeach()
    set_target_properties(RecastDetour::DetourCrowd PROPERTIES INTERFACE_LINK_LIBRARIES RecastDetour::Detour)
    add_library(RecastDetour::RecastDetour INTERFACE IMPORTED)
    set_target_properties(RecastDetour::RecastDetour PROPERTIES
        INTERFACE_LINK_LIBRARIES "RecastDetour::Recast;RecastDetour::DetourCrowd;RecastDetour::Detour")
endif()
