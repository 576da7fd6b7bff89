# find_package(zqorm) gives the targets zqorm::zqorm, zqorm::zqutil and zqorm::zqorm_gen,
# and the function zqorm_generate_classes().

include(CMakeFindDependencyMacro)
find_dependency(Boost 1.74 CONFIG COMPONENTS thread)

include("${CMAKE_CURRENT_LIST_DIR}/zqorm-targets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ZqormGenerateClasses.cmake")
