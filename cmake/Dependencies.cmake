# Third-party libraries, all from Debian packages installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
add_library(dep::lua ALIAS PkgConfig::LUA)

find_path(PROTOZERO_INCLUDE_DIR protozero/pbf_reader.hpp REQUIRED)
add_library(dep_protozero INTERFACE)
target_include_directories(dep_protozero SYSTEM INTERFACE ${PROTOZERO_INCLUDE_DIR})
add_library(dep::protozero ALIAS dep_protozero)

find_package(pugixml REQUIRED)
add_library(dep::pugixml ALIAS pugixml::pugixml)

find_package(nlohmann_json 3 REQUIRED)
add_library(dep::json ALIAS nlohmann_json::nlohmann_json)

pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
add_library(dep::zip ALIAS PkgConfig::LIBZIP)

find_package(OpenSSL REQUIRED)
add_library(dep::crypto ALIAS OpenSSL::Crypto)
add_library(dep::ssl ALIAS OpenSSL::SSL)

find_package(CURL REQUIRED)
add_library(dep::curl ALIAS CURL::libcurl)

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(dep_asio INTERFACE)
target_include_directories(dep_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(dep_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(dep_asio INTERFACE Threads::Threads)
add_library(dep::asio ALIAS dep_asio)

# Debian's cpp-httplib is a compiled library: the header only declares, and its
# feature macros must match the build of the shared object.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(dep_httplib INTERFACE)
target_link_libraries(dep_httplib INTERFACE PkgConfig::CPPHTTPLIB Threads::Threads)
add_library(dep::httplib ALIAS dep_httplib)

find_package(fmt REQUIRED)
add_library(dep::fmt ALIAS fmt::fmt)

find_package(GTest REQUIRED)
if(SLOT_BENCH)
  find_package(benchmark REQUIRED)
  # The generated classes the record codec is measured against; nothing but the benchmarks links it.
  find_package(Protobuf REQUIRED)
  add_library(dep::protobuf ALIAS protobuf::libprotobuf)
endif()
