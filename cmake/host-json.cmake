# nlohmann/json for a build for another system: the header-only library of this system's package,
# seen through a folder that holds it alone, so that none of this system's other headers (its libc's)
# can take the place of the target's.
find_package(nlohmann_json 3.11 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_target_property(plovix_json_headers nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
list(GET plovix_json_headers 0 plovix_json_headers)
set(plovix_json_folder ${PROJECT_BINARY_DIR}/host-headers/json)
file(MAKE_DIRECTORY ${plovix_json_folder})
file(CREATE_LINK ${plovix_json_headers}/nlohmann ${plovix_json_folder}/nlohmann SYMBOLIC)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${plovix_json_folder})
