# The model catalogue is listed once, in content/catalogue.txt. This reads it
# into VELTRIA_CATALOGUE_FILES (the file names, in order) and writes the
# header CatalogueList.h, which the interface target veltria_catalogue_list
# puts on the include path of the program, the catalogue tool and the tests.
set(catalogue_list ${CMAKE_SOURCE_DIR}/content/catalogue.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${catalogue_list})
file(STRINGS ${catalogue_list} catalogue_lines REGEX "^[^#].*\\|")
set(VELTRIA_CATALOGUE_FILES)
set(catalogue_entries "")
foreach(line ${catalogue_lines})
  if(NOT line MATCHES "^[ \t]*([^ \t|]+)[ \t]*\\|[ \t]*(.*[^ \t])[ \t]*$")
    message(FATAL_ERROR "content/catalogue.txt: cannot read the line '${line}'")
  endif()
  list(APPEND VELTRIA_CATALOGUE_FILES ${CMAKE_MATCH_1})
  string(APPEND catalogue_entries "    {\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\"},\n")
endforeach()
list(LENGTH VELTRIA_CATALOGUE_FILES catalogue_size)

set(catalogue_header_dir ${CMAKE_BINARY_DIR}/generated/catalogue)
file(CONFIGURE OUTPUT ${catalogue_header_dir}/CatalogueList.h CONTENT
"#pragma once
// Written by the build from content/catalogue.txt: the model catalogue in the
// order the program lists it, each entry a file under content/models/ and the
// name shown for it.
namespace catalogue {

struct Entry {
    const char* file;
    const char* name;
};

const int size = ${catalogue_size};
const Entry entries[size] = {
${catalogue_entries}};

}  // namespace catalogue
")
add_library(veltria_catalogue_list INTERFACE)
target_include_directories(veltria_catalogue_list INTERFACE ${catalogue_header_dir})
